#include "calculator/evaluate.h"

#include <algorithm>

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

// The atol rule on a number slot: its leading decimal digits, the first of
// which, `first`, the caller has read already.
std::int32_t numberValue(const char* slot, char first) {
  std::int32_t value = first - '0';
  for (int k = 1; k < longestNumber; ++k) {
    unsigned digit = static_cast<unsigned char>(slot[k]) - static_cast<unsigned>('0');
    if (digit > 9) {
      break;
    }
    value = value * 10 + static_cast<std::int32_t>(digit);
  }
  return value;
}

}  // namespace

Evaluation applyOperator(std::int32_t left, char op, std::int32_t right) {
  const OperatorRow* row = operatorRow(op);
  std::uint32_t a = static_cast<std::uint32_t>(left);
  std::uint32_t b = static_cast<std::uint32_t>(right);
  switch (row != nullptr ? actionOf(*row) : Action::keepLeft) {
    case Action::add:
      return {wrap(a + b), Error::none};
    case Action::subtract:
      return {wrap(a - b), Error::none};
    case Action::multiply:
      return {wrap(a * b), Error::none};
    case Action::divide:
      return divide(left, right, 0);
    case Action::remainder:
      return divide(left, right, 1);
    case Action::power:
      return power(left, right);
    case Action::keepLeft:
      break;
  }
  return {left, Error::none};
}

namespace {

template <class W>
Evaluation walkPostfix(const PostfixTable& table, W& watch) {
  // The head in a local while the walk runs, stored back on every way out.
  StackNode* head = workingStack.head;
  Evaluation result{0, Error::none};
  const std::int32_t last = std::min(cycle.tokenCount, slotCount - 1);
  std::int32_t k = 0;
  for (; k <= last; ++k) {
    const char* token = table.slot[k];
    const char c = token[0];
    if (isDigitChar(c) == 1) {
      pushOnto(head, numberValue(token, c));
      watch.evaluated(k, token, EvaluateAction::number, head);
      continue;
    }
    if (head == nullptr) {
      result.error = Error::missingOperand;
      break;
    }
    // The operands are popped and the result pushed where the left one was:
    // a push after two pops takes the node the second pop left, as nodes
    // stay in their chain. An operator that finds a single value leaves it
    // where it is, as popping and pushing it back would.
    StackNode* right = head;
    StackNode* left = right->below;
    if (left == nullptr) {
      watch.evaluated(k, token, EvaluateAction::lastValue, head);
      break;
    }
    result = applyOperator(left->value, c, right->value);
    if (result.error != Error::none) {
      head = left->below;
      break;
    }
    const std::int32_t leftValue = left->value;
    left->value = result.value;
    head = left;
    watch.applied(k, token, leftValue, right->value, head);
  }
  if (result.error == Error::none && head == nullptr) {
    result = {0, Error::missingOperand};
    k = -1;  // found at the end of the word
  } else if (result.error == Error::none) {
    result.value = popFrom(head);
  }
  if (result.error != Error::none) {
    watch.failed(Stage::evaluate, result.error, k);
  }
  workingStack.head = head;
  return result;
}

}  // namespace

Evaluation evaluatePostfix(const PostfixTable& table, Watch* watch) {
  if (watch == nullptr) {
    NoWatch none;
    return walkPostfix(table, none);
  }
  return walkPostfix(table, *watch);
}

}  // namespace calculator
