#include "calculator/trace.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/edition.h"
#include "calculator/errors.h"
#include "calculator/observer.h"
#include "calculator/operators.h"
#include "calculator/postfix.h"
#include "calculator/tokenizer.h"
#include "calculator/working_stack.h"
#include "trace/record.h"
#include "trace/tree.h"

namespace calculator {

trace::Settings traceSettings;

namespace {

using trace::Phase;
using trace::Rule;

// The text of a postfix slot: only a number is longer than one character,
// and the empty slot that may end the output has none.
std::string_view slotText(const TokenSlot& slot) {
  std::size_t length = 0;
  while (length < slotSize && slot[length] != '\0') {
    ++length;
  }
  return {slot, length};
}

// 1 for an operator that has no rank in this edition.
int unranked(char c) {
  const OperatorRow* row = operatorRow(c);
  return row != nullptr && rankOf(*row) == 0 ? 1 : 0;
}

// The rule by which the token `token`, arriving, popped the stacked `popped`.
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

// A token of the word as the tokenizer told it, kept for the token check's
// steps, which are written only where the check finds a fault, and for the
// bytes it dropped, which the conversion's steps name in their place.
struct TokenSeen {
  std::int32_t column;
  std::string text;
  TokenAction action;
};

// Everything the trace gathers of one word, from its observer's records.
class Tracer final : public Observer {
 public:
  void begin(std::string_view word) override;
  void token(const TokenStep& step) override;
  void convert(const ConvertStep& step) override;
  void evaluate(const EvaluateStep& step) override;
  void fault(const FaultStep& step) override;

  // Starts a word from `place`.
  void start(const cli::Place& place, std::uint64_t offset);
  // Ends the word with its answer.
  void finish(const Answer& answer);

  std::unique_ptr<trace::Writer> writer;

 private:
  void startPhase(Phase phase, std::string_view text, int ownText);
  void emitDropped(std::int32_t before);
  void emitCheck(const FaultStep& step);
  void emitFaultedStep(Phase phase, std::int32_t column, const TokenCheck& check);
  void setStack(std::span<const std::int32_t> values, int numbers);
  void setOutput(std::span<const TokenSlot> slots);
  void grow(const EvaluateStep& step);
  void growPastFault(std::string_view message);
  trace::Step blankStep(Phase phase);

