#pragma once

#include <cstdio>

namespace console {

// Blanks the terminal window that `out` writes to and puts the cursor at its
// top-left corner, with the `clear` capability of the terminal's terminfo
// entry. Writes nothing when `out` is not a terminal, or the terminal is
// unknown or has no such capability (TERM=dumb), so a pipe, a file or a
// terminal that would not understand never receives escape codes.
void clearConsole(std::FILE* out);

}  // namespace console
