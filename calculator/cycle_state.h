#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calculator/working_stack.h"

namespace calculator {

inline constexpr int slotSize = 10;  // a token of at most 9 characters and its NUL
inline constexpr int slotCount = 50;
inline constexpr int longestNumber = slotSize - 1;
inline constexpr int longestExpression = 4096;
// How many bytes past a word's NUL the tokenizer may read: it takes a
// number's digits eight bytes at a time, from any byte of the word.
inline constexpr int readPastEnd = 7;

// 50 slots of 10 bytes, each a NUL-terminated token; a slot never written
// reads as the empty string.
using TokenSlot = char[slotSize];
struct TokenTable {
  TokenSlot slot[slotCount];
};

// The postfix form lies in a table of the same shape.
using PostfixTable = TokenTable;

// The value table beside a table of slots: the value of each number slot,
// as the atol rule reads its digits, in four bytes at the same byte offset
// from the table's start as the slot itself (see valueBytes).
struct ValueTable {
  unsigned char bytes[sizeof(TokenTable)];
};
static_assert(sizeof(std::int32_t) <= slotSize, "each value fits beside its slot");

// Everything one cycle works on. It exists once and resetCycle starts it
// afresh, so nothing of one expression reaches the next.
struct CycleState {
  // The word read, up to its limit, and room for the NUL the tokenizer
  // expects after it and for the bytes it may read past that.
  char expression[longestExpression + 1 + readPastEnd];
  std::int32_t expressionLength;
  int expressionOverlong;    // 1 when the word was longer than the buffer
  std::uint64_t wordLength;  // the whole word's length, kept or not
  TokenTable tokenTable;
  PostfixTable postfixTable;
  std::int32_t tokenCount;    // slot of the next token, see tokenize
  std::int32_t digitCount;    // digits already in the open number slot
  std::int32_t postfixCount;  // postfix slots written
  // The values of the number slots of both tables. The tokenizer works
  // each out as it lays the digits and the conversion carries it with them,
  // so the evaluation reads no digit again. Only a number slot's value is
  // read, and only in the cycle that wrote it, so nothing resets them.
  ValueTable tokenValues;
  ValueTable postfixValues;
  // The column table beside the slots: the column in the word (0 for its
  // first byte) of each token and of each postfix token. Only the traced
  // stages write it, and only the trace reads it; it comes last so that the
  // answer's fields keep their places.
  std::int32_t tokenColumns[slotCount];
  std::int32_t postfixColumns[slotCount];
};

extern CycleState cycle;

// Which of the cycle's tables a slot is in: the token table or the postfix
// table, each with its values beside it.
enum class SlotsOf : unsigned char { tokens, postfix };

// Where the value of the number in `slot`, a slot of the cycle's table
// `which`, lies: the slot's own address moved by the distance between that
// table and its values, a constant, so that a slot finds its value with no
// division by the slot's size. The move is made on the address as an
// integer, as it goes from one member of the cycle to another.
inline unsigned char* valueBytes(SlotsOf which, const TokenSlot* slot) {
  const bool tokens = which == SlotsOf::tokens;
  const std::size_t table =
      tokens ? offsetof(CycleState, tokenTable) : offsetof(CycleState, postfixTable);
  const std::size_t values =
      tokens ? offsetof(CycleState, tokenValues) : offsetof(CycleState, postfixValues);
  const auto at = reinterpret_cast<std::uintptr_t>(slot);
  [[maybe_unused]] const auto start = reinterpret_cast<std::uintptr_t>(&cycle) + table;
  assert(at >= start && at + sizeof(TokenSlot) <= start + sizeof(TokenTable));
  return reinterpret_cast<unsigned char*>(at + (values - table));
}

// The value of the number in `slot` of the cycle's table `which`.
inline void setValue(SlotsOf which, const TokenSlot* slot, std::int32_t value) {
  std::memcpy(valueBytes(which, slot), &value, sizeof value);
}
inline std::int32_t valueOf(SlotsOf which, const TokenSlot* slot) {
  std::int32_t value;
  std::memcpy(&value, valueBytes(which, slot), sizeof value);
  return value;
}

// Zeroes the first `slots` slots of `table`. A short expression is the
// common case, and for it stretches of constant length that cover its slots
// cost less than one of a length worked out at run time; two halves of 64
// or 80 bytes measured least (bench/measure-processes).
inline void zeroSlots(TokenTable& table, std::int32_t slots) {
  constexpr std::size_t shortHalf = 64;
  constexpr std::size_t longHalf = 8 * slotSize;
  static_assert(2 * shortHalf >= 12 * slotSize && 2 * longHalf >= 16 * slotSize);
  static_assert(2 * longHalf <= sizeof(TokenTable));
  char* bytes = reinterpret_cast<char*>(&table);
  if (slots <= 12) {
    std::memset(bytes, 0, shortHalf);
    std::memset(bytes + shortHalf, 0, shortHalf);
  } else if (slots <= 16) {
    std::memset(bytes, 0, longHalf);
    std::memset(bytes + longHalf, 0, longHalf);
  } else {
    std::size_t written = static_cast<std::size_t>(std::min(slots, slotCount)) * slotSize;
    std::memset(bytes, 0, written);
  }
}

// Zeroes the tables, counters and expression and empties the working stack.
// Every word starts with it: a function of its own marked hot, so that it
// is built for speed wherever the loop over words lies, even inside the
// program's start, which runs once.
[[gnu::hot, gnu::noinline]] inline void resetCycle() {
  clearStack();
  // Every byte of both tables must read 0 again. Only the slots up to the
  // counters can have been written since they last did, so only those need
  // zeroing: a whole table costs more than a short expression's answer.
  // The expression needs no zeroing: only its first expressionLength bytes count.
  std::int32_t written = std::max(cycle.tokenCount, cycle.postfixCount) + 1;
  zeroSlots(cycle.tokenTable, written);
  zeroSlots(cycle.postfixTable, written);
  cycle.expressionLength = 0;
  cycle.expressionOverlong = 0;
  cycle.wordLength = 0;
  cycle.tokenCount = 0;
  cycle.digitCount = 0;
  cycle.postfixCount = 0;
}

}  // namespace calculator
