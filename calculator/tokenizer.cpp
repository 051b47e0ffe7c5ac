#include "calculator/tokenizer.h"

#include <cstring>

#include "calculator/working_stack.h"

namespace calculator {

namespace {

// Records the first rule of the check broken; what the check comes to after
// it no longer matters, so the tokens after it need not skip the check.
void noteBroken(TokenCheck& check, Error error) {
  if (check.error == Error::none) {
    check.error = error;
  }
}

// tokenize, with each token taken into `check` as it is laid, so that a word
// is read once for both. Positions are in locals while the loop runs: every
// byte stored into the table could otherwise alias them and force a reload.
// A word of fewer characters than the table has slots cannot fill it, as
// every token takes a character at least: then `mayFill` is false and the
// room left is never asked. When `terminated` is true a NUL follows the
// word in memory: it ends a run of digits as any non-digit does, so the run
// needs no test for the word's end.
template <bool mayFill, bool terminated>
Error layTokens(TokenTable& table, std::string_view expression, TokenCheck& check) {
  const char* at = expression.data();
  const char* const end = at + expression.size();
  TokenSlot* slot = table.slot;  // where the next token goes
  TokenSlot* const slotsEnd = table.slot + slotCount;
  std::int32_t digitCount = 0;
  Error error = Error::none;
  while (at != end) {
    char c = *at;
    if (isDigitChar(c) == 1) {
      // A number is taken whole; the non-digit after it closes it.
      if (mayFill && slot == slotsEnd) {
        error = Error::expressionTooLong;
        break;
      }
      // The slot was zeroed, so the digits are followed by a NUL already.
      // The digits go by their place in the run, which bounds the loop by
      // a constant the compiler unrolls.
      char* digit = *slot;
      const std::ptrdiff_t most =
          terminated || end - at >= longestNumber ? longestNumber : end - at;
      std::ptrdiff_t length = 1;
      digit[0] = c;
      for (; length < longestNumber && length != most; ++length) {
        c = at[length];
        if (isDigitChar(c) != 1) {
          break;
        }
        digit[length] = c;
      }
      at += length;
      if (length == most && at != end) {
        c = *at;
        if (isDigitChar(c) == 1) {
          error = Error::numberTooLong;  // a 10th digit, which is not stored
          break;
        }
      }
      if (at == end) {
        // Still open at the end: tokenCount stays on the number's slot.
        checkToken(check, CharKind::digit);
        digitCount = static_cast<std::int32_t>(length);
        break;
      }
      checkToken(check, CharKind::digit);
      ++slot;
      // c is the non-digit after the number, taken on here at once.
    }
    CharKind kind = kindOf(c);
    if (kind >= CharKind::openBracket) {
      if (mayFill && slot == slotsEnd) {
        error = Error::expressionTooLong;
        break;
      }
      (*slot)[0] = c;  // its NUL is there already: the slot was zeroed
      ++slot;
      // An operation, the commonest, is told apart by one test.
      if (kind == CharKind::operation) {
        checkToken(check, CharKind::operation);
      } else {
        checkToken(check, kind);
      }
    }
    ++at;
  }
  // The later stages read slot tokenCount, which must exist.
  if (mayFill && error == Error::none && digitCount == 0 && slot == slotsEnd) {
    error = Error::expressionTooLong;
  }
  cycle.tokenCount = static_cast<std::int32_t>(slot - table.slot);
  cycle.digitCount = digitCount;
  return error;
}

// Long words are rare: their walk is kept apart, out of the way of the short.
[[gnu::noinline]] Error layLongWordTokens(TokenTable& table, std::string_view expression,
                                          TokenCheck& check) {
  return layTokens<true, false>(table, expression, check);
}

template <bool terminated>
Error layAllTokens(TokenTable& table, std::string_view expression, TokenCheck& check) {
  if (expression.size() < static_cast<std::size_t>(slotCount)) {
    return layTokens<false, terminated>(table, expression, check);
  }
  return layLongWordTokens(table, expression, check);
}

}  // namespace

Error tokenize(TokenTable& table, std::string_view expression) {
  TokenCheck check;
  return layAllTokens<false>(table, expression, check);
}

void checkToken(TokenCheck& check, CharKind kind) {
  switch (kind) {
    case CharKind::digit:
      if (check.expectingOperand == 0) {
        noteBroken(check, Error::missingOperator);
      }
      check.expectingOperand = 0;
      break;
    case CharKind::openBracket:
      if (check.expectingOperand == 0) {
        noteBroken(check, Error::missingOperator);
      }
      ++check.openBrackets;
      break;
    case CharKind::closeBracket:
      if (check.expectingOperand == 1) {
        noteBroken(check, Error::missingOperand);
      } else if (check.openBrackets == 0) {
        noteBroken(check, Error::unbalancedBrackets);
      } else {
        --check.openBrackets;
      }
      break;
    case CharKind::operation:
      if (check.expectingOperand == 1) {
        noteBroken(check, Error::missingOperand);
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
  Error error = layAllTokens<false>(table, expression, check);
  return error != Error::none ? error : checkVerdict(check);
}

Error tokenizeTerminatedAndCheck(TokenTable& table, std::string_view expression) {
  TokenCheck check;
  Error error = layAllTokens<true>(table, expression, check);
  return error != Error::none ? error : checkVerdict(check);
}

}  // namespace calculator