  const char* file_ = nullptr;
  int sourceShown_ = 0;
  cli::Place place_{};
  std::uint64_t offset_ = 0;  // of the word in its line
  std::string placeText_;
  std::string_view word_;
  std::vector<TokenSeen> tokens_;
  std::size_t nextToken_ = 0;  // the first token not yet named by the conversion
  Phase phase_ = Phase::check;
  int phaseStarted_ = 0;
  std::int32_t stepNumber_ = 0;
  std::string stackText_;
  std::string postfixText_;
  std::vector<std::string> numbers_;
  std::vector<std::string_view> stack_;
  std::vector<std::string_view> output_;
  std::vector<std::string_view> written_;
  std::vector<trace::Pop> pops_;
  trace::Explainer why_;
  std::string code_;  // of the fault, for its record
  trace::Tree tree_;
  std::vector<int> operands_;
  int faulted_ = 0;
  FaultStep fault_{};
};

trace::Step Tracer::blankStep(Phase phase) {
  trace::Step step{};
  step.phase = phase;
  step.number = ++stepNumber_;
  return step;
}

void Tracer::start(const cli::Place& place, std::uint64_t offset) {
  if (sourceShown_ == 0 || place.file != file_) {
    writer->source({place.file == nullptr ? 1 : 0, place.file != nullptr ? place.file : ""});
    sourceShown_ = 1;
    file_ = place.file;
  }
  place_ = place;
  offset_ = offset;
  placeText_ = cli::sourceText(place);
  tokens_.clear();
  stack_.clear();
  output_.clear();
  nextToken_ = 0;
  phaseStarted_ = 0;
  clearTree(tree_);
  operands_.clear();
  faulted_ = 0;
}

void Tracer::begin(std::string_view word) {
  word_ = word;
  std::uint64_t length = std::max<std::uint64_t>(word.size(), cycle.wordLength);
  writer->begin({trace::Program::reckoner, word, length, place_.index,
                 static_cast<std::int64_t>(offset_), basicEdition ? "basic" : "full", '\0',
                 placeText_});
}

void Tracer::startPhase(Phase phase, std::string_view text, int ownText) {
  if (phaseStarted_ == 1 && phase_ == phase) {
    return;
  }
  phase_ = phase;
  phaseStarted_ = 1;
  stepNumber_ = 0;
  writer->phase({phase, text, ownText});
}

void Tracer::token(const TokenStep& step) {
  tokens_.push_back({step.column, std::string(step.text), step.action});
}

void Tracer::setStack(std::span<const std::int32_t> values, int numbers) {
  stack_.clear();
  if (numbers == 1) {
    numbers_.clear();
    for (std::int32_t value : values) {
      numbers_.push_back(std::to_string(value));
    }
    stack_.assign(numbers_.begin(), numbers_.end());
    return;
  }
  stackText_.clear();
  for (std::int32_t value : values) {
    stackText_ += static_cast<char>(value);
  }
  for (std::size_t k = 0; k < stackText_.size(); ++k) {
    stack_.push_back(std::string_view(stackText_).substr(k, 1));
  }
}

void Tracer::setOutput(std::span<const TokenSlot> slots) {
  output_.clear();
  for (const TokenSlot& slot : slots) {
    if (slot[0] != '\0') {
      output_.push_back(slotText(slot));
    }
  }
}

// The bytes the tokenizer dropped before column `before`, each a step of
// the conversion of its own.
void Tracer::emitDropped(std::int32_t before) {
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
    writer->step(step);
  }
}

namespace {}  // namespace

void Tracer::convert(const ConvertStep& step) {
  startPhase(Phase::conversion, word_, 0);
  emitDropped(step.action == ConvertAction::end ? INT32_MAX : step.column);
  trace::Step record = blankStep(Phase::conversion);
  record.token = step.token;
  record.end = step.action == ConvertAction::end ? 1 : 0;
  record.column = record.end == 1 ? 0 : step.column + 1;
  record.phaseColumn = step.column + 1;
  record.rule = step.rule;
  record.stop = step.stop;
  record.pushed = step.action == ConvertAction::push ? step.token : "";
  record.dropped = step.action == ConvertAction::closeBracket ? "(" : "";
  pops_.clear();
  written_.clear();
  for (std::size_t k = 0; k < step.popped.size(); ++k) {
    std::string_view item = step.popped.substr(k, 1);
    trace::Pop pop{item, record.rule, {}};
    if (step.action == ConvertAction::push) {
      pop = popOf(step.token, step.popped[k], item);
    }
    pops_.push_back(pop);
    written_.push_back(item);
  }
  if (step.action == ConvertAction::output) {
    written_.push_back(step.token);
  }
  record.pops = pops_;
  record.written = written_;
  setStack(step.stack, 0);
  setOutput(step.output);
  record.stack = stack_;
  record.output = output_;
  record.why = why_.explain(record);
  writer->step(record);
}

// The tree grows by the same walk as the value: a number is an operand, and
// an operator applied takes the two subtrees its values came from.
void Tracer::grow(const EvaluateStep& step) {
  if (step.action == EvaluateAction::number) {
    operands_.push_back(trace::addOperand(tree_, step.token));
  } else if (step.action == EvaluateAction::apply && operands_.size() >= 2) {
    int right = operands_.back();
    operands_.pop_back();
    int left = operands_.back();
    operands_.back() = trace::addOperator(tree_, step.token, left, right);
  }
}

// The tree of a word whose evaluation failed is still the postfix form's:
// from the operator that failed, which is marked, the rest of the postfix
// tokens grow it as the walk would have. The evaluation's steps so far are
// one for each postfix token before that operator.
void Tracer::growPastFault(std::string_view message) {
  for (auto k = static_cast<std::size_t>(stepNumber_); k < output_.size(); ++k) {
    std::string_view token = output_[k];
    if (isDigitChar(token[0]) == 1) {
      operands_.push_back(trace::addOperand(tree_, token));
      continue;
    }
    if (operands_.size() < 2) {
      return;
    }
    int right = operands_.back();
    operands_.pop_back();
    operands_.back() = trace::addOperator(tree_, token, operands_.back(), right);
    if (tree_.failed == trace::noNode) {
      trace::markFailed(tree_, operands_.back(), message);
    }
  }
}

namespace {

trace::Note noteOf(const EvaluateStep& step) {
  if (step.wrapped == 1) {
    return trace::Note::wrapped;
  }
  if (step.truncated == 1) {
    return trace::Note::truncated;
  }
  return step.row == nullptr || actionOf(*step.row) == Action::keepLeft ? trace::Note::keepsLeft
                                                                        : trace::Note::none;
}

}  // namespace

void Tracer::evaluate(const EvaluateStep& step) {
  if (traceSettings.show.tree == 1) {
    grow(step);
  }
  if (phase_ != Phase::evaluation) {
    postfixText_.clear();
    for (std::string_view token : output_) {
      postfixText_ += postfixText_.empty() ? "" : " ";
      postfixText_ += token;
    }
  }
  startPhase(Phase::evaluation, postfixText_, 1);
  trace::Step record = blankStep(Phase::evaluation);
  record.token = step.token;
  record.end = step.token.empty() ? 1 : 0;
  record.column = record.end == 1 ? 0 : step.column + 1;
  std::string before[2];
  pops_.clear();
  if (step.action == EvaluateAction::number) {
    record.rule = Rule::operand;
    record.pushed = step.token;
  } else if (step.action == EvaluateAction::apply) {
    record.rule = Rule::apply;
    record.applied = 1;
    record.left = step.left;
    record.right = step.right;
    record.result = step.value;
    record.note = noteOf(step);
    before[0] = std::to_string(step.right);
    before[1] = std::to_string(step.left);
    pops_.push_back({before[0], Rule::apply, {}});
    pops_.push_back({before[1], Rule::apply, {}});
  } else {
    record.rule = Rule::lastValue;
  }
  record.pops = pops_;
  setStack(step.stack, 1);
  if (step.action == EvaluateAction::apply) {
    record.pushed = stack_.back();
  }
  record.stack = stack_;
  record.why = why_.explain(record);
  writer->step(record);
}

namespace {

Rule checkRule(const TokenSeen& seen) {
  switch (seen.action) {
    case TokenAction::number:
      return Rule::operand;
    case TokenAction::operation:
      return Rule::operatorPushed;
    case TokenAction::bracket:
      return seen.text == "(" ? Rule::openingBracket : Rule::closingBracket;
    case TokenAction::dropped:
      break;
  }
  return Rule::dropped;
}

CharKind kindOfSeen(const TokenSeen& seen) {
  return seen.action == TokenAction::number ? CharKind::digit : kindOf(seen.text[0]);
}

}  // namespace

// The step where a fault is found: the token at `column` (0-based), or the
// end of the word; for the token check, with what it expected there.
// Nothing changes at it.
void Tracer::emitFaultedStep(Phase phase, std::int32_t column, const TokenCheck& check) {
  trace::Step step = blankStep(phase);
  const auto length = static_cast<std::int32_t>(word_.size());
  step.end = column >= length ? 1 : 0;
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
  step.expected =
      check.expectingOperand == 1 ? trace::Expect::operand : trace::Expect::operatorOrEnd;
  step.depth = check.openBrackets;
  step.why = errorText(fault_.error);
  step.stack = stack_;
  writer->step(step);
}

// The token check's steps, up to the one where it finds the fault: what it
// expected of each token, and the bracket depth before it.
void Tracer::emitCheck(const FaultStep& fault) {
  startPhase(Phase::check, word_, 0);
  stack_.clear();
  output_.clear();
  TokenCheck check;
  for (const TokenSeen& seen : tokens_) {
    if (seen.column >= fault.column) {
      break;
    }
    trace::Step step = blankStep(Phase::check);
    step.token = seen.text;
    step.column = seen.column + 1;
    step.phaseColumn = step.column;
    step.rule = checkRule(seen);
    step.expected =
        check.expectingOperand == 1 ? trace::Expect::operand : trace::Expect::operatorOrEnd;
    step.depth = check.openBrackets;
    step.why = why_.explain(step);
    writer->step(step);
    if (seen.action != TokenAction::dropped) {
      checkToken(check, kindOfSeen(seen));
    }
  }
  emitFaultedStep(Phase::check, fault.column, check);
}

void Tracer::fault(const FaultStep& step) {
  faulted_ = 1;
  fault_ = step;
  if (step.stage == Stage::tokenize) {
    emitCheck(step);
  } else {
    if (traceSettings.show.tree == 1 && phase_ == Phase::evaluation) {
      growPastFault(errorText(step.error));
    }
    emitFaultedStep(Phase::evaluation, step.column, TokenCheck{});
  }
  const auto length = static_cast<std::int32_t>(word_.size());
  std::int32_t column = step.column >= length ? length + 1 : step.column + 1;
  code_ = trace::errorCode(errorText(step.error));
  writer->fault({phase_, stepNumber_, column, phase_ == Phase::check ? column : 0, code_,
                 errorText(step.error)});
}

void Tracer::finish(const Answer& answer) {
  std::vector<std::string_view> postfix;
  for (int k = 0; k < cycle.postfixCount && k < slotCount; ++k) {
    std::string_view token = slotText(cycle.postfixTable.slot[k]);
    if (!token.empty()) {
      postfix.push_back(token);
    }
  }
  trace::End end{};
  end.program = trace::Program::reckoner;
  end.expression = word_;
  end.line = place_.index;
  end.postfix = postfix;
  end.hasPostfix = answer.hasPostfix;
  end.hasValue = answer.error == Error::none ? 1 : 0;
  end.value = answer.value;
  end.failed = answer.error == Error::none ? 0 : 1;
  code_ = trace::errorCode(errorText(answer.error));
  end.code = code_;
  end.message = answer.error == Error::none ? "" : errorText(answer.error);
  const auto length = static_cast<std::int32_t>(word_.size());
  end.faultColumn = faulted_ == 1 && fault_.column < length ? fault_.column + 1 : length + 1;
  const int grown = answer.error == Error::none || tree_.failed != trace::noNode ? 1 : 0;
  end.root = grown == 1 && !operands_.empty() ? operands_.back() : trace::noNode;
  end.tree = end.root != trace::noNode ? &tree_ : nullptr;
  writer->end(end);
}

Tracer tracer;

}  // namespace

void startTrace() {
  tracer.writer = trace::makeWriter(traceSettings);
}

int traceShowsAnswerLine() {
  return tracer.writer->answerLineFollows();
}

// Apart from the answer of every word, which it would otherwise swell.
[[gnu::noinline]] Answer traceWord(const cli::Place& place, std::uint64_t offset, std::FILE* out) {
  tracer.start(place, offset);
  Answer answer = answerExpression(&tracer);
  tracer.finish(answer);
  cli::writeLines(out, tracer.writer->written());
  tracer.writer->clear();
  return answer;
}

void finishTrace(std::FILE* out) {
  if (tracer.writer != nullptr) {
    tracer.writer->close();
    cli::writeLines(out, tracer.writer->written());
    tracer.writer->clear();
  }
}

}  // namespace calculator
