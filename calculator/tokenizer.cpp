#include "calculator/tokenizer.h"

#include "calculator/working_stack.h"

namespace calculator {

int isOperatorChar(char c) {
  switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '(':
    case ')':
    case '^':
    case '~':
    case '%':
      return 1;
    default:
      return 0;
  }
}

Error tokenize(TokenTable& table, std::string_view expression) {
  // Counters in locals while the loop runs: every byte stored into the
  // table could otherwise alias them and force a reload.
  std::int32_t tokenCount = 0;
  std::int32_t digitCount = 0;
  int numberOpen = 0;
  Error error = Error::none;
  for (char c : expression) {
    if (isDigitChar(c) == 1) {
      if (numberOpen == 0 && tokenCount >= slotCount) {
        error = Error::expressionTooLong;
        break;
      }
      if (digitCount >= longestNumber) {
        error = Error::numberTooLong;
        break;
      }
      table.slot[tokenCount][digitCount] = c;
      ++digitCount;
      numberOpen = 1;
      continue;
    }
    if (numberOpen == 1) {
      // digitCount is at most 9 here, so the NUL still falls in the slot.
      table.slot[tokenCount][digitCount] = '\0';
      ++tokenCount;
      digitCount = 0;
      numberOpen = 0;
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
  }
  // The later stages read slot tokenCount, which must exist.
  if (error == Error::none && numberOpen == 0 && tokenCount >= slotCount) {
    error = Error::expressionTooLong;
  }
  cycle.tokenCount = tokenCount;
  cycle.digitCount = digitCount;
  return error;
}

Error checkTokens(const TokenTable& table) {
  int expectingOperand = 1;
  int openBrackets = 0;
  for (int i = 0; i < slotCount && table.slot[i][0] != '\0'; ++i) {
    char c = table.slot[i][0];
    if (expectingOperand == 1) {
      if (isDigitChar(c) == 1) {
        expectingOperand = 0;
      } else if (c == '(') {
        ++openBrackets;
      } else {
        return Error::missingOperand;
      }
    } else if (c == ')') {
      if (openBrackets == 0) {
        return Error::unbalancedBrackets;
      }
      --openBrackets;
    } else if (isDigitChar(c) == 1 || c == '(') {
      return Error::missingOperator;
    } else {
      expectingOperand = 1;
    }
  }
  if (expectingOperand == 1) {
    return Error::missingOperand;
  }
  return openBrackets == 0 ? Error::none : Error::unbalancedBrackets;
}

}  // namespace calculator
