#include "calculator/postfix.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "calculator/edition.h"
#include "calculator/working_stack.h"

namespace calculator {
namespace {

// The operator's level in this edition; 0 for what is not a ranked
// operator. Looked up: the conversion asks it of every stacked operator.
int precedenceLevel(std::int32_t c) {
  static constexpr std::array<signed char, 256> levels = [] {
    std::array<signed char, 256> table{};
    table['+'] = 1;
    table['-'] = 1;
    table['*'] = 2;
    table['/'] = 2;
    table['%'] = basicEdition ? 0 : 2;
    table['^'] = basicEdition ? 0 : 3;
    return table;
  }();
  return c >= 0 && c < 256 ? levels[static_cast<std::size_t>(c)] : 0;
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
  int topLevel = precedenceLevel(top);
  return topLevel > 0 && precedenceLevel(incoming) > topLevel ? 1 : 0;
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
  // Gathered first and written once: a write per slot costs more than the rest.
  char text[slotCount * slotSize];  // room for every slot whole
  std::size_t length = 0;
  int written = std::min(cycle.postfixCount, slotCount);
  for (int k = 0; k < written; ++k) {
    const char* slot = table.slot[k];
    std::memcpy(text + length, slot, slotSize);
    // Only a number is longer than one character.
    length += isDigitChar(slot[0]) == 1 ? strnlen(slot, slotSize) : (slot[0] != '\0' ? 1 : 0);
  }
  std::fwrite(text, 1, length, out);
}

}  // namespace calculator
