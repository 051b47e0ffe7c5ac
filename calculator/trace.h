#pragma once

// reckoner's trace: the steps of the conversion and the evaluation of each
// word, its tree and its record, as the options --steps, --tree, --dot and
// --json ask, told by the stages themselves through their observer.

#include <cstdio>

#include "calculator/cycle.h"
#include "cli/command_line.h"
#include "trace/trace.h"

namespace calculator {

// What the run shows of each word besides its answer; set once from the
// command line, before the first word.
extern trace::Trace traceSettings;

// Answers the word of this cycle as answerExpression does, from `place`,
// and writes its trace, tree, digraph or record to `out` as traceSettings
// asks. Returns the answer, whose message or answer line the caller writes.
Answer traceWord(const cli::Place& place, std::FILE* out);

// 1 when the answer line still follows what traceWord wrote: with --tree
// alone.
int traceShowsAnswerLine();

}  // namespace calculator
