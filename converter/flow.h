#pragma once

#include <cstdio>

#include "console/input.h"
#include "converter/errors.h"

namespace converter {

// Reads one line of standard input into inputLine, without its line break.
// Reading stops at the 50th character, which does not fit: then the rest of
// the line stays unread and the result is Error::expressionTooLong.
Error readExpressionLine(console::InputStream& in);

// Reverses a NUL-terminated string in place.
void reverseText(char* text);

// Runs the chain of mode `key` ("1" to "6") on the bound input and writes its
// label and result line, or "\nError: " and the reason. `lineError` is what
// reading the line found. Other keys run and write nothing.
void runMode(char key, Error lineError, std::FILE* out);

// The whole program: clears the console, reads the expression and the mode
// key, prints the result and waits for a last key. Ctrl-C (or the quit or
// suspend key) at the menu ends it at once.
void runConverter(console::InputStream& in, std::FILE* out);

}  // namespace converter
