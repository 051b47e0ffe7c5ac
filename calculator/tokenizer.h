#pragma once

#include <array>
#include <string_view>

#include "calculator/cycle_state.h"
#include "calculator/errors.h"
#include "calculator/operators.h"

namespace calculator {

// What a character is to the calculator, looked up rather than worked out:
// every stage asks it of every token.
enum class CharKind : unsigned char {
  other,  // dropped by the tokenizer
  end,    // the NUL of an empty slot
  digit,
  openBracket,
  closeBracket,
  operation,  // a character of operatorRows
};

inline constexpr std::array<CharKind, 256> charKinds = [] {
  std::array<CharKind, 256> kinds{};
  kinds['\0'] = CharKind::end;
  for (char c = '0'; c <= '9'; ++c) {
    kinds[static_cast<unsigned char>(c)] = CharKind::digit;
  }
  kinds['('] = CharKind::openBracket;
  kinds[')'] = CharKind::closeBracket;
  for (const OperatorRow& row : operatorRows) {
    kinds[static_cast<unsigned char>(row.character)] = CharKind::operation;
  }
  return kinds;
}();

inline CharKind kindOf(char c) {
  return charKinds[static_cast<unsigned char>(c)];
}

// 1 for the characters that are operator tokens: the brackets and operatorRows
inline int isOperatorChar(char c) {
  return kindOf(c) >= CharKind::openBracket ? 1 : 0;
}

// Splits `expression`, any text, into number and operator tokens in
// `table` (zeroed by resetCycle) and sets cycle.tokenCount and cycle.digitCount. Other
// characters close an open number and are dropped. A number still open at
// the end is not closed: tokenCount is then the index of its slot, and
// otherwise the index of the empty slot after the last token.
// Returns numberTooLong at a 10th digit and expressionTooLong where a token
// would start past the last slot, or no slot is left empty after a word that
// ends in a non-digit; nothing is ever written outside the table. `table`
// is the cycle's token table: each number's value goes beside its slot.
Error tokenize(TokenTable& table, std::string_view expression);

// Checks that the tokens form one expression: operands and operators
// alternate, starting and ending with an operand, and every bracket is
// closed. Returns the first rule broken, reading left to right.
Error checkTokens(const TokenTable& table);

class Watch;

// tokenize and checkTokens in one reading of the word: the tokenizer's
// error if it has one, else the check's. `expression` is the cycle's, with
// its NUL after it and the room behind that (readPastEnd), which the
// tokenizer may read. `watch`, when given, is told of every token and of
// the fault.
Error tokenizeAndCheck(TokenTable& table, std::string_view expression, Watch* watch = nullptr);

// How far the check has come over the tokens so far.
struct TokenCheck {
  int expectingOperand = 1;
  int openBrackets = 0;
  Error error = Error::none;  // the first rule broken
};

// Records the first rule of the check broken; what the check comes to after
// it no longer matters, so the tokens after it need not skip the check.
inline void noteBroken(TokenCheck& check, Error error) {
  if (check.error == Error::none) {
    check.error = error;
  }
}

// Takes the next token, of kind `kind`, into the check. An operand or an
// opening bracket may come only where an operand is due, an operator or a
// closing bracket only where none is; a closing bracket needs an open one.
// Other bytes and the end take no part.
inline void checkToken(TokenCheck& check, CharKind kind) {
  const int due = check.expectingOperand;
  if (kind == CharKind::operation) {
    if (due == 1) {
      noteBroken(check, Error::missingOperand);
    }
    check.expectingOperand = 1;
  } else if (kind == CharKind::digit || kind == CharKind::openBracket) {
    if (due == 0) {
      noteBroken(check, Error::missingOperator);
    }
    if (kind == CharKind::digit) {
      check.expectingOperand = 0;
    } else {
      ++check.openBrackets;
    }
  } else if (kind == CharKind::closeBracket) {
    if (due == 1) {
      noteBroken(check, Error::missingOperand);
    } else if (check.openBrackets == 0) {
      noteBroken(check, Error::unbalancedBrackets);
    } else {
      --check.openBrackets;
    }
  }
}

// The check's verdict once the tokens have ended.
Error checkVerdict(const TokenCheck& check);

}  // namespace calculator
