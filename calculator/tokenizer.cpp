#include "calculator/tokenizer.h"

#include <algorithm>
#include <cstring>

#include "calculator/watch.h"
#include "calculator/working_stack.h"

namespace calculator {

namespace {

// A number's digits and the NUL after them fit in its slot.
static_assert(longestNumber < slotSize);

// Records the first rule of the check broken; what the check comes to after
// it no longer matters, so the tokens after it need not skip the check.
void noteBroken(TokenCheck& check, Error error) {
  if (check.error == Error::none) {
    check.error = error;
  }
}

// Copies the run of digits at `at`, of at most longestNumber, into `slot`,
// which was zeroed, so the digits are followed by a NUL; returns its length.
std::ptrdiff_t layDigits(char* slot, const char* at, const char* end) {
  const std::ptrdiff_t most = std::min<std::ptrdiff_t>(end - at, longestNumber);
  std::ptrdiff_t length = 0;
  while (length < most && isDigitChar(at[length]) == 1) {
    slot[length] = at[length];
    ++length;
  }
  return length;
}

TokenAction actionOfKind(CharKind kind) {
  return kind == CharKind::operation ? TokenAction::operation : TokenAction::bracket;
}

// tokenize, with each token taken into `check` as it is laid, so that a word
// is read once for both. Positions are in locals while the loop runs: every
// byte stored into the table could otherwise alias them.
template <class W>
Error layTokens(TokenTable& table, std::string_view expression, TokenCheck& check, W& watch) {
  const char* const start = expression.data();
  const char* const end = start + expression.size();
  TokenSlot* slot = table.slot;  // where the next token goes
  TokenSlot* const slotsEnd = table.slot + slotCount;
  std::int32_t digitCount = 0;
  Error error = Error::none;
  for (const char* at = start; at != end && error == Error::none;) {
    const char c = *at;
    const auto column = static_cast<std::int32_t>(at - start);
    const CharKind kind = kindOf(c);
    if (kind < CharKind::digit) {
      watch.dropped(column, at++);
      continue;
    }
    if (slot == slotsEnd) {
      error = Error::expressionTooLong;  // a token would start past the last slot
      watch.broke(error, column);
      break;
    }
    const auto index = static_cast<std::int32_t>(slot - table.slot);
    if (kind != CharKind::digit) {
      (*slot++)[0] = c;  // its NUL is there already: the slot was zeroed
      checkToken(check, kind);
      watch.laid(index, column, actionOfKind(kind), {at++, 1});
      watch.checked(check.error, column);
      continue;
    }
    const std::ptrdiff_t length = layDigits(*slot, at, end);
    at += length;
    if (at != end && isDigitChar(*at) == 1) {
      error = Error::numberTooLong;  // a 10th digit, which is not stored
      watch.broke(error, static_cast<std::int32_t>(at - start));
      break;
    }
    checkToken(check, CharKind::digit);
    watch.laid(index, column, TokenAction::number, {*slot, static_cast<std::size_t>(length)});
    watch.checked(check.error, column);
    if (at == end) {
      digitCount = static_cast<std::int32_t>(length);  // still open: tokenCount stays on it
      break;
    }
    ++slot;
  }
  // The later stages read slot tokenCount, which must exist.
  if (error == Error::none && digitCount == 0 && slot == slotsEnd) {
    error = Error::expressionTooLong;
    watch.broke(error, static_cast<std::int32_t>(expression.size()));
  }
  cycle.tokenCount = static_cast<std::int32_t>(slot - table.slot);
  cycle.digitCount = digitCount;
  return error;
}

template <class W>
Error layAndCheck(TokenTable& table, std::string_view expression, W& watch) {
  TokenCheck check;
  Error error = layTokens(table, expression, check, watch);
  return error != Error::none ? error : checkVerdict(check);
}

}  // namespace

Error tokenize(TokenTable& table, std::string_view expression) {
  TokenCheck check;
  NoWatch none;
  return layTokens(table, expression, check, none);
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

Error tokenizeAndCheck(TokenTable& table, std::string_view expression, Watch* watch) {
  if (watch == nullptr) {
    NoWatch none;
    return layAndCheck(table, expression, none);
  }
  Error error = layAndCheck(table, expression, *watch);
  if (error != Error::none) {
    watch->refuse(error);
  }
  return error;
}

}  // namespace calculator
