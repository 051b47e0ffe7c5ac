#pragma once

// reckoner's trace: the steps of the conversion and the evaluation of each
// word, its tree and its record, as the options --steps, --tree, --dot and
// --json ask, told by the stages themselves through their observer.

#include <cstdio>

#include "cli/command_line.h"
#include "formats/trace.h"

namespace calculator {

// What the run shows of each word besides its answer; set once from the
// command line, before the first word.
extern formats::Trace traceSettings;

// Answers the word of this cycle as answerWord does, its trace, tree or
// record written to `out` as traceSettings asks. The message for a word
// without a value goes to standard error as ever. Returns 1 when the word
// had a value, else 0.
int traceWord(const cli::Place& place, int showPostfix, std::FILE* out);

}  // namespace calculator
