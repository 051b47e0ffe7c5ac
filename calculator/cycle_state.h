#pragma once

#include <cstdint>

namespace calculator {

inline constexpr int slotSize = 10;  // a token of at most 9 characters and its NUL
inline constexpr int slotCount = 50;
inline constexpr int longestNumber = slotSize - 1;
inline constexpr int longestExpression = 4096;

// 50 slots of 10 bytes, each a NUL-terminated token; a slot never written
// reads as the empty string.
using TokenSlot = char[slotSize];
struct TokenTable {
  TokenSlot slot[slotCount];
};

// The postfix form lies in a table of the same shape.
using PostfixTable = TokenTable;

// Everything one cycle works on. It exists once and resetCycle starts it
// afresh, so nothing of one expression reaches the next.
struct CycleState {
  // The word read, up to its limit, and room for the NUL the tokenizer
  // expects after it.
  char expression[longestExpression + 1];
  std::int32_t expressionLength;
  int expressionOverlong;    // 1 when the word was longer than the buffer
  std::uint64_t wordLength;  // the whole word's length, kept or not
  TokenTable tokenTable;
  PostfixTable postfixTable;
  std::int32_t tokenCount;    // slot of the next token, see tokenize
  std::int32_t digitCount;    // digits already in the open number slot
  std::int32_t postfixCount;  // postfix slots written
  // The column table beside the slots: the column in the word (0 for its
  // first byte) of each token and of each postfix token. Only the traced
  // stages write it, and only the trace reads it; it comes last so that the
  // answer's fields keep their places.
  std::int32_t tokenColumns[slotCount];
  std::int32_t postfixColumns[slotCount];
};

extern CycleState cycle;

// Zeroes the tables, counters and expression and empties the working stack.
void resetCycle();

}  // namespace calculator
