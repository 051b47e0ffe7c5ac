#pragma once

// transcriber as a Unix tool: each expression converted to one line, or
// the reason it cannot be to standard error.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "cli/command_line.h"
#include "console/input.h"
#include "converter/errors.h"

namespace converter {

// Standard input, or a file.
extern console::InputStream input;

// Writes the result of the line in inputLine, or reports at `place` why
// there is none; with a trace its records come first. Returns 1 when there
// was a result. `length` is strlen(inputLine); `given` is the line as
// given, for a trace.
int answerLine(char mode, Error lineError, std::size_t length, std::string_view given,
               const cli::Place& place, std::FILE* out);

// Converts the operand `expression`, the `position`th, in `mode` as
// answerLine does. Returns 1 when it had a result.
int answerArgument(char mode, const char* expression, std::uint64_t position, std::FILE* out);

}  // namespace converter
