#pragma once

#include "converter/errors.h"

namespace converter {

class Watch;

// Rebuilds fully bracketed infix from the postfix text at scanPos into
// fragmentLine. Every letter or digit is an operand of its own, blanks and
// tabs are skipped, and every other character is an operator. The text must
// form exactly one expression: an operator without two operands is
// missingOperand, operands left over at the end missingOperator, and a
// fragment past 49 characters expressionTooLong. A lone operand is its own
// infix; a text of only blanks leaves fragmentLine empty. `watch`, when
// given, is told of every character and of the fault.
Error postfixToInfix(Watch* watch = nullptr);

// The same for prefix text reversed character by character: fragments open
// with ")" and close with "(", so that reversing fragmentLine afterwards
// gives the infix of the original prefix text.
Error reversedPrefixToInfix(Watch* watch = nullptr);

}  // namespace converter
