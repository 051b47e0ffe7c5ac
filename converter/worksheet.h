#pragma once

// transcriber's worksheets (--exercise): random infix expressions at a
// level, made of the converter's operators and brought to the mode's input
// by its own conversion, each with its step tables, some of their cells
// left for the learner; or with --answers, filled in.

#include <cstdio>

#include "converter/command_line.h"

namespace converter {

// Writes the sheet that `line` asks for to `out`. Returns a cli status.
int runSheet(const CommandLine& line, std::FILE* out);

}  // namespace converter
