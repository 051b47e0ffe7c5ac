#pragma once

#include <array>
#include <cstddef>

namespace converter {

// One operator of infix text: its character and its level. A higher level
// binds tighter. Every operator is binary: the scan of infix text groups
// equal levels to the left (it pops an equal level), the mirrored scan of
// reversed text to the right of the reversed text, which is the left of
// the original. The rebuilds take every character that is not an operand
// for an operator, so they need no row.
struct OperatorRow {
  char character;
  signed char level;
};

// Every operator, once. Adding one is a row here (and its tests).
inline constexpr OperatorRow operatorRows[] = {
    {'^', 3}, {'*', 2}, {'/', 2}, {'%', 2}, {'+', 1}, {'-', 1},
};

// The row of each byte, or -1.
inline constexpr std::array<signed char, 256> operatorIndex = [] {
  std::array<signed char, 256> index{};
  index.fill(-1);
  for (std::size_t k = 0; k < std::size(operatorRows); ++k) {
    index[static_cast<unsigned char>(operatorRows[k].character)] = static_cast<signed char>(k);
  }
  return index;
}();

// The row of `c`, or nullptr when it is no operator.
inline constexpr const OperatorRow* operatorRow(char c) {
  int k = operatorIndex[static_cast<unsigned char>(c)];
  return k < 0 ? nullptr : &operatorRows[k];
}

}  // namespace converter
