#pragma once

#include <cstdio>

#include "cli/command_line.h"
#include "console/input.h"

namespace converter {

// What the command line asks for.
struct CommandLine {
  char mode = '\0';  // "1" to "6", or NUL when none is given
  cli::Arguments arguments;
};

// Parses the arguments with getopt_long into `line`. Returns cli::statusGoOn,
// or the status to end with after --help, --version or a usage error.
int parseCommandLine(int argc, char** argv, CommandLine& line);

// Converts each expression, then each line of the files, on `out`; with a
// mode but neither, the lines of standard input. Returns a cli status.
int runScript(const CommandLine& line, std::FILE* out);

// Converts every line of `in` in `mode`, the results to `out`, the reasons
// to the messages with `file` (the name they give the input) and the
// line's number. Returns a cli status.
int answerStream(console::InputStream& in, const char* file, char mode, std::FILE* out);

// The dialogue on the console. Returns a cli status: trouble when standard
// input cannot be read or `out` written.
int runDialogue(std::FILE* out);

}  // namespace converter
