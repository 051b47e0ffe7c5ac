#include "calculator/watch.h"

#include <algorithm>
#include <array>

#include "calculator/edition.h"
#include "calculator/operators.h"
#include "calculator/postfix.h"
#include "calculator/tokenizer.h"
#include "trace/rules.h"

namespace calculator {
namespace {

using trace::Phase;
using trace::Rule;

// The text of a slot: only a number is longer than one character, and the
// empty slot that may end the output has none.
std::string_view slotText(const char* slot) {
  return {slot, static_cast<std::size_t>(std::find(slot, slot + slotSize, '\0') - slot)};
}

// The character of a stacked operator: the traced conversion keeps its
// token's slot above it.
char characterOf(std::int32_t value) {
  return static_cast<char>(value);
}

// Every byte once, so that a one-character item of a stack is a view of
// its place here.
constexpr std::array<char, 256> everyByte = [] {
  std::array<char, 256> bytes{};
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    bytes[k] = static_cast<char>(k);
  }
  return bytes;
}();

std::string_view characterText(char c) {
  return {&everyByte[static_cast<unsigned char>(c)], 1};
}

// 1 when the exact power `left ^ right`, right >= 0, lies outside 32 bits:
// a base of magnitude 2 or more to a 32nd power or higher always does, and
// a lower power is worked out exactly, stopping once it leaves 32 bits.
int powerWrapped(std::int32_t left, std::int32_t right) {
  if (left >= -1 && left <= 1) {
    return 0;
  }
  if (right >= 32) {
    return 1;
  }
  std::int64_t exact = 1;
  for (std::int32_t k = 0; k < right; ++k) {
    exact *= left;  // a factor below 2^31 on a value within 32 bits stays within 63
    if (exact > INT32_MAX || exact < INT32_MIN) {
      return 1;
    }
  }
  return 0;
}

// The exact result of `a op b` for the actions that keep only 32 bits of
// it, else the 32 bits kept (`value`).
std::int64_t exactResult(Action action, std::int64_t a, std::int64_t b, std::int32_t value) {
  switch (action) {
    case Action::add:
      return a + b;
    case Action::subtract:
      return a - b;
    case Action::multiply:
      return a * b;
    case Action::divide:
      return a / b;
    default:
      return value;
  }
}

// What the operator of `row` does, when its sign does not say it: it keeps
// its left operand, or it is a power in this edition only.
trace::Note noteOfAction(const OperatorRow* row, Action action) {
  if (action == Action::power && row != nullptr && row->fullAction != row->basicAction) {
    return trace::Note::powerInEdition;
  }
  return action == Action::keepLeft ? trace::Note::keepsLeft : trace::Note::none;
}

// What the result of `left op right`, `value`, was beyond its value: its
// exact result lay outside 32 bits, a fraction was dropped, or the
// operator keeps its left operand.
trace::Note noteOf(char op, std::int32_t left, std::int32_t right, std::int32_t value) {
  const OperatorRow* row = operatorRow(op);
  const Action action = row != nullptr ? actionOf(*row) : Action::keepLeft;
  const std::int64_t a = left;
  const std::int64_t b = right;
  int wrapped = 0;
  int truncated = 0;
  if (action == Action::power) {
    wrapped = b >= 0 ? powerWrapped(left, right) : 0;
    truncated = b < 0 && (a < -1 || a > 1) ? 1 : 0;
  } else {
    wrapped = exactResult(action, a, b, value) != value ? 1 : 0;
    truncated = action == Action::divide && a % b != 0 ? 1 : 0;
  }
  if (wrapped == 1) {
    return trace::Note::wrapped;
  }
  return truncated == 1 ? trace::Note::truncated : noteOfAction(row, action);
}

// The rule of a step and the rule that stopped its popping: for a push,
// what stays below the token pushed, `under` (nullptr: nothing), decides.
void rulesOf(ConvertAction action, char token, const StackNode* under, trace::Step& step) {
  step.stop = Rule::none;
  switch (action) {
    case ConvertAction::output:
      step.rule = Rule::operand;
      return;
    case ConvertAction::closeBracket:
      step.rule = Rule::closingBracket;
      return;
    case ConvertAction::end:
      step.rule = Rule::end;
      return;
    case ConvertAction::push:
      break;
  }
  if (token == '(') {
    step.rule = Rule::openingBracket;
    return;
  }
  step.rule = Rule::operatorPushed;
  if (under == nullptr) {
    step.stop = Rule::stackEmpty;
  } else {
    step.stop = characterOf(under->value) == '(' ? Rule::openingBracket : Rule::ranksAbove;
  }
}

// 1 for an operator that has no rank in this edition.
int unranked(char c) {
  const OperatorRow* row = operatorRow(c);
  return row != nullptr && rankOf(*row) == 0 ? 1 : 0;
}

// The rule by which the token `tokenText`, arriving, popped the stacked
// `popped`, whose text is `item`.
trace::Pop popOf(std::string_view tokenText, char popped, std::string_view item) {
  const char token = tokenText[0];
  if (incomingRank(token) == stackedRank(popped)) {
    return {item, Rule::equalLeftToRight, {}};
  }
  if (unranked(token) == 1 || unranked(popped) == 1) {
    char which = unranked(token) == 1 ? token : popped;
    const OperatorRow* row = operatorRow(which);
    Rule rule =
        basicEdition && row != nullptr && row->fullRank > 0 ? Rule::noRankInEdition : Rule::noRank;
    return {item, rule, which == token ? tokenText : item};
  }
  return {item, Rule::doesNotOutrank, {}};
}

// The rule the token check gives a token it takes.
Rule checkRule(TokenAction action, std::string_view text) {
  switch (action) {
    case TokenAction::number:
      return Rule::operand;
    case TokenAction::operation:
      return Rule::operatorPushed;
    case TokenAction::bracket:
      return text == "(" ? Rule::openingBracket : Rule::closingBracket;
    case TokenAction::dropped:
      break;
  }
  return Rule::dropped;
}

trace::Expect expectOf(int expectingOperand) {
  return expectingOperand == 1 ? trace::Expect::operand : trace::Expect::operatorOrEnd;
}

// The number of nodes from `head` down.
std::size_t depthOf(const StackNode* head) {
  std::size_t depth = 0;
  for (const StackNode* node = head; node != nullptr; node = node->below) {
    ++depth;
  }
  return depth;
}

// Why the step where `error` is found stops its phase: the message, but
// for a power that divides by zero, which no division in the word shows.
std::string_view faultWhy(Phase phase, std::string_view token, Error error) {
  const OperatorRow* row = token.size() == 1 ? operatorRow(token[0]) : nullptr;
  if (phase == Phase::evaluation && error == Error::divisionByZero && row != nullptr &&
      actionOf(*row) == Action::power) {
    return "0 to a negative power, a division by zero";
  }
  return errorText(error);
}

}  // namespace

