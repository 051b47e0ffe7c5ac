#pragma once

// transcriber's trace: the steps of the scans and the rebuilds of each
// line, its tree and its record, as the options --steps, --tree, --dot and
// --json ask, told by the stages themselves through their observer.

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "cli/command_line.h"
#include "converter/errors.h"
#include "trace/trace.h"

namespace converter {

// What the run shows of each line besides its result; set once from the
// command line, before the first line.
extern trace::Trace traceSettings;

// Converts the line in inputLine, of `length` bytes, in `mode`, as the
// script does, with its trace, tree or record written to `out` as
// traceSettings asks; `expression` is the line as given, for the record.
// The message for a line without a result goes to standard error as ever.
// Returns 1 when the line had a result, else 0.
int traceLine(char mode, Error lineError, std::size_t length, std::string_view expression,
              const cli::Place& place, std::FILE* out);

}  // namespace converter
