#pragma once

#include <array>
#include <cstddef>

#include "converter/errors.h"
#include "converter/operators.h"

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
  for (const OperatorRow& row : operatorRows) {
    classes[static_cast<unsigned char>(row.character)] = CharClass::infixOperator;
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

// 1 for the operators of infix text, those of operatorRows
inline int isInfixOperator(char c) {
  return classOf(c) == CharClass::infixOperator ? 1 : 0;
}

class Watch;

// The one scan of infix text, at scanPos, into resultLine at writePos
// through the operator stack. It checks the text as it converts it, left
// to right: operands (runs of letters and digits) and operators alternate,
// starting and ending with an operand, and brackets match; blanks and tabs
// are skipped, and a text of nothing else is fine. The first rule broken
// ends it. It never hangs or writes past resultLine on any text: output
// past 49 characters gives expressionTooLong, a full stack refuses what
// comes with "\nStack is full.\n". `watch`, when given, is told of every
// character and of the fault.
//
// infixToPostfix: "(" opens, ")" closes, equal levels pop, so every
// operator groups to the left.
Error infixToPostfix(Watch* watch = nullptr);

// The mirrored scan, for infix text reversed character by character: ")"
// opens, "(" closes, and only a higher level pops. Reversing its output
// gives the prefix form of the original text. It refuses a text exactly
// when infixToPostfix refuses the original, though not always for the same
// reason: the reason reading left to right is the original's.
Error reversedInfixToPrefix(Watch* watch = nullptr);

}  // namespace converter
