#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

namespace console {

// A reader of standard input that never takes more from a terminal than the
// line being read: what the user typed ahead after Enter stays in the
// terminal for the key prompt, and the rest of the current line stays here
// for the next read.
struct InputStream {
  int fd = 0;
  // Flushed before every wait for input, so a prompt shows before the wait;
  // when that fails, the prompt asks nothing: the input ends unread, and
  // the caller finds the failed write on the stream.
  std::FILE* tie = nullptr;
  // Called before a read of a pipe or a file that would wait for its
  // writer, so that every answer made shows first; a read that finds input
  // waiting goes on without it, and output keeps going out a block at a time.
  void (*beforeWait)() = nullptr;
  int terminal = -1;  // 1 or 0 once known
  int ended = 0;      // 1 after end of input or a failed read
  int readError = 0;  // errno of the read that failed, 0 when none did
  std::size_t position = 0;
  std::size_t length = 0;
  // When set, lines come from here (the line editor) instead of reads of
  // fd: it fills the buffer and returns how much it put there, 0 at the end.
  std::size_t (*lineSource)(InputStream& in) = nullptr;
  // The most characters the line editor keeps in a line, 0 for no bound:
  // beyond it, what is typed or pasted is dropped. At Enter such a line
  // is handed over as kept (for the reader to find too long), or, with
  // refuseOverlong 1, refused whole with "PROGRAM: line too long" and
  // another line read in its place. Set before the dialogue starts.
  std::size_t longestEdited = 0;
  int refuseOverlong = 0;
  unsigned char buffer[8192];
};

// Makes `in` read descriptor `fd` from its start, forgetting all it held,
// its line source and what it calls before a wait included.
void attachInput(InputStream& in, int fd);

// What readInputByte returns at the end of input.
inline constexpr int endOfInput = -1;

// Reads the next stretch of input into the emptied buffer; at the end of
// input, or when the read fails, it stays empty and in.ended is set.
void refillInput(InputStream& in);

// The bytes buffered and not read yet, refilling the buffer first when none
// are left; empty at the end of input. Lets a reader scan many at a time.
// Inline, as a reader asks it for every word: only the refill is a call.
inline std::span<const unsigned char> bufferedInput(InputStream& in) {
  if (in.position == in.length && in.ended != 1) {
    refillInput(in);
  }
  return {in.buffer + in.position, in.length - in.position};
}

// The bytes buffered and not read yet, without refilling the buffer.
inline std::span<const unsigned char> unreadInput(const InputStream& in) {
  return {in.buffer + in.position, in.length - in.position};
}

// Moves what fits of `line` into the buffer of `in` for reading, and drops
// it from `line`; returns how much it moved. A line longer than the buffer
// goes over in several refills.
std::size_t handOverLine(InputStream& in, std::span<const unsigned char>& line);

// Marks the first `count` bytes of bufferedInput as read.
inline void consumeInput(InputStream& in, std::size_t count) {
  in.position += count;
}

// Refills the buffer and returns its first byte, or endOfInput (also when
// the read failed: readError then says why).
int refillAndRead(InputStream& in);

// Returns the next byte of `in` (0 to 255), or endOfInput.
inline int readInputByte(InputStream& in) {
  if (in.position < in.length) {
    return in.buffer[in.position++];
  }
  return refillAndRead(in);
}

}  // namespace console
