#include "calculator/tokenizer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "calculator/number_block.h"
#include "calculator/watch.h"
#include "calculator/working_stack.h"

namespace calculator {

namespace {

// A number's digits and the NUL after them fit in its slot.
static_assert(longestNumber < slotSize);

TokenAction actionOfKind(CharKind kind) {
  return kind == CharKind::operation ? TokenAction::operation : TokenAction::bracket;
}

// Notes, when the stages are watched, the column of the token in `slot`
// in the cycle's column table.
template <class W>
void noteColumn(std::ptrdiff_t slot, std::int32_t column) {
  if constexpr (W::traced) {
    if (slot >= 0 && slot < slotCount) {
      cycle.tokenColumns[slot] = column;
    }
  }
}

// Where the tokenizer stands in the word and the table.
struct Laying {
  const char* at;
  TokenSlot* slot;  // where the next token goes
};

// A block of a number's digits, and the NUL after them, fits in its slot,
// and a word's eight bytes from any of its bytes lie in the room behind it.
static_assert(sizeof(NumberBlock) < slotSize && sizeof(NumberBlock) == 1 + readPastEnd);

// Lays the number that starts at `laying.at` whole into its slot, which was
// zeroed, so its digits are followed by a NUL already; the non-digit after
// it ends it. A number of up to four digits is found, stored and valued as
// one block; a longer one goes a byte at a time. Reads up to readPastEnd
// bytes past the word's NUL. Returns numberTooLong at a 10th digit, which
// is not stored.
template <class W>
Error layNumber(Laying& laying, const TokenTable& table, const char* start, TokenCheck& check,
                W& watch) {
  const char* const at = laying.at;
  char* const digits = *laying.slot;
  const NumberBlock block = loadBlock(at);
  const NumberBlock ends = shortNumberEnds(block);
  std::ptrdiff_t length = 0;
  std::uint32_t value = 0;  // nine digits at most: below 10^9, which 32 bits hold
  if (ends != 0) {
    length = leadingDigits(ends);
    assert(length >= 1);  // the caller found a digit at `at`
    const ShortNumber number = shortNumber(block, ends);
    storeBlock(digits, number.text);
    value = number.value;
  } else {
    do {
      digits[length] = at[length];
      value = value * 10 + static_cast<std::uint32_t>(at[length] - '0');
      ++length;
    } while (length < longestNumber && isDigitChar(at[length]) == 1);
    if (isDigitChar(at[length]) == 1) {
      laying.at += length;
      watch.broke(Error::numberTooLong, static_cast<std::int32_t>(laying.at - start));
      return Error::numberTooLong;
    }
  }
  laying.at += length;
  // The cycle's table, as valueBytes asserts.
  setValue(SlotsOf::tokens, laying.slot, static_cast<std::int32_t>(value));
  checkToken(check, CharKind::digit);
  const auto column = static_cast<std::int32_t>(at - start);
  noteColumn<W>(laying.slot - table.slot, column);
  watch.laid(static_cast<std::int32_t>(laying.slot - table.slot), column, TokenAction::number,
             {digits, static_cast<std::size_t>(length)});
  watch.checked(check.error, column);
  return Error::none;
}

// Lays the operator or bracket at `laying.at`, of `kind`, into its slot,
// which was zeroed, so its NUL is there already.
template <class W>
void layOperator(Laying& laying, const TokenTable& table, CharKind kind, std::int32_t column,
                 TokenCheck& check, W& watch) {
  (*laying.slot)[0] = *laying.at;
  checkToken(check, kind);
  noteColumn<W>(laying.slot - table.slot, column);
  watch.laid(static_cast<std::int32_t>(laying.slot++ - table.slot), column, actionOfKind(kind),
             {laying.at++, 1});
  watch.checked(check.error, column);
}

// tokenize, with each token taken into `check` as it is laid, so that a word
// is read once for both. The positions are in a local while the loop runs:
// every byte stored into the table could otherwise alias them.
template <class W>
Error layTokens(TokenTable& table, std::string_view expression, TokenCheck& check, W& watch) {
  const char* const start = expression.data();
  const char* const end = start + expression.size();
  // A NUL ends the word in memory, so a run of digits ends at a non-digit
  // without a test for the word's end.
  assert(*end == '\0');
  TokenSlot* const slotsEnd = table.slot + slotCount;
  Laying laying{start, table.slot};
  std::int32_t digitCount = 0;
  Error error = Error::none;
  while (laying.at != end) {
    CharKind kind = kindOf(*laying.at);
    if (kind == CharKind::digit) {
      const char* const number = laying.at;
      error = laying.slot == slotsEnd ? Error::expressionTooLong
                                      : layNumber(laying, table, start, check, watch);
      if (error != Error::none) {
        break;
      }
      if (laying.at == end) {
        digitCount = static_cast<std::int32_t>(laying.at - number);
        break;  // a number still open at the end: tokenCount stays on its slot
      }
      ++laying.slot;
      kind = kindOf(*laying.at);  // the non-digit after the number, taken on at once
    }
    const auto column = static_cast<std::int32_t>(laying.at - start);
    if (kind < CharKind::digit) {
      watch.dropped(column, laying.at++);
      continue;
    }
    if (laying.slot == slotsEnd) {
      error = Error::expressionTooLong;  // a token would start past the last slot
      break;
    }
    layOperator(laying, table, kind, column, check, watch);
  }
  // The later stages read slot tokenCount, which must exist.
  if (error == Error::none && digitCount == 0 && laying.slot == slotsEnd) {
    error = Error::expressionTooLong;
  }
  if (error == Error::expressionTooLong) {
    watch.broke(error, static_cast<std::int32_t>(laying.at - start));
  }
  cycle.tokenCount = static_cast<std::int32_t>(laying.slot - table.slot);
  cycle.digitCount = digitCount;
  return error;
}

// The fault reported is the first in reading order: a rule of the check
// broken at a token before the one where the tokenizer stopped comes first.
template <class W>
Error layAndCheck(TokenTable& table, std::string_view expression, W& watch) {
  TokenCheck check;
  Error error = layTokens(table, expression, check, watch);
  if (error != Error::none && check.error != Error::none) {
    return check.error;
  }
  return error != Error::none ? error : checkVerdict(check);
}

}  // namespace

Error tokenize(TokenTable& table, std::string_view expression) {
  TokenCheck check;
  NoWatch none;
  // A text from outside the cycle may end where its memory does: it is
  // read from a copy with the room behind its NUL that the cycle's has.
  std::string copy(expression);
  copy.append(readPastEnd, '\0');
  return layTokens(table, {copy.data(), expression.size()}, check, none);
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

namespace {

// The watched reading in a function of its own, so that the answer's is
// laid out as if there were none.
[[gnu::noinline]] Error layWatched(TokenTable& table, std::string_view expression, Watch& watch) {
  return layAndCheck(table, expression, watch);
}

}  // namespace

Error tokenizeAndCheck(TokenTable& table, std::string_view expression, Watch* watch) {
  // The word lies in the cycle's expression, with the room behind its NUL
  // that a number's block may read.
  assert(expression.data() >= cycle.expression &&
         expression.data() + expression.size() + 1 + readPastEnd <=
             cycle.expression + sizeof cycle.expression);
  if (watch == nullptr) {
    NoWatch none;
    return layAndCheck(table, expression, none);
  }
  Error error = layWatched(table, expression, *watch);
  if (error != Error::none) {
    watch->refuse(error);
  }
  return error;
}

}  // namespace calculator
