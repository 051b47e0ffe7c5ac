#pragma once

#include <array>
#include <cstddef>

#include "converter/errors.h"

namespace converter {

// What each byte is to the conversions, looked up rather than worked out:
// the scans ask for every character, often more than once.
enum class CharClass : unsigned char {
  other,
  end,  // the NUL that ends a text
  operand,
  blank,
  infixOperator,
  openBracket,   // "(" as infix text writes it
  closeBracket,  // ")"
};

inline constexpr std::array<CharClass, 256> charClasses = [] {
  std::array<CharClass, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      classes[static_cast<std::size_t>(c)] = CharClass::operand;
    }
  }
  classes['\0'] = CharClass::end;
  classes['('] = CharClass::openBracket;
  classes[')'] = CharClass::closeBracket;
  classes[' '] = CharClass::blank;
  classes['\t'] = CharClass::blank;
  for (char c : {'*', '+', '/', '%', '-', '^'}) {
    classes[static_cast<unsigned char>(c)] = CharClass::infixOperator;
  }
  return classes;
}();

inline CharClass classOf(char c) {
  return charClasses[static_cast<unsigned char>(c)];
}

// 1 for the ASCII letters and digits, the characters of operands.
inline int isOperandChar(char c) {
  return classOf(c) == CharClass::operand ? 1 : 0;
}

// 1 for blank and tab, which the conversions skip.
inline int isBlankChar(char c) {
  return classOf(c) == CharClass::blank ? 1 : 0;
}

// 1 for the operators of infix text: * + / % - ^
inline int isInfixOperator(char c) {
  return classOf(c) == CharClass::infixOperator ? 1 : 0;
}

// Checks that `text` is one infix expression, left to right: operands (runs
// of letters and digits) and operators alternate, starting and ending with
// an operand, and brackets match. Blanks and tabs are skipped, and a text of
// nothing else is fine. Returns the first rule broken.
Error checkInfix(const char* text);

// Writes the postfix form of the infix text at scanPos to resultLine at
// writePos, through the operator stack. Equal levels pop, so every operator
// groups to the left. Expects text that checkInfix accepted, but never
// hangs or writes past resultLine on any text: a character no step takes is
// skipped, and output past 49 characters gives expressionTooLong.
Error infixToPostfix();

// checkInfix and then infixToPostfix on the text at scanPos, in one reading
// of it: the first rule broken, as checkInfix finds it, else the scan's
// result.
Error checkedInfixToPostfix();

// The mirrored scan for infix text reversed character by character: ")"
// opens, "(" closes, and only a higher level pops. Reversing its output
// gives the prefix form of the original text.
Error reversedInfixToPrefix();

}  // namespace converter
