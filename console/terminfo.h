#pragma once

namespace console {

// What the terminal database (terminfo, through ncurses' libtinfo) says of
// the terminal that TERM names. The entry is read once, on first use; an
// unknown or empty TERM, or no TERM at all, is a terminal with no
// capabilities, and nothing is said about it on any stream.

// The string capability `name` ("clear", "BE"), or nullptr when the
// terminal is unknown or its entry lacks it.
const char* terminalString(const char* name);

// 1 when TERM names a terminal the database knows.
int terminalKnown();

// Writes the string capability `name` to `fd` in one write, its padding
// worked out as the entry asks. Returns 1 when it was written, 0 when the
// entry lacks it or the write failed.
int writeTerminalString(int fd, const char* name);

}  // namespace console
