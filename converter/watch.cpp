#include "converter/watch.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "converter/converter_state.h"
#include "trace/rules.h"

namespace converter {
namespace {

using trace::Rule;

// Every character's view of one-character texts, so that a record can name
// any byte without a buffer of its own.
constexpr std::array<char, 256> bytes = [] {
  std::array<char, 256> all{};
  for (std::size_t k = 0; k < all.size(); ++k) {
    all[k] = static_cast<char>(k);
  }
  return all;
}();

std::string_view byteText(char c) {
  return {&bytes[static_cast<unsigned char>(c)], 1};
}

// Each byte of `text` as a view of its own, into `views`, whose first
// `kept` views are already those of its first bytes, as the caller knows:
// only the views past them are made.
void viewBytes(std::string_view text, std::vector<std::string_view>& views, std::size_t kept) {
  kept = std::min({kept, text.size(), views.size()});
  for (std::size_t i = 0; i < kept; ++i) {
    assert(views[i] == byteText(text[i]));
  }
  views.resize(text.size());
  for (std::size_t i = kept; i < text.size(); ++i) {
    views[i] = byteText(text[i]);
  }
}

// The rule that stopped the popping before the operator `c` was stacked,
// on what stays below it in `stack`, which ends with `c`.
Rule stopOf(char c, char opening, std::string_view stack) {
  if (stack.size() < 2) {
    return Rule::stackEmpty;
  }
  char below = stack[stack.size() - 2];
  if (below == opening) {
    return Rule::openingBracket;
  }
  return precedenceOf(c) == precedenceOf(below) ? Rule::equalStays : Rule::ranksAbove;
}

// The rule of a scan step, and the rule that stopped its popping.
void scanRules(ScanAction action, char opening, std::string_view stack, trace::Step& step) {
  char c = step.token.empty() ? '\0' : step.token[0];
  step.stop = Rule::none;
  switch (action) {
    case ScanAction::output:
      step.rule = Rule::operand;
      return;
    case ScanAction::closeBracket:
      step.rule = Rule::closingBracket;
      return;
    case ScanAction::skip:
      step.rule = Rule::skipped;
      return;
    case ScanAction::end:
      step.rule = Rule::end;
      return;
    case ScanAction::push:
      break;
  }
  if (c == opening) {
    step.rule = Rule::openingBracket;
    return;
  }
  step.rule = Rule::operatorPushed;
  step.stop = stopOf(c, opening, stack);
}

// The most that the fragments of one step and the two it joined hold: each
// of them at most 49 characters.
constexpr std::size_t turnedRoom = 4096;
static_assert((bufferSize + 2) * bufferSize <= turnedRoom, "a step's fragments fit the room");

// `text` read the other way round, appended to `turned`, which has the room
// for it, so that no view into it moves.
std::string_view turn(const char* text, std::string& turned) {
  std::size_t from = turned.size();
  turned.append(text);
  std::reverse(turned.begin() + static_cast<std::ptrdiff_t>(from), turned.end());
  return std::string_view(turned).substr(from);
}

}  // namespace

void Watch::start(std::size_t length) {
  length_ = static_cast<std::int32_t>(length);
  phase_ = trace::Phase::reading;
  mirrored_ = 0;
  stepNumber_ = 0;
  faulted_ = 0;
  stack_.clear();
  output_.clear();
  subtrees_.clear();
  treeDone_ = 0;
  if (tree_ != nullptr) {
    clearTree(*tree_);
  }
  turned_.reserve(turnedRoom);
}

void Watch::begin(trace::Phase phase, const char* text, int ownText) {
  if (!subtrees_.empty()) {
    treeDone_ = 1;  // the rebuild's tree: the scan after it makes the same
  }
  phase_ = phase;
  mirrored_ = trace::isMirrored(phase);
  stepNumber_ = 0;
  // A phase's stack and output start empty, whatever the phase before left.
  stack_.clear();
  output_.clear();
  lastOperand_ = -1;
  observer_.phase({phase, text, mirrored_ == 1 ? 1 : ownText});
}

trace::Step Watch::nextStep(const StepPlace& place) {
  trace::Step step{};
  step.phase = phase_;
  step.number = ++stepNumber_;
  step.end = place.character == '\0' ? 1 : 0;
  step.token = step.end == 1 ? "" : byteText(place.character);
  step.column = place.column;
  step.phaseColumn = place.phaseColumn;
  return step;
}

void Watch::scanned(const StepPlace& place, ScanAction action, std::string_view popped,
                    std::string_view stack, std::string_view output) {
  if (tree_ != nullptr && treeDone_ == 0) {
    growFromScan(place, action, popped);
  }
  const char opening = mirrored_ == 1 ? ')' : '(';
  trace::Step record = nextStep(place);
  scanRules(action, opening, stack, record);
  record.pushed = action == ScanAction::push ? record.token : "";
  record.dropped = action == ScanAction::closeBracket ? byteText(opening) : "";
  pops_.clear();
  written_.clear();
  for (char c : popped) {
    Rule rule = record.rule;
    if (action == ScanAction::push) {
      rule = precedenceOf(c) == precedenceOf(place.character) ? Rule::equalLeftToRight
                                                              : Rule::doesNotOutrank;
    }
    pops_.push_back({byteText(c), rule, {}});
    written_.push_back(byteText(c));
  }
  if (action == ScanAction::output) {
    written_.push_back(record.token);
  }
  // A step of a scan changes its stack at the top, below what it popped
  // and the bracket it dropped, and its output only at the end.
  const std::size_t taken = popped.size() + (action == ScanAction::closeBracket ? 1 : 0);
  viewBytes(stack, stack_, stack_.size() - std::min(taken, stack_.size()));
  viewBytes(output, output_, output_.size());
  record.pops = pops_;
  record.written = written_;
  record.stack = stack_;
  record.output = output_;
  record.why = why_.explain(record);
  observer_.step(record);
}

// The fragments as they read in the result, into stack_: the mirrored
// rebuild holds them reversed, as it builds them.
void Watch::holdFragments(std::span<const char* const> fragments) {
  stack_.clear();
  turned_.clear();
  for (const char* fragment : fragments) {
    stack_.push_back(mirrored_ == 1 ? turn(fragment, turned_) : std::string_view(fragment));
  }
}

void Watch::rebuilt(const StepPlace& place, RebuildAction action,
                    std::span<const char* const> fragments, Joined joined) {
  if (tree_ != nullptr) {
    growFromRebuild(place, action);
  }
  trace::Step record = nextStep(place);
  holdFragments(fragments);
  pops_.clear();
  switch (action) {
    case RebuildAction::operand:
      record.rule = Rule::operand;
      record.pushed = record.token;
      break;
    case RebuildAction::combine: {
      // Popped right first; the mirrored rebuild's right is the result's left.
      std::string_view right = mirrored_ == 1 ? turn(joined.right, turned_) : joined.right;
      std::string_view left = mirrored_ == 1 ? turn(joined.left, turned_) : joined.left;
      record.rule = Rule::combine;
      record.leftFragment = mirrored_ == 1 ? right : left;
      record.rightFragment = mirrored_ == 1 ? left : right;
      pops_.push_back({right, Rule::combine, {}});
      pops_.push_back({left, Rule::combine, {}});
      record.pushed = stack_.empty() ? "" : stack_.back();
      break;
    }
    case RebuildAction::skip:
      record.rule = Rule::skipped;
      break;
    case RebuildAction::end:
      record.rule = Rule::end;
      break;
  }
  record.pops = pops_;
  record.stack = stack_;
  record.why = why_.explain(record);
  observer_.step(record);
}

void Watch::failed(Error error, const StepPlace& place, std::string_view stack,
                   std::string_view output) {
  trace::Step record = nextStep(place);
  viewBytes(stack, stack_, 0);
  viewBytes(output, output_, 0);
  fault(error, record);
}

void Watch::failedRebuild(Error error, const StepPlace& place,
                          std::span<const char* const> fragments) {
  trace::Step record = nextStep(place);
  holdFragments(fragments);
  output_.clear();
  fault(error, record);
}

namespace {

// Why the step where `error` is found stops the phase: its message, but
// for a rebuild that would pass the limit, whose text is the rebuilt infix
// and not the line, which the message alone would leave the reader to
// wonder at.
std::string_view faultWhy(Error error, trace::Phase phase) {
  static_assert(longestText == 49, "the sentence names the limit");
  const int rebuild =
      phase == trace::Phase::rebuild || phase == trace::Phase::mirroredRebuild ? 1 : 0;
  if (error == Error::expressionTooLong && rebuild == 1) {
    return "expression too long: the rebuilt infix would pass 49 characters";
  }
  return errorText(error);
}

}  // namespace

// Writes the step where `error` is found, where nothing changes, and the
// fault: at a text's end, the fault is past the line's last character.
void Watch::fault(Error error, trace::Step& record) {
  if (record.end == 1) {
    record.column = length_ + 1;
  }
  record.faulted = 1;
  record.why = faultWhy(error, phase_);
  record.stack = stack_;
  record.output = output_;
  observer_.step(record);
  faulted_ = 1;
  faultColumn_ = record.column;
  code_ = trace::errorCode(errorText(error));
  observer_.fault(
      {phase_, record.number, record.column, record.phaseColumn, code_, errorText(error)});
}

void Watch::refuse(Error error, std::size_t length) {
  // A line too long is refused where it passes the limit, however much of
  // it was kept; a NUL byte where it stands.
  auto column = static_cast<std::int32_t>(error == Error::expressionTooLong
                                              ? static_cast<std::size_t>(longestText)
                                              : length) +
                1;
  faulted_ = 1;
  faultColumn_ = column;
  code_ = trace::errorCode(errorText(error));
  observer_.fault({phase_, stepNumber_, column, column, code_, errorText(error)});
}

std::int32_t Watch::faultColumn() const {
  return faulted_ == 1 ? faultColumn_ : length_ + 1;
}

int Watch::root() const {
  return subtrees_.empty() ? trace::noNode : subtrees_.back();
}

// Combines the two subtrees last made with the operator `token`. The
// mirrored phases read the text reversed, so the first subtree they made
// is the right one.
void Watch::combineTrees(std::string_view token) {
  if (subtrees_.size() < 2) {
    return;
  }
  int later = subtrees_.back();
  subtrees_.pop_back();
  int earlier = subtrees_.back();
  subtrees_.back() = trace::addOperator(*tree_, token, mirrored_ == 1 ? later : earlier,
                                        mirrored_ == 1 ? earlier : later);
}

// The tree grows as the scan writes its output: a run of operand
// characters is an operand, and each operator written combines the two
// subtrees written before it, as the postfix form it writes reads.
void Watch::growFromScan(const StepPlace& place, ScanAction action, std::string_view popped) {
  for (char c : popped) {
    combineTrees(byteText(c));
  }
  if (action != ScanAction::output) {
    return;
  }
  if (!subtrees_.empty() && place.phaseColumn == lastOperand_ + 1 &&
      tree_->nodes[static_cast<std::size_t>(subtrees_.back())].left == trace::noNode) {
    std::string& token = tree_->nodes[static_cast<std::size_t>(subtrees_.back())].token;
    token.insert(mirrored_ == 1 ? token.begin() : token.end(), place.character);
  } else {
    subtrees_.push_back(trace::addOperand(*tree_, byteText(place.character)));
  }
  lastOperand_ = place.phaseColumn;
}

// The tree grows by the same walk as the rebuild: an operand character is
// an operand, and every other character combines the two fragments before.
void Watch::growFromRebuild(const StepPlace& place, RebuildAction action) {
  if (action == RebuildAction::operand) {
    subtrees_.push_back(trace::addOperand(*tree_, byteText(place.character)));
  } else if (action == RebuildAction::combine) {
    combineTrees(byteText(place.character));
  }
}

}  // namespace converter
