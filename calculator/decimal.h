#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace calculator {

// Every answer ends with a value in decimal, and on random input how many
// digits it has is a guess at every test that asks: so the length is
// looked up and the digits are always made ten, with no test on the value.

// "00" to "99", each pair of digits at twice its value.
inline constexpr std::array<char, 200> digitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t k = 0; k < 100; ++k) {
    pairs[2 * k] = static_cast<char>('0' + k / 10);
    pairs[2 * k + 1] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

inline constexpr std::array<std::uint32_t, 10> powersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The count of decimal digits of `magnitude`, 1 for 0. Each bit of its
// width is 1233/4096 of a digit (just below log10(2)), so the width gives
// the count or one more, and one comparison with a power of ten decides.
inline constexpr int decimalLength(std::uint32_t magnitude) {
  const std::uint32_t nonZero = magnitude | 1U;
  const auto guess = static_cast<std::size_t>(std::bit_width(nonZero) * 1233 >> 12);
  return static_cast<int>(guess) + 1 - (nonZero < powersOfTen[guess] ? 1 : 0);
}
static_assert(decimalLength(0) == 1 && decimalLength(9) == 1 && decimalLength(10) == 2 &&
              decimalLength(1023) == 4 && decimalLength(999999999) == 9 &&
              decimalLength(1000000000) == 10 && decimalLength(4294967295U) == 10);

// The eight decimal digits of `value`, below 10^8, leading zeros and all,
// as eight bytes of text in the order they lie in memory. Made in lanes of
// one word rather than digit by digit: the halves of four digits in lanes
// of 32 bits, then pairs in 16, then digits in 8; each multiplier divides
// exactly over its lane's values (10486 / 2^20 as 1 / 100 below 10^4,
// 103 / 2^10 as 1 / 10 below 100), and no lane's product reaches the next.
inline constexpr std::uint64_t eightDigits(std::uint32_t value) {
  const std::uint64_t halves = value / 10000 | std::uint64_t{value % 10000} << 32;
  const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007FU;
  const std::uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
  const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000FU;
  return (tens | (pairs - tens * 10) << 8) + 0x3030303030303030U;
}
// "12345678" and "00000009", read as words in memory order.
static_assert(eightDigits(12345678) == 0x3837363534333231U &&
              eightDigits(9) == 0x3930303030303030U &&
              eightDigits(99999999) == 0x3939393939393939U);

// `word` as it lies in memory on a little-endian machine, whatever this
// one is, so that eightDigits' first digit is the first byte copied.
inline constexpr std::uint64_t inMemoryOrder(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    return word;
  } else {
    std::uint64_t swapped = 0;
    for (int k = 0; k < 8; ++k) {
      swapped = swapped << 8 | (word >> (8 * k) & 0xFF);
    }
    return swapped;
  }
}
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a machine of one byte order or the other");

// Room that writeDecimal asks for at `to`: a sign and ten digits, which it
// copies as one block of ten after the sign whatever the length.
inline constexpr std::size_t decimalRoom = 11;

// Writes `value` in signed decimal at `to`, which has decimalRoom bytes,
// and returns the length of the text; the bytes after it up to the room's
// end are left undefined. The text is what std::to_chars writes.
inline std::size_t writeDecimal(char* to, std::int32_t value) {
  const auto sign = static_cast<std::size_t>(value < 0 ? 1 : 0);
  // In unsigned arithmetic, so that the smallest value has a magnitude.
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  const std::uint32_t magnitude = sign == 1 ? 0U - bits : bits;
  const auto length = static_cast<std::size_t>(decimalLength(magnitude));
  // Ten digits with leading zeros and ten more bytes, so that the ten from
  // the first digit that counts are all there.
  const std::uint32_t top = magnitude / 100000000;  // at most 42
  const std::uint64_t low = inMemoryOrder(eightDigits(magnitude - top * 100000000));
  char digits[20];
  std::memcpy(digits, &digitPairs[2 * top], 2);
  std::memcpy(digits + 2, &low, 8);
  std::memset(digits + 10, 0, 10);
  to[0] = '-';  // overwritten by the first digit where there is no sign
  std::memcpy(to + sign, digits + 10 - length, 10);
  return sign + length;
}

}  // namespace calculator
