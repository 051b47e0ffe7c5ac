#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calculator/decimal.h"

namespace calculator {

// A number's digits are read eight bytes at a time. On random input a loop
// that stops at a number's last digit guesses wrong at nearly every number;
// a word of eight bytes tells where the digits end, and what they are worth,
// with no test on any byte. A block holds the text's first byte lowest,
// whatever the machine's byte order.
using NumberBlock = std::uint64_t;

inline constexpr NumberBlock everyByte = 0x0101010101010101U;

// The eight bytes at `from`, all of which must be readable.
inline NumberBlock loadBlock(const char* from) {
  NumberBlock block;
  std::memcpy(&block, from, sizeof block);
  return inMemoryOrder(block);
}

// Stores the block's eight bytes at `to`, its first byte first.
inline void storeBlock(char* to, NumberBlock block) {
  const NumberBlock bytes = inMemoryOrder(block);
  std::memcpy(to, &bytes, sizeof bytes);
}

// The high bit of each of the block's first five bytes that is not one of
// "0" to "9", exact up to and including the first such byte; the bits above
// it may be wrong. Not zero exactly when the block starts with a number of
// up to four digits and the byte that ends it, as most numbers come.
// Turned by an exclusive or, a digit is a byte of at most 9, which adding
// 0x76 leaves below 0x80, and every other byte has its high bit already or
// gets it from that sum. Only a byte of 0x8A or more carries out of the sum,
// and the carry reaches only the bytes above it.
inline constexpr NumberBlock shortNumberEnds(NumberBlock block) {
  const NumberBlock turned = block ^ (0x30 * everyByte);
  return (turned | (turned + 0x76 * everyByte)) & 0x8080808080U;
}

// How many of the block's bytes, from its first, are digits, for a block
// whose shortNumberEnds are `ends`, not zero: 0 to 4.
inline constexpr std::ptrdiff_t leadingDigits(NumberBlock ends) {
  return static_cast<std::ptrdiff_t>(static_cast<unsigned>(std::countr_zero(ends)) / 8);
}

// A number of one to four digits, taken from the block that it starts.
struct ShortNumber {
  std::uint32_t text;   // its digits, first byte lowest, and zeros after them
  std::uint32_t value;  // what the digits are worth
};

// The number of one to four digits that starts the block, whose
// shortNumberEnds are `ends`, not zero. Shifted up by 32 less 8 bits a digit
// (the lowest set bit of `ends` is 8 bits a digit and 7, so 7 less it, in
// the five bits that a shift of 32 bits takes), the number has its last
// digit in the top byte and zeros before its first, and shifted back its
// digits alone are left where they were. Then neighbouring digits and pairs
// are joined, each step adding the more significant one times its power of
// ten, with no product reaching the next lane: 99 fits a byte's lane,
// 9,999 a lane of 16 bits.
inline constexpr ShortNumber shortNumber(NumberBlock block, NumberBlock ends) {
  const unsigned shift = (7U - static_cast<unsigned>(std::countr_zero(ends))) & 31U;
  const std::uint32_t raised = static_cast<std::uint32_t>(block) << shift;
  std::uint32_t lanes = raised & 0x0F0F0F0FU;
  lanes = (lanes * (10 * 256 + 1)) >> 8 & 0x00FF00FFU;
  return {raised >> shift, (lanes * (100 * 65536 + 1)) >> 16};
}

namespace numberBlockProof {

// The block of the first eight bytes of `text`, NULs after its end.
constexpr NumberBlock blockOf(const char* text) {
  NumberBlock block = 0;
  for (int k = 0; k < 8 && text[k] != '\0'; ++k) {
    block |= static_cast<NumberBlock>(static_cast<unsigned char>(text[k])) << (8 * k);
  }
  return block;
}

// The block's first `count` bytes, 0 to 7, all set.
constexpr NumberBlock lowBytes(int count) {
  return count == 0 ? 0 : ~NumberBlock{0} >> (64 - 8 * count);
}

// Every byte value at each of the first five places, after digits and with
// bytes after it that carry most (0xFF) or none: it ends the number to
// shortNumberEnds exactly when it is no digit, and shortNumber then keeps
// the digits before it, of which a number has one at least; five digits
// end no short number.
constexpr bool everyByteTold() {
  for (int c = 0; c < 256; ++c) {
    const bool digit = c >= '0' && c <= '9';
    for (int place = 0; place < 5; ++place) {
      const NumberBlock before = blockOf("98765432") & lowBytes(place);
      for (NumberBlock after : {NumberBlock{0}, ~NumberBlock{0}}) {
        const NumberBlock block =
            before | static_cast<NumberBlock>(c) << (8 * place) | after << (8 * place + 8);
        const NumberBlock ends = shortNumberEnds(block);
        const bool told = digit ? (ends == 0 || leadingDigits(ends) > place)
                                : (ends != 0 && leadingDigits(ends) == place &&
                                   (place == 0 || shortNumber(block, ends).text == before));
        if (!told) {
          return false;
        }
      }
    }
  }
  return shortNumberEnds(blockOf("12345+")) == 0 && shortNumberEnds(blockOf("98765432")) == 0;
}
static_assert(everyByteTold(), "shortNumberEnds tells every byte as a test of the byte would");

// Every count of digits, with the largest digits, and bytes after them
// that must not count.
constexpr std::uint32_t valueOf(const char* text) {
  return shortNumber(blockOf(text), shortNumberEnds(blockOf(text))).value;
}
static_assert(valueOf("7+") == 7 && valueOf("1234)9") == 1234 && valueOf("090") == 90);
static_assert(valueOf("9999") == 9999 && valueOf("42\xff\xff") == 42 && valueOf("0") == 0);

}  // namespace numberBlockProof

}  // namespace calculator
