#include "converter/rebuild.h"

#include <cstring>

#include "converter/converter_state.h"
#include "converter/infix_scan.h"

namespace converter {
namespace {

struct RebuildRules {
  char opening;
  char closing;
};

Error pushOperand(char c) {
  const char text[] = {c, '\0'};
  const char* fragment = makeFragment(text);
  return fragment != nullptr && pushFragment(fragment) == 1 ? Error::none
                                                            : Error::expressionTooLong;
}

// Combines the two top fragments with `op` into fragmentLine and pushes a
// copy of it.
Error combine(char op, const RebuildRules& rules) {
  const char* right = popFragment();
  const char* left = popFragment();
  if (right == nullptr || left == nullptr) {
    return Error::missingOperand;
  }
  std::size_t leftLength = std::strlen(left);
  std::size_t rightLength = std::strlen(right);
  if (leftLength + rightLength + 3 > static_cast<std::size_t>(longestText)) {
    return Error::expressionTooLong;
  }
  char* at = state.fragmentLine;
  *at++ = rules.opening;
  std::memcpy(at, left, leftLength);
  at += leftLength;
  *at++ = op;
  std::memcpy(at, right, rightLength);
  at += rightLength;
  *at++ = rules.closing;
  *at = '\0';
  const char* fragment = makeFragment(state.fragmentLine);
  return fragment != nullptr && pushFragment(fragment) == 1 ? Error::none
                                                            : Error::expressionTooLong;
}

Error rebuild(const RebuildRules& rules) {
  for (; *state.scanPos != '\0'; ++state.scanPos) {
    char c = *state.scanPos;
    Error error = Error::none;
    if (isBlankChar(c) == 1) {
      continue;
    }
    if (isOperandChar(c) == 1) {
      error = pushOperand(c);
    } else {
      error = combine(c, rules);
    }
    if (error != Error::none) {
      return error;
    }
  }
  if (state.fragments.index > 1) {
    return Error::missingOperator;
  }
  // What is left is the whole expression: a lone operand too.
  const char* whole = popFragment();
  if (whole != nullptr) {
    std::memcpy(state.fragmentLine, whole, std::strlen(whole) + 1);
    pushFragment(whole);
  }
  return Error::none;
}

}  // namespace

Error postfixToInfix() {
  return rebuild({'(', ')'});
}

Error reversedPrefixToInfix() {
  return rebuild({')', '('});
}

}  // namespace converter
