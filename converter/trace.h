#pragma once

// transcriber's trace: the records of each line, in the one vocabulary of
// trace/record.h, handed to the writer of the format chosen at start. The
// stages' watch (watch.h) makes those of their steps; this wraps them in
// the line's source, begin and end.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "cli/command_line.h"
#include "converter/errors.h"
#include "trace/writer.h"

namespace converter {

// What the run shows of each line besides its result; set once from the
// command line, before the first line, with startTrace.
extern trace::Settings traceSettings;

// Hands the records to `writer` (the quiz's or the walk's), or when it is
// null to the writer of the format that traceSettings names.
void startTrace(std::unique_ptr<trace::Writer> writer = nullptr);

// Converts the line in inputLine, of `length` bytes, in `mode`, as the
// script does, with its records written to `out` in the format chosen;
// `expression` is the line as given, for the records: its first
// trace::longestKept bytes are kept. The message for a
// line without a result goes to standard error as ever. Returns 1 when the
// line had a result, else 0.
struct GivenLine {
  std::string_view text;  // the line as given, or its first bytes
  std::uint64_t length;   // the whole line's
};
int traceLine(char mode, Error lineError, std::size_t length, GivenLine expression,
              const cli::Place& place, std::FILE* out);

// Writes what ends the whole output of the format (an HTML page's end).
void finishTrace(std::FILE* out);

}  // namespace converter
