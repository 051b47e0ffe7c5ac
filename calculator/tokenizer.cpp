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
  int numberOpen = 0;
  for (char c : expression) {
    if (isDigitChar(c) == 1) {
      if (numberOpen == 0 && cycle.tokenCount >= slotCount) {
        return Error::expressionTooLong;
      }
      if (cycle.digitCount >= longestNumber) {
        return Error::numberTooLong;
      }
      table.slot[cycle.tokenCount][cycle.digitCount] = c;
      ++cycle.digitCount;
      numberOpen = 1;
      continue;
    }
    if (numberOpen == 1) {
      // digitCount is at most 9 here, so the NUL still falls in the slot.
      table.slot[cycle.tokenCount][cycle.digitCount] = '\0';
      ++cycle.tokenCount;
      cycle.digitCount = 0;
      numberOpen = 0;
    }
    if (isOperatorChar(c) == 1) {
      if (cycle.tokenCount >= slotCount) {
        return Error::expressionTooLong;
      }
      table.slot[cycle.tokenCount][0] = c;
      table.slot[cycle.tokenCount][1] = '\0';
      ++cycle.tokenCount;
    }
  }
  // The later stages read slot tokenCount, which must exist.
  if (numberOpen == 0 && cycle.tokenCount >= slotCount) {
    return Error::expressionTooLong;
  }
  return Error::none;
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
