#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "calculator/cycle_state.h"
#include "console/input.h"

namespace calculator {

// What a byte is to the reading of words, looked up rather than worked out:
// 0 for a byte of a word, 1 for white space, 2 for a line feed, which the
// skip over white space counts as it goes.
inline constexpr std::array<unsigned char, 256> spaceKinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (char c : {' ', '\t', '\v', '\f', '\r'}) {
    kinds[static_cast<unsigned char>(c)] = 1;
  }
  kinds['\n'] = 2;
  return kinds;
}();

// 1 for blank, tab, line feed, vertical tab, form feed, carriage return.
inline int isWhiteSpace(unsigned char byte) {
  return spaceKinds[byte] != 0 ? 1 : 0;
}

// The eight-byte word scan: white space all lies at or below the blank, so
// a block of eight bytes holds none when no byte of it is below 0x21. The
// result is zero exactly when that is so, and otherwise its lowest bit set
// marks the first byte below 0x21 (the bits above it may be false).
inline constexpr std::uint64_t ones = 0x0101010101010101U;
inline constexpr std::uint64_t highBits = 0x8080808080808080U;
inline std::uint64_t bytesBelowBang(const unsigned char* from) {
  std::uint64_t block;
  std::memcpy(&block, from, sizeof block);
  return (block - ones * 0x21) & ~block & highBits;
}

static_assert(
    [] {
      for (int c = 0x21; c < 256; ++c) {
        if (spaceKinds[static_cast<std::size_t>(c)] != 0) {
          return false;
        }
      }
      return true;
    }(),
    "white space lies at or below the blank, where bytesBelowBang looks");

// Scans the word at the start of `bytes` up to its first white space and
// appends what fits of it to the expression in the same pass, noting when
// some did not fit; returns the length scanned. A block goes at a time
// while both the input and the expression have room for it: it is stored
// whole, and only its bytes up to the word's end count.
inline std::size_t takeWordBytes(std::span<const unsigned char> bytes) {
  constexpr std::size_t room = longestExpression;
  const unsigned char* const from = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t kept = static_cast<std::size_t>(cycle.expressionLength);
  std::size_t length = 0;
  while (length + 8 <= size && kept + 8 <= room) {
    std::memcpy(cycle.expression + kept, from + length, 8);
    std::uint64_t low = bytesBelowBang(from + length);
    std::size_t taken = low == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(low)) / 8;
    length += taken;
    kept += taken;
    if (low == 0) {
      continue;
    }
    if (isWhiteSpace(from[length]) == 1) {
      cycle.expressionLength = static_cast<std::int32_t>(kept);
      return length;
    }
    // A control byte, which is part of the word.
    ++length;
    ++kept;
  }
  while (length < size && isWhiteSpace(from[length]) != 1) {
    if (kept < room) {
      cycle.expression[kept++] = static_cast<char>(from[length]);
    } else {
      cycle.expressionOverlong = 1;
    }
    ++length;
  }
  cycle.expressionLength = static_cast<std::int32_t>(kept);
  return length;
}

// Starts a cycle on the next word of `in`: resets the cycle state, skips
// white space, then takes bytes up to the next white space, which stays
// unread. Bytes past the expression buffer are read and dropped, and
// cycle.expressionOverlong is set. At the end of input the word is empty.
// Returns how many line breaks it skipped before the word. `offset`, when
// given (a trace names the place), holds the byte offset in its line just
// past the last word read and becomes the new word's: a line break skipped
// starts it again at 0.
// Defined here, in every caller's sight, so that each caller's loop over
// words has it built in: every word passes through it.
inline std::size_t readExpression(console::InputStream& in, std::uint64_t* offset = nullptr) {
  resetCycle();
  std::size_t lineBreaks = 0;
  // Whole stretches of the input buffer at a time: a word may be endless.
  std::span<const unsigned char> bytes = console::bufferedInput(in);
  std::size_t skipped = 0;
  for (;;) {
    if (skipped == bytes.size()) {
      console::consumeInput(in, skipped);
      bytes = console::bufferedInput(in);
      skipped = 0;
      if (bytes.empty()) {
        return lineBreaks;
      }
    }
    unsigned kind = spaceKinds[bytes[skipped]];
    if (kind == 0) {
      break;
    }
    lineBreaks += kind >> 1;  // 1 for a line feed
    if (offset != nullptr) {
      *offset = (kind >> 1) != 0 ? 0 : *offset + 1;
    }
    ++skipped;
  }
  console::consumeInput(in, skipped);
  bytes = bytes.subspan(skipped);
  for (;;) {
    std::size_t length = takeWordBytes(bytes);
    cycle.wordLength += length;
    console::consumeInput(in, length);
    if (length < bytes.size()) {
      break;
    }
    bytes = console::bufferedInput(in);
    if (bytes.empty()) {
      break;
    }
  }
  return lineBreaks;
}

}  // namespace calculator
