#pragma once

#include <cstddef>
#include <cstdio>

namespace console {

// A reader of standard input that never takes more from a terminal than the
// line being read: what the user typed ahead after Enter stays in the
// terminal for the key prompt, and the rest of the current line stays here
// for the next read.
struct InputStream {
  int fd = 0;
  // Flushed before every wait for input, so a prompt shows before the wait.
  std::FILE* tie = nullptr;
  int terminal = -1;  // 1 or 0 once known
  int ended = 0;      // 1 after end of input or a failed read
  std::size_t position = 0;
  std::size_t length = 0;
  unsigned char buffer[16384];
};

// What readInputByte returns at the end of input.
inline constexpr int endOfInput = -1;

// Returns the next byte of `in` (0 to 255), or endOfInput.
int readInputByte(InputStream& in);

}  // namespace console
