#include "calculator/tokenizer.h"

#include <cstring>

#include "calculator/working_stack.h"

namespace calculator {

namespace {

// Copies the run of digits at the start of `text` into `slot` and returns
// its length; a run longer than a number may be is cut after one digit
// too many, which is not stored. The slot was zeroed, so the digits are
// followed by a NUL already.
std::size_t takeNumber(std::string_view text, char* slot) {
  std::size_t length = 0;
  while (length < text.size() && isDigitChar(text[length]) == 1) {
    if (length == static_cast<std::size_t>(longestNumber)) {
      return length + 1;
    }
    slot[length] = text[length];
    ++length;
  }
  return length;
}

}  // namespace

Error tokenize(TokenTable& table, std::string_view expression) {
  // Counters in locals while the loop runs: every byte stored into the
  // table could otherwise alias them and force a reload.
  std::int32_t tokenCount = 0;
  std::int32_t digitCount = 0;
  Error error = Error::none;
  std::size_t at = 0;
  while (at < expression.size()) {
    char c = expression[at];
    if (isDigitChar(c) == 1) {
      // A number is taken whole; the non-digit after it closes it.
      if (tokenCount >= slotCount) {
        error = Error::expressionTooLong;
        break;
      }
      std::size_t run = takeNumber(expression.substr(at), table.slot[tokenCount]);
      if (run > static_cast<std::size_t>(longestNumber)) {
        error = Error::numberTooLong;
        break;
      }
      at += run;
      if (at == expression.size()) {
        // Still open at the end: tokenCount stays on the number's slot.
        digitCount = static_cast<std::int32_t>(run);
        break;
      }
      ++tokenCount;
      continue;
    }
    if (isOperatorChar(c) == 1) {
      if (tokenCount >= slotCount) {
        error = Error::expressionTooLong;
        break;
      }
      table.slot[tokenCount][0] = c;
      table.slot[tokenCount][1] = '\0';
      ++tokenCount;
    }
    ++at;
  }
  // The later stages read slot tokenCount, which must exist.
  if (error == Error::none && digitCount == 0 && tokenCount >= slotCount) {
    error = Error::expressionTooLong;
  }
  cycle.tokenCount = tokenCount;
  cycle.digitCount = digitCount;
  return error;
}

Error checkTokens(const TokenTable& table) {
  int expectingOperand = 1;
  int openBrackets = 0;
  for (int i = 0; i < slotCount; ++i) {
    switch (kindOf(table.slot[i][0])) {
      case CharKind::end:
      case CharKind::other:
        i = slotCount;  // the empty slot after the tokens ends them
        break;
      case CharKind::digit:
        if (expectingOperand == 0) {
          return Error::missingOperator;
        }
        expectingOperand = 0;
        break;
      case CharKind::openBracket:
        if (expectingOperand == 0) {
          return Error::missingOperator;
        }
        ++openBrackets;
        break;
      case CharKind::closeBracket:
        if (expectingOperand == 1) {
          return Error::missingOperand;
        }
        if (openBrackets == 0) {
          return Error::unbalancedBrackets;
        }
        --openBrackets;
        break;
      case CharKind::operation:
        if (expectingOperand == 1) {
          return Error::missingOperand;
        }
        expectingOperand = 1;
        break;
    }
  }
  if (expectingOperand == 1) {
    return Error::missingOperand;
  }
  return openBrackets == 0 ? Error::none : Error::unbalancedBrackets;
}

}  // namespace calculator