// Digits written here, from the last, at the end of the text: a call to
// std::to_chars for 32 bits would be shared with the answer line's, which
// is then no longer built into the untraced path and costs it a call an
// answer, and the 64-bit one costs the trace a call a value.
void Watch::ValueText::set(std::int32_t number) {
  value = number;
  std::uint32_t magnitude =
      number < 0 ? 0U - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
  std::size_t at = sizeof text;
  do {
    text[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) {
    text[--at] = '-';
  }
  size = static_cast<unsigned char>(sizeof text - at);
}

void Watch::start(trace::Observer& observer, std::string_view word, trace::Tree* tree) {
  observer_ = &observer;
  word_ = word;
  length_ = static_cast<std::int32_t>(word.size());
  tree_ = tree;
  noted_ = Error::none;
  notedColumn_ = -1;
  faulted_ = 0;
  faultColumn_ = 0;
  tokens_.clear();
  nextToken_ = 0;
  droppedSeen_ = 0;
  phaseStarted_ = 0;
  poppedCount_ = 0;
  stack_.clear();
  output_.clear();
  outputNext_ = nullptr;
  operands_.clear();
  evaluationEnded_ = 0;
}

void Watch::endEvaluation() {
  if (phase_ != Phase::evaluation || phaseStarted_ == 0 || faulted_ == 1 || evaluationEnded_ == 1) {
    return;
  }
  trace::Step step = blankStep(Phase::evaluation);
  step.end = 1;
  step.rule = Rule::end;
  step.stack = stack_;
  step.why = why_.explain(step);
  observer_->step(step);
  evaluationEnded_ = 1;
}

trace::Step Watch::blankStep(Phase phase) {
  trace::Step step{};
  step.phase = phase;
  step.number = ++stepNumber_;
  return step;
}

void Watch::startPhase(Phase phase, std::string_view text, int ownText) {
  if (phaseStarted_ == 1 && phase_ == phase) {
    return;
  }
  phase_ = phase;
  phaseStarted_ = 1;
  stepNumber_ = 0;
  observer_->phase({phase, text, ownText});
}

void Watch::laid(std::int32_t /*slot*/, std::int32_t column, TokenAction action,
                 std::string_view text) {
  tokens_.push_back({column, text, action});
}

void Watch::dropped(std::int32_t column, const char* byte) {
  tokens_.push_back({column, {byte, 1}, TokenAction::dropped});
  droppedSeen_ = 1;
}

void Watch::checked(Error broken, std::int32_t column) {
  if (broken != Error::none && noted_ == Error::none) {
    noted_ = broken;
    notedColumn_ = column;
  }
}

void Watch::broke(Error error, std::int32_t column) {
  if (noted_ == Error::none) {
    noted_ = error;
    notedColumn_ = column;
  }
}

void Watch::refuse(Error error) {
  std::int32_t column = error == noted_ && notedColumn_ >= 0 ? notedColumn_ : length_;
  fault(Stage::tokenize, error, column);
}

void Watch::popped(std::int32_t value, const TokenSlot* written) {
  const char c = characterOf(value);
  if (written == nullptr || c == '\0' || poppedCount_ >= slotCount) {
    return;
  }
  popped_[poppedCount_++] = c;
}

// The bytes the tokenizer dropped before column `before`, each a step of
// the conversion of its own.
void Watch::emitDropped(std::int32_t before) {
  if (droppedSeen_ == 0) {
    return;  // as in nearly every word: no need to walk its tokens at every step
  }
  for (; nextToken_ < tokens_.size() && tokens_[nextToken_].column < before; ++nextToken_) {
    const TokenSeen& seen = tokens_[nextToken_];
    if (seen.action != TokenAction::dropped) {
      continue;
    }
    trace::Step step = blankStep(Phase::conversion);
    step.token = seen.text;
    step.column = seen.column + 1;
    step.phaseColumn = step.column;
    step.rule = Rule::dropped;
    step.why = why_.explain(step);
    step.stack = stack_;
    step.output = output_;
    observer_->step(step);
  }
}

// What the operators popped at this step went with, each with its rule,
// and what went to the output.
void Watch::convertPops(ConvertAction action, std::string_view token, trace::Step& record) {
  pops_.clear();
  written_.clear();
  for (std::int32_t k = 0; k < poppedCount_; ++k) {
    std::string_view item(popped_ + k, 1);
    pops_.push_back(action == ConvertAction::push ? popOf(token, popped_[k], item)
                                                  : trace::Pop{item, record.rule, {}});
    written_.push_back(item);
  }
  if (action == ConvertAction::output) {
    written_.push_back(token);
  }
  record.pops = pops_;
  record.written = written_;
  poppedCount_ = 0;
}

// The operators on the stack from `head` down, bottom first, each its
// character: a view of that character in a table of every byte, so nothing
// is copied for it.
void Watch::setOperators(const StackNode* head) {
  stack_.resize(std::min(depthOf(head), std::size_t{2 * slotCount}));
  std::size_t at = stack_.size();
  for (const StackNode* node = head; node != nullptr && at > 0; node = node->below) {
    stack_[--at] = characterText(characterOf(node->value));
  }
}

// The values on the stack from `head` down, bottom first. Each place of
// the stack keeps its value's text from step to step, and a value is
// written out again only where it is not the one that place last held: a
// step changes one or two places at the top.
void Watch::setValues(const StackNode* head) {
  stack_.resize(std::min(depthOf(head), valueTexts_.size()));
  std::size_t at = stack_.size();
  for (const StackNode* node = head; node != nullptr && at > 0; node = node->below) {
    ValueText& text = valueTexts_[--at];
    if (at >= valueTextsKept_ || text.value != node->value) {
      text.set(node->value);
    }
    stack_[at] = text.view();
  }
  valueTextsKept_ = std::max(valueTextsKept_, stack_.size());
}

// The postfix slots written so far: the empty slot that may end them
// prints as nothing. Each slot is written once in a cycle, so only those
// written since the last step are added, unless the walk starts anew.
void Watch::setOutput(const TokenSlot* first, const TokenSlot* next) {
  if (first != outputFirst_ || outputNext_ == nullptr || next < outputNext_) {
    output_.clear();
    outputFirst_ = first;
    outputNext_ = first;
  }
  for (const TokenSlot* slot = outputNext_; slot < next; ++slot) {
    if ((*slot)[0] != '\0') {
      output_.push_back(slotText(*slot));
    }
  }
  outputNext_ = next;
}

[[gnu::noinline]] void Watch::converted(const char* token, std::int32_t at, ConvertAction action,
                                        const StackNode* head, const TokenSlot* first,
                                        const TokenSlot* next) {
  if (action == ConvertAction::push && token[0] == '\0') {
    return;  // the empty slot after the last token: its pops count to the end
  }
  const std::int32_t column = at >= 0 ? at : length_;
  startPhase(Phase::conversion, word_, 0);
  emitDropped(action == ConvertAction::end ? INT32_MAX : column);
  trace::Step record = blankStep(Phase::conversion);
  record.token = slotText(token);
  record.end = action == ConvertAction::end ? 1 : 0;
  record.column = record.end == 1 ? 0 : column + 1;
  record.phaseColumn = column + 1;
  const StackNode* under = head != nullptr && action == ConvertAction::push ? head->below : head;
  rulesOf(action, token[0], under, record);
  record.pushed = action == ConvertAction::push ? record.token : "";
  record.dropped = action == ConvertAction::closeBracket ? "(" : "";
  convertPops(action, record.token, record);
  setOperators(head);
  setOutput(first, next);
  record.stack = stack_;
  record.output = output_;
  record.why = why_.explain(record);
  observer_->step(record);
}

// The tree grows by the same walk as the value: a number is an operand, and
// an operator applied takes the two subtrees its values came from.
void Watch::grow(EvaluateAction action, std::string_view token) {
  if (action == EvaluateAction::number) {
    operands_.push_back(trace::addOperand(*tree_, token));
  } else if (action == EvaluateAction::apply && operands_.size() >= 2) {
    int right = operands_.back();
    operands_.pop_back();
    int left = operands_.back();
    operands_.back() = trace::addOperator(*tree_, token, left, right);
  }
}

// The tree of a word whose evaluation failed is still the postfix form's:
// from the operator that failed, which is marked, the rest of the postfix
// tokens grow it as the walk would have. The evaluation's steps so far are
// one for each postfix token before that operator.
void Watch::growPastFault(std::string_view message) {
  for (auto k = static_cast<std::size_t>(stepNumber_); k < output_.size(); ++k) {
    std::string_view token = output_[k];
    const int number = isDigitChar(token[0]);
    if (number == 0 && operands_.size() < 2) {
      return;
    }
    grow(number == 1 ? EvaluateAction::number : EvaluateAction::apply, token);
    if (number == 0 && tree_->failed == trace::noNode) {
      trace::markFailed(*tree_, operands_.back(), message);
    }
  }
}

// The postfix form as the evaluation walks it: the conversion's output, its
// tokens parted by blanks, sized once and copied in, as every traced word
// makes it again.
void Watch::joinPostfix() {
  std::size_t length = output_.empty() ? 0 : output_.size() - 1;
  for (std::string_view text : output_) {
    length += text.size();
  }
  postfixText_.resize(length);
  char* at = postfixText_.data();
  for (std::size_t k = 0; k < output_.size(); ++k) {
    if (k > 0) {
      *at++ = ' ';
    }
    at = std::copy(output_[k].begin(), output_[k].end(), at);
  }
}

// The evaluation's step at the postfix token `token` from `column`, with
// `head` on the stack after it; `left` and `right` for an operator applied.
void Watch::evaluate(const char* token, std::int32_t column, EvaluateAction action,
                     const StackNode* head, std::int32_t left, std::int32_t right) {
  trace::Step record{};
  record.token = slotText(token);
  if (tree_ != nullptr) {
    grow(action, record.token);
  }
  if (phase_ != Phase::evaluation) {
    joinPostfix();
  }
  startPhase(Phase::evaluation, postfixText_, 1);
  record.phase = Phase::evaluation;
  record.number = ++stepNumber_;
  record.end = record.token.empty() ? 1 : 0;
  record.column = record.end == 1 || column < 0 ? 0 : column + 1;
  pops_.clear();
  record.rule = action == EvaluateAction::lastValue ? Rule::lastValue : Rule::operand;
  if (record.end == 1) {
    record.rule = Rule::end;  // the empty slot that ends a word: the walk's end row
    evaluationEnded_ = 1;
  }
  record.pushed = action == EvaluateAction::number ? record.token : "";
  if (action == EvaluateAction::apply) {
    record.rule = Rule::apply;
    record.applied = 1;
    record.left = left;
    record.right = right;
    record.result = head->value;
    record.note = noteOf(token[0], left, right, head->value);
    before_[0].set(right);
    before_[1].set(left);
    pops_.push_back({before_[0].view(), Rule::apply, {}});
    pops_.push_back({before_[1].view(), Rule::apply, {}});
  }
  record.pops = pops_;
  setValues(head);
  if (action == EvaluateAction::apply) {
    record.pushed = stack_.back();
  }
  record.stack = stack_;
  record.why = why_.explain(record);
  observer_->step(record);
}

[[gnu::noinline]] void Watch::evaluated(const char* token, std::int32_t column,
                                        EvaluateAction action, const StackNode* head) {
  evaluate(token, column, action, head, 0, 0);
}

[[gnu::noinline]] void Watch::applied(const char* token, std::int32_t column, std::int32_t left,
                                      std::int32_t right, const StackNode* head) {
  evaluate(token, column, EvaluateAction::apply, head, left, right);
}

void Watch::failed(Stage stage, Error error, std::int32_t column) {
  fault(stage, error, column >= 0 ? column : length_);
}

// The step where a fault is found: the token at `column`, or the end of
// the word; for the token check, with what it expected there. Nothing
// changes at it.
void Watch::emitFaultedStep(Phase phase, std::int32_t column, int expectingOperand, int depth,
                            Error error) {
  trace::Step step = blankStep(phase);
  step.end = column >= length_ ? 1 : 0;
  step.token = step.end == 1 ? "" : word_.substr(static_cast<std::size_t>(column), 1);
  for (const TokenSeen& seen : tokens_) {
    if (seen.column == column && step.end == 0) {
      step.token = seen.text;
    }
  }
  step.column = step.end == 1 ? 0 : column + 1;
  step.phaseColumn = phase == Phase::check ? column + 1 : 0;
  step.rule = phase == Phase::check ? Rule::none : Rule::apply;
  step.faulted = 1;
  step.expected = expectOf(expectingOperand);
  step.depth = depth;
  step.why = faultWhy(phase, step.token, error);
  step.stack = stack_;
  observer_->step(step);
}

// The token check's steps, up to the one at `column` where it finds
// `error`: what it expected of each token, and the bracket depth before it.
void Watch::emitCheck(std::int32_t column, Error error) {
  startPhase(Phase::check, word_, 0);
  stack_.clear();
  output_.clear();
  outputNext_ = nullptr;
  TokenCheck check;
  for (const TokenSeen& seen : tokens_) {
    if (seen.column >= column) {
      break;
    }
    trace::Step step = blankStep(Phase::check);
    step.token = seen.text;
    step.column = seen.column + 1;
    step.phaseColumn = step.column;
    step.rule = checkRule(seen.action, seen.text);
    step.expected = expectOf(check.expectingOperand);
    step.depth = check.openBrackets;
    step.why = why_.explain(step);
    observer_->step(step);
    if (seen.action != TokenAction::dropped) {
      checkToken(check,
                 seen.action == TokenAction::number ? CharKind::digit : kindOf(seen.text[0]));
    }
  }
  emitFaultedStep(Phase::check, column, check.expectingOperand, check.openBrackets, error);
}

// The fault `error` that `stage` found at `column`: the steps up to it,
// the step where it is found and its record.
void Watch::fault(Stage stage, Error error, std::int32_t column) {
  faulted_ = 1;
  faultColumn_ = column;
  if (stage == Stage::tokenize) {
    emitCheck(column, error);
  } else {
    if (tree_ != nullptr && phase_ == Phase::evaluation) {
      growPastFault(errorText(error));
    }
    emitFaultedStep(Phase::evaluation, column, 1, 0, error);
  }
  std::int32_t at = column >= length_ ? length_ + 1 : column + 1;
  const std::string code = trace::errorCode(errorText(error));
  observer_->fault(
      {phase_, stepNumber_, at, phase_ == Phase::check ? at : 0, code, errorText(error)});
}
}  // namespace calculator
