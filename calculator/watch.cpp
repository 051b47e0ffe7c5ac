#include "calculator/watch.h"

#include <algorithm>
#include <cstring>

#include "calculator/postfix.h"

namespace calculator {
namespace {

// The text of a slot: only a number is longer than one character.
std::string_view slotText(const char* slot) {
  return {slot, static_cast<std::size_t>(std::find(slot, slot + slotSize, '\0') - slot)};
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

// Whether the exact result of `left op right` differs from the 32 bits
// kept (`wrapped`) or had a fraction dropped (`truncated`).
void noteExactness(EvaluateStep& step) {
  const std::int64_t a = step.left;
  const std::int64_t b = step.right;
  const Action action = step.row != nullptr ? actionOf(*step.row) : Action::keepLeft;
  if (action == Action::power) {
    step.wrapped = b >= 0 ? powerWrapped(step.left, step.right) : 0;
    step.truncated = b < 0 && (a < -1 || a > 1) ? 1 : 0;
    return;
  }
  step.wrapped = exactResult(action, a, b, step.value) != step.value ? 1 : 0;
  step.truncated = action == Action::divide && a % b != 0 ? 1 : 0;
}

}  // namespace

Watch::Watch(Observer& observer, std::string_view word)
    : observer_(observer), length_(static_cast<std::int32_t>(word.size())) {
  observer_.begin(word);
}

void Watch::laid(std::int32_t slot, std::int32_t column, TokenAction action,
                 std::string_view text) {
  observer_.token({column, text, action, slot});
}

void Watch::dropped(std::int32_t column, const char* byte) {
  observer_.token({column, {byte, 1}, TokenAction::dropped, -1});
}

void Watch::checked(Error broken, std::int32_t column) {
  if (broken != Error::none && fault_ == Error::none) {
    fault_ = broken;
    faultColumn_ = column;
  }
}

void Watch::broke(Error error, std::int32_t column) {
  fault_ = error;
  faultColumn_ = column;
}

void Watch::refuse(Error error) {
  std::int32_t column = error == fault_ && faultColumn_ >= 0 ? faultColumn_ : length_;
  observer_.fault({Stage::tokenize, error, column});
}

void Watch::popped(std::int32_t value, const TokenSlot* written) {
  // The operator's character; above it, the stage keeps its token's slot.
  const char c = static_cast<char>(value);
  if (written == nullptr || c == '\0' || poppedCount_ >= slotCount) {
    return;
  }
  if (poppedCount_ == 0) {
    firstPopped_ = static_cast<unsigned char>(c);
  }
  popped_[poppedCount_++] = c;
}

namespace {

// The rule of a step and the rule that stopped its popping: for a push,
// what stays below the token pushed, `under` (nullptr: nothing), decides.
void rulesOf(ConvertAction action, char token, const StackNode* under, ConvertStep& step) {
  step.stop = trace::Rule::none;
  switch (action) {
    case ConvertAction::output:
      step.rule = trace::Rule::operand;
      return;
    case ConvertAction::closeBracket:
      step.rule = trace::Rule::closingBracket;
      return;
    case ConvertAction::end:
      step.rule = trace::Rule::end;
      return;
    case ConvertAction::push:
      break;
  }
  if (token == '(') {
    step.rule = trace::Rule::openingBracket;
    return;
  }
  step.rule = trace::Rule::operatorPushed;
  if (under == nullptr) {
    step.stop = trace::Rule::stackEmpty;
  } else {
    step.stop = static_cast<char>(under->value) == '(' ? trace::Rule::openingBracket
                                                       : trace::Rule::ranksAbove;
  }
}

}  // namespace

[[gnu::noinline]] void Watch::converted(std::int32_t slot, ConvertAction action,
                                        const StackNode* head, const TokenSlot* first,
                                        const TokenSlot* next) {
  const char* token = slot >= 0 ? cycle.tokenTable.slot[slot] : "";
  if (action == ConvertAction::push && token[0] == '\0') {
    return;  // the empty slot after the last token: its pops count to the end
  }
  const StackNode* under = head != nullptr && action == ConvertAction::push ? head->below : head;
  ConvertStep step{};
  step.column = slot >= 0 && token[0] != '\0' ? cycle.tokenColumns[slot] : length_;
  step.token = slotText(token);
  step.action = action;
  rulesOf(action, token[0], under, step);
  step.row = operatorRow(token[0]);
  step.popped = {popped_, static_cast<std::size_t>(poppedCount_)};
  step.stoppedAt = action == ConvertAction::push && under != nullptr
                       ? static_cast<unsigned char>(under->value)
                       : 0;
  step.poppedEqual =
      poppedCount_ > 0 && step.row != nullptr && incomingRank(token[0]) == stackedRank(firstPopped_)
          ? 1
          : 0;
  step.stack = stackOf(head, 1);
  step.output = {first, static_cast<std::size_t>(next - first)};
  observer_.convert(step);
  poppedCount_ = 0;
}

[[gnu::noinline]] void Watch::evaluated(std::int32_t slot, const char* token, EvaluateAction action,
                                        const StackNode* head) {
  EvaluateStep step{};
  step.slot = slot;
  step.column = columnOfPostfix(slot, token);
  step.token = slotText(token);
  step.action = action;
  step.row = operatorRow(token[0]);
  step.value = head != nullptr ? head->value : 0;
  step.stack = stackOf(head, 0);
  observer_.evaluate(step);
}

[[gnu::noinline]] void Watch::applied(std::int32_t slot, const char* token, std::int32_t left,
                                      std::int32_t right, const StackNode* head) {
  EvaluateStep step{};
  step.slot = slot;
  step.column = columnOfPostfix(slot, token);
  step.token = slotText(token);
  step.action = EvaluateAction::apply;
  step.row = operatorRow(token[0]);
  step.left = left;
  step.right = right;
  step.value = head->value;
  noteExactness(step);
  step.stack = stackOf(head, 0);
  observer_.evaluate(step);
}

void Watch::failed(Stage stage, Error error, std::int32_t slot) {
  std::int32_t column = slot;
  if (stage != Stage::tokenize) {
    column = slot >= 0 ? columnOfPostfix(slot, cycle.postfixTable.slot[slot]) : length_;
  }
  observer_.fault({stage, error, column});
}

std::span<const std::int32_t> Watch::stackOf(const StackNode* head, int characters) {
  std::size_t depth = 0;
  for (const StackNode* node = head; node != nullptr; node = node->below) {
    ++depth;
  }
  depth = std::min(depth, std::size(stack_));
  std::size_t at = depth;
  for (const StackNode* node = head; node != nullptr && at > 0; node = node->below) {
    stack_[--at] = characters == 1 ? static_cast<unsigned char>(node->value) : node->value;
  }
  return {stack_, depth};
}

std::int32_t Watch::columnOfPostfix(std::int32_t slot, const char* token) const {
  // The empty slot that may end the postfix form stands at the word's end.
  return slot >= 0 && slot < slotCount && token[0] != '\0' ? cycle.postfixColumns[slot] : length_;
}

}  // namespace calculator
