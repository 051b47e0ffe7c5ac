#pragma once

#include <cstdio>

namespace console {

// What readKey returns when there is no key to give.
inline constexpr int noKey = -1;

// Flushes `pending` and returns the byte of one key pressed on the console
// (the terminal the program was started from), without echo and without
// waiting for Enter. The rest of a key that sends several bytes (an arrow,
// a non-ASCII letter) is read and dropped. Returns noKey when there is no
// console, it has hung up, the read fails, or `pending` cannot be flushed.
// The terminal settings are restored before returning, and also if a signal
// ends the program meanwhile.
int readKey(std::FILE* pending);

// 1 when `key`, as returned by readKey, is the console's interrupt, quit or
// suspend key (Ctrl-C, Ctrl-\ and Ctrl-Z as a rule): in key mode they
// arrive as keys, and a person pressing them wants the program to end.
int isInterruptKey(int key);

}  // namespace console
