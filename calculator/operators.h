#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "calculator/edition.h"

namespace calculator {

// What an operator makes of its left and right values.
enum class Action : unsigned char {
  add,
  subtract,
  multiply,
  divide,     // truncated toward zero
  remainder,  // of the truncated quotient
  power,      // the low 32 bits of the exact power
  keepLeft,   // the left value
};

// One operator of the calculator, and everything about it. A rank is the
// operator's level in that edition: a higher level binds tighter, equal
// levels group to the left, and 0 is unranked: such an operator, met in
// the input, pops every stacked one down to the nearest "(", and, stacked,
// is popped by every operator that comes.
struct OperatorRow {
  char character;
  signed char fullRank;
  signed char basicRank;
  Action fullAction;
  Action basicAction;
};

// Every operator, once. Adding one is a row here (and its tests): the
// tokenizer, the conversion and the evaluation all read this table.
inline constexpr OperatorRow operatorRows[] = {
    {'+', 1, 1, Action::add, Action::add},
    {'-', 1, 1, Action::subtract, Action::subtract},
    {'*', 2, 2, Action::multiply, Action::multiply},
    {'/', 2, 2, Action::divide, Action::divide},
    {'%', 2, 0, Action::remainder, Action::power},
    {'^', 3, 0, Action::power, Action::power},
    {'~', 0, 0, Action::keepLeft, Action::keepLeft},
};

inline constexpr int operatorCount = static_cast<int>(std::size(operatorRows));

// The row of each byte, or -1: the stages look an operator up by its byte.
inline constexpr std::array<signed char, 256> operatorIndex = [] {
  std::array<signed char, 256> index{};
  index.fill(-1);
  for (int k = 0; k < operatorCount; ++k) {
    const OperatorRow& row = operatorRows[k];
    index[static_cast<unsigned char>(row.character)] = static_cast<signed char>(k);
  }
  return index;
}();

// The row of `c`, or nullptr when it is no operator.
inline constexpr const OperatorRow* operatorRow(char c) {
  int k = operatorIndex[static_cast<unsigned char>(c)];
  return k < 0 ? nullptr : &operatorRows[k];
}

// The rank and the action in the edition built.
inline constexpr int rankOf(const OperatorRow& row) {
  return basicEdition ? row.basicRank : row.fullRank;
}
inline constexpr Action actionOf(const OperatorRow& row) {
  return basicEdition ? row.basicAction : row.fullAction;
}

}  // namespace calculator
