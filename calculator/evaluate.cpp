#include "calculator/evaluate.h"

#include <algorithm>
#include <array>

#include "calculator/operators.h"
#include "calculator/watch.h"
#include "calculator/working_stack.h"

namespace calculator {
namespace {

// Signed overflow is undefined, so wrapping happens in unsigned arithmetic.
std::int32_t wrap(std::uint32_t bits) {
  return static_cast<std::int32_t>(bits);
}

// left to the power right for right >= 0: the low 32 bits of the exact
// power, by repeated squaring, so the cost grows with the exponent's bits.
std::int32_t powerBits(std::int32_t left, std::int32_t right) {
  std::uint32_t base = static_cast<std::uint32_t>(left);
  std::uint32_t exponent = static_cast<std::uint32_t>(right);
  std::uint32_t result = 1;
  while (exponent != 0) {
    if ((exponent & 1U) != 0) {
      result *= base;
    }
    base *= base;
    exponent >>= 1;
  }
  return wrap(result);
}

Evaluation power(std::int32_t left, std::int32_t right) {
  if (right >= 0) {
    return {powerBits(left, right), Error::none};
  }
  // A negative power is the real power truncated toward zero.
  switch (left) {
    case 0:
      return {0, Error::divisionByZero};
    case 1:
      return {1, Error::none};
    case -1:
      return {(right & 1) != 0 ? -1 : 1, Error::none};
    default:
      return {0, Error::none};
  }
}

// In 64 bits the smallest 32-bit value divided by -1 cannot trap; the
// quotient 2^31 then wraps back to that value and the remainder is 0.
Evaluation divide(std::int32_t left, std::int32_t right, int remainder) {
  if (right == 0) {
    return {0, Error::divisionByZero};
  }
  std::int64_t wide = remainder == 1 ? std::int64_t{left} % right : std::int64_t{left} / right;
  return {wrap(static_cast<std::uint32_t>(wide)), Error::none};
}

// The action of each byte in this edition, from operatorRows; keepLeft for
// a byte of no row.
constexpr std::array<Action, 256> actions = [] {
  std::array<Action, 256> table{};
  table.fill(Action::keepLeft);
  for (const OperatorRow& row : operatorRows) {
    table[static_cast<unsigned char>(row.character)] = actionOf(row);
  }
  return table;
}();

// How apply makes the result of each action that cannot fail, in the
// order of Action: all bits of `negate` set to subtract b rather than add
// it, all bits of `product` set to keep the product instead.
struct ArithmeticMasks {
  std::uint32_t negate;
  std::uint32_t product;
};
static_assert(static_cast<int>(Action::add) == 0 && static_cast<int>(Action::subtract) == 1 &&
              static_cast<int>(Action::multiply) == 2);
constexpr ArithmeticMasks arithmeticMasks[] = {{0, 0}, {~0U, 0}, {0, ~0U}};

inline Evaluation apply(std::int32_t left, char op, std::int32_t right) {
  const std::uint32_t a = static_cast<std::uint32_t>(left);
  const std::uint32_t b = static_cast<std::uint32_t>(right);
  const Action action = actions[static_cast<unsigned char>(op)];
  // The three actions that cannot fail are told apart by one test, not one
  // each: on random input every such test is a guess. Both results are
  // made and the action's masks pick one: the sum and the difference are one
  // addition, of b or of its negation, and the product is kept for a
  // multiplication.
  if (action <= Action::multiply) {
    const ArithmeticMasks& masks = arithmeticMasks[static_cast<std::size_t>(action)];
    const std::uint32_t sum = a + ((b ^ masks.negate) - masks.negate);
    return {wrap(sum ^ ((sum ^ a * b) & masks.product)), Error::none};
  }
  if (action == Action::divide || action == Action::remainder) {
    return divide(left, right, action == Action::remainder ? 1 : 0);
  }
  if (action == Action::power) {
    return power(left, right);
  }
  return {left, Error::none};  // keepLeft
}

// Applies the operator of slot `k`, `token`, to the two top values: they
// are popped and the result pushed where the left one was, as a push after
// two pops takes the node the second pop left, since nodes stay in their
// chain. An operator that finds a single value leaves it where it is, as
// popping and pushing it back would, and ends the walk (`ended`).
template <class W>
Evaluation takeOperator(StackNode*& head, std::int32_t k, const char* token, int& ended, W& watch) {
  StackNode* right = head;
  StackNode* left = right->below;
  if (left == nullptr) {
    watch.evaluated(token, columnAt<W>(cycle.postfixColumns, k, token), EvaluateAction::lastValue,
                    head);
    ended = 1;
    return {0, Error::none};
  }
  Evaluation result = apply(left->value, token[0], right->value);
  if (result.error != Error::none) {
    head = left->below;
    return result;
  }
  const std::int32_t leftValue = left->value;
  left->value = result.value;
  head = left;
  watch.applied(token, columnAt<W>(cycle.postfixColumns, k, token), leftValue, right->value, head);
  return result;
}

template <class W>
Evaluation walkPostfix(const PostfixTable& table, W& watch) {
  // The head in a local while the walk runs, stored back on every way out.
  StackNode* head = workingStack.head;
  Evaluation result{0, Error::none};
  const TokenSlot* const stop = table.slot + std::min(cycle.tokenCount, slotCount - 1) + 1;
  const TokenSlot* slot = table.slot;
  for (int ended = 0; slot < stop; ++slot) {
    const char* token = *slot;
    const auto k = static_cast<std::int32_t>(slot - table.slot);
    if (isDigitChar(token[0]) == 1) {
      pushOnto(head, valueOf(SlotsOf::postfix, slot));
      watch.evaluated(token, columnAt<W>(cycle.postfixColumns, k, token), EvaluateAction::number,
                      head);
      continue;
    }
    if (head == nullptr) {
      result.error = Error::missingOperand;
      break;
    }
    result = takeOperator(head, k, token, ended, watch);
    if (ended == 1 || result.error != Error::none) {
      break;
    }
  }
  // The slot the walk stopped at, or -1: the end of the word.
  std::int32_t faultSlot = static_cast<std::int32_t>(slot - table.slot);
  if (result.error == Error::none && head == nullptr) {
    result = {0, Error::missingOperand};
    faultSlot = -1;
  } else if (result.error == Error::none) {
    result.value = popFrom(head);
  }
  if (result.error != Error::none) {
    watch.failed(Stage::evaluate, result.error,
                 faultSlot >= 0 ? columnAt<W>(cycle.postfixColumns, faultSlot, *slot) : -1);
  }
  workingStack.head = head;
  return result;
}

}  // namespace

Evaluation applyOperator(std::int32_t left, char op, std::int32_t right) {
  return apply(left, op, right);
}

namespace {

// The watched walk in a function of its own, so that the answer's walk is
// laid out as if there were none.
[[gnu::noinline]] Evaluation walkWatched(const PostfixTable& table, Watch& watch) {
  return walkPostfix(table, watch);
}

}  // namespace

Evaluation evaluatePostfix(const PostfixTable& table, Watch* watch) {
  if (watch == nullptr) {
    NoWatch none;
    return walkPostfix(table, none);
  }
  return walkWatched(table, *watch);
}

}  // namespace calculator
