#pragma once

#include <cstdio>

namespace console {

// Blanks the terminal window that `out` writes to and puts the cursor at its
// top-left corner. Writes nothing when `out` is not a terminal or TERM is
// "dumb", so a pipe or a file never receives escape codes.
void clearConsole(std::FILE* out);

}  // namespace console
