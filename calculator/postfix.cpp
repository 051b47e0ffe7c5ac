#include "calculator/postfix.h"

#include <algorithm>
#include <cstring>

#include "calculator/edition.h"
#include "calculator/working_stack.h"

namespace calculator {
namespace {

int isAdditive(std::int32_t c) {
  return c == '+' || c == '-' ? 1 : 0;
}

int isMultiplicative(std::int32_t c) {
  return c == '*' || c == '/' || c == '%' ? 1 : 0;
}

// Writes the low byte of a stack value as a one-character postfix token.
void emit(PostfixTable& out, std::int32_t value) {
  if (cycle.postfixCount >= slotCount) {
    return;
  }
  out.slot[cycle.postfixCount][0] = static_cast<char>(value);
  out.slot[cycle.postfixCount][1] = '\0';
  ++cycle.postfixCount;
}

void copyNumber(PostfixTable& out, const char* number) {
  if (cycle.postfixCount >= slotCount) {
    return;
  }
  std::memcpy(out.slot[cycle.postfixCount], number, slotSize);
  out.slot[cycle.postfixCount][slotSize - 1] = '\0';
  ++cycle.postfixCount;
}

// Emits what the bracket held and drops the "(" that opened it.
void closeBracket(PostfixTable& out) {
  while (isEmpty() != 1) {
    std::int32_t top = pop();
    if (static_cast<char>(top) == '(') {
      return;
    }
    emit(out, top);
  }
}

}  // namespace

int outranks(char incoming, std::int32_t top) {
  if (incoming == '(' || top == '(') {
    return 1;
  }
  if constexpr (basicEdition) {
    return (incoming == '*' || incoming == '/') && isAdditive(top) == 1 ? 1 : 0;
  } else {
    if (isMultiplicative(incoming) == 1) {
      return isAdditive(top);
    }
    if (incoming == '^') {
      return isAdditive(top) == 1 || isMultiplicative(top) == 1 ? 1 : 0;
    }
    return 0;
  }
}

void toPostfix(const TokenTable& in, PostfixTable& out) {
  int last = std::min(cycle.tokenCount, slotCount - 1);
  for (int i = 0; i <= last; ++i) {
    char c = in.slot[i][0];
    if (isDigitChar(c) == 1) {
      copyNumber(out, in.slot[i]);
      continue;
    }
    if (c == ')') {
      closeBracket(out);
      continue;
    }
    while (isEmpty() != 1 && outranks(c, peek()) != 1) {
      std::int32_t top = pop();
      char low = static_cast<char>(top);
      if (low != '(' && low != ')') {
        emit(out, top);
      }
    }
    push(c);
  }
  while (isEmpty() != 1) {
    emit(out, pop());
  }
}

void printPostfix(const PostfixTable& table, std::FILE* out) {
  int written = std::min(cycle.postfixCount, slotCount);
  for (int k = 0; k < written; ++k) {
    std::fputs(table.slot[k], out);
  }
}

}  // namespace calculator
