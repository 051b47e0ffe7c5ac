#pragma once

#include "converter/errors.h"

namespace converter {

// 1 for the ASCII letters and digits, the characters of operands.
int isOperandChar(char c);

// 1 for blank and tab, which the conversions skip.
int isBlankChar(char c);

// 1 for the operators of infix text: * + / % - ^
int isInfixOperator(char c);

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

// The mirrored scan for infix text reversed character by character: ")"
// opens, "(" closes, and only a higher level pops. Reversing its output
// gives the prefix form of the original text.
Error reversedInfixToPrefix();

}  // namespace converter
