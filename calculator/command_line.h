#pragma once

#include <cstdio>

#include "cli/command_line.h"

namespace calculator {

// What the command line asks for.
struct CommandLine {
  int showPostfix = 0;
  cli::Arguments arguments;
};

// The program's name in messages: this edition's.
const char* programName();

// Parses the arguments with getopt_long into `line`. Returns cli::statusGoOn,
// or the status to end with after --help, --version or a usage error.
int parseCommandLine(int argc, char** argv, CommandLine& line);

// Answers the expressions, then the words of the files, on `out`; with
// options but neither, the words of standard input. Returns a cli status.
int runScript(const CommandLine& line, std::FILE* out);

// The dialogue on the console: cycles while the key is "y". Returns a cli
// status: trouble when standard input cannot be read or `out` written.
int runDialogue(std::FILE* out);

}  // namespace calculator
