#pragma once

#include <string_view>

#include "calculator/cycle_state.h"
#include "calculator/errors.h"

namespace calculator {

// 1 for the nine characters that are operator tokens: + - * / ( ) ^ ~ %
int isOperatorChar(char c);

// Splits `expression` into number and operator tokens in `table` (zeroed by
// resetCycle) and sets cycle.tokenCount and cycle.digitCount. Other
// characters close an open number and are dropped. A number still open at
// the end is not closed: tokenCount is then the index of its slot, and
// otherwise the index of the empty slot after the last token.
// Returns numberTooLong at a 10th digit and expressionTooLong where a token
// would start past the last slot, or no slot is left empty after a word that
// ends in a non-digit; nothing is ever written outside the table.
Error tokenize(TokenTable& table, std::string_view expression);

// Checks that the tokens form one expression: operands and operators
// alternate, starting and ending with an operand, and every bracket is
// closed. Returns the first rule broken, reading left to right.
Error checkTokens(const TokenTable& table);

}  // namespace calculator
