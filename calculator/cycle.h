#pragma once

#include <cstdio>

#include "console/input.h"

namespace calculator {

// The edition's prompt for an expression.
const char* expressionPrompt();

// Reads one word into cycle.expression: skips white space, then takes bytes
// up to the next white space or the end of input (an empty word). Bytes past
// the buffer are read and dropped, and cycle.expressionOverlong is set.
void readExpression(console::InputStream& in);

// One cycle up to the continue prompt: resets the cycle state, prompts,
// reads a word, and writes its postfix form and value, or the reason it has
// none, then the continue prompt. Reading the key is the caller's.
void runCycle(console::InputStream& in, std::FILE* out);

}  // namespace calculator
