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

// tokenize, and when `check` is given, each token into the check as it is
// laid, so that a word is read once for both.
Error layTokens(TokenTable& table, std::string_view expression, TokenCheck* check) {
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
      if (check != nullptr) {
        checkToken(*check, CharKind::digit);
      }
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
      if (check != nullptr) {
        checkToken(*check, kindOf(c));
      }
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

}  // namespace

Error tokenize(TokenTable& table, std::string_view expression) {
  return layTokens(table, expression, nullptr);
}

void checkToken(TokenCheck& check, CharKind kind) {
  if (check.error != Error::none) {
    return;
  }
  switch (kind) {
    case CharKind::digit:
    case CharKind::openBracket:
      if (check.expectingOperand == 0) {
        check.error = Error::missingOperator;
      } else if (kind == CharKind::digit) {
        check.expectingOperand = 0;
      } else {
        ++check.openBrackets;
      }
      break;
    case CharKind::closeBracket:
      if (check.expectingOperand == 1) {
        check.error = Error::missingOperand;
      } else if (check.openBrackets == 0) {
        check.error = Error::unbalancedBrackets;
      } else {
        --check.openBrackets;
      }
      break;
    case CharKind::operation:
      if (check.expectingOperand == 1) {
        check.error = Error::missingOperand;
      }
      check.expectingOperand = 1;
      break;
    case CharKind::end:
    case CharKind::other:
      break;
  }
}

Error checkVerdict(const TokenCheck& check) {
  if (check.error != Error::none) {
    return check.error;
  }
  if (check.expectingOperand == 1) {
    return Error::missingOperand;
  }
  return check.openBrackets == 0 ? Error::none : Error::unbalancedBrackets;
}

Error checkTokens(const TokenTable& table) {
  TokenCheck check;
  for (int i = 0; i < slotCount && kindOf(table.slot[i][0]) != CharKind::end; ++i) {
    checkToken(check, kindOf(table.slot[i][0]));
  }
  return checkVerdict(check);
}

Error tokenizeAndCheck(TokenTable& table, std::string_view expression) {
  TokenCheck check;
  Error error = layTokens(table, expression, &check);
  return error != Error::none ? error : checkVerdict(check);
}

}  // namespace calculator
