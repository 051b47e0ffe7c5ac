#pragma once

#include <cstdio>
#include <string_view>

namespace console {

// What readKey returns when there is no key to give.
inline constexpr int noKey = -1;

// Flushes `pending` and returns the byte of one key pressed on the console
// (the terminal the program was started from), without echo and without
// waiting for Enter. The rest of a key that sends several bytes (an arrow,
// a non-ASCII letter) is read and dropped. Returns noKey when there is no
// console, it has hung up, the read fails, or `pending` cannot be flushed.
// Ctrl-S and Ctrl-Q are keys; Ctrl-C, Ctrl-\ and Ctrl-Z are signals or
// keys as the user has set the terminal. A paste is never a key: its text
// is kept for the next line the editor reads. The settings in force are
// restored exactly before returning, and by guardTerminal's handlers when
// a signal ends or stops the program meanwhile; back from a stop, the key
// is awaited again in the foreground only, and `again` is shown once more
// (on the line the shell leaves).
int readKey(std::FILE* pending, std::string_view again);

// 1 when `key`, as returned by readKey, is the console's interrupt, quit or
// suspend key (Ctrl-C, Ctrl-\ and Ctrl-Z as a rule): they arrive as keys
// only when the user has turned the terminal's signals off, and a person
// pressing them still wants the program to end.
int isInterruptKey(int key);

}  // namespace console
