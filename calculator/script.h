#pragma once

// reckoner as a Unix tool: the words of arguments and files answered one
// line each, the failures reported on standard error.

#include <cstdint>
#include <cstdio>

#include "cli/command_line.h"
#include "console/input.h"

namespace calculator {

using cli::Place;

// Standard input, or a file, read in the one buffer there is room for.
extern console::InputStream input;

// Answers the word of this cycle (see readExpression and takeExpression),
// which a trace shows at the start of its line:
// writes its value, after its postfix form when `showPostfix` is 1, as one
// line to `out`, or "NAME: PLACE: WORD: REASON" to standard error. Returns 1
// when the word had a value, else 0.
int answerWord(const Place& place, int showPostfix, std::FILE* out);

// Answers every word of the argument at `position`. Returns a cli status.
int answerArgument(const char* text, std::uint64_t position, int showPostfix, std::FILE* out);

// Answers every word read from `in`, named `file` in messages. Returns a cli
// status; a failed read or write ends the reading.
int answerStream(console::InputStream& in, const char* file, int showPostfix, std::FILE* out);

}  // namespace calculator
