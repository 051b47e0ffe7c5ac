#pragma once

#include <cstdio>

namespace console {

// What readKey returns when there is no key to give.
inline constexpr int noKey = -1;

// Flushes `pending` and returns the byte of one key pressed on the console
// (the terminal the program was started from), without echo and without
// waiting for Enter. The rest of a key that sends several bytes (an arrow,
// a non-ASCII letter) is read and dropped. Returns noKey when there is no
// console, it has hung up, or the read fails. The terminal settings are
// restored before returning, and also if a signal ends the program meanwhile.
int readKey(std::FILE* pending);

}  // namespace console
