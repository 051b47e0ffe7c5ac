#pragma once

// reckoner's worksheets (--exercise): random expressions at a level, made
// of this edition's operators, each with its step tables, some of their
// cells left for the learner; or with --answers, filled in.

#include <cstdio>

#include "calculator/command_line.h"

namespace calculator {

// Writes the sheet that `line` asks for to `out`. Returns a cli status.
int runSheet(const CommandLine& line, std::FILE* out);

}  // namespace calculator
