#pragma once

// reckoner's trace: the records of each word's token check, conversion and
// evaluation, made from what the stages tell their observer, in the one
// vocabulary of trace/record.h, and handed to the writer of the format
// chosen at start.

#include <cstdio>
#include <memory>

#include "calculator/cycle.h"
#include "cli/command_line.h"
#include "trace/writer.h"

namespace calculator {

// What the run shows of each word besides its answer; set once from the
// command line, before the first word, with startTrace.
extern trace::Settings traceSettings;

// Hands the records to `writer` (the quiz's or the walk's), or when it is
// null to the writer of the format that traceSettings names.
void startTrace(std::unique_ptr<trace::Writer> writer = nullptr);

// Answers the word of this cycle as answerExpression does, from `place`,
// where it starts `offset` bytes into its line or argument, and writes its
// records to `out` in the format chosen. Returns the answer, whose message
// or answer line the caller writes.
Answer traceWord(const cli::Place& place, std::uint64_t offset, std::FILE* out);

// 1 when the answer line still follows what traceWord wrote: with --tree
// alone, as text.
int traceShowsAnswerLine();

// Writes what ends the whole output of the format (an HTML page's end).
void finishTrace(std::FILE* out);

}  // namespace calculator
