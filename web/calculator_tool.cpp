/*
 * Runs one calculator command from parsing to output, turning the dialogue away before any script
 * starts.
 */
#include <cstdio>

#include "calculator/command_line.h"
#include "cli/command_line.h"
#include "web/programs.h"

namespace calculator {

int runTool(int argc, char** argv) {
  cli::programName = programName();
  CommandLine line;
  int status = parseCommandLine(argc, argv, line);
  // Any other status ends the run and becomes the exit status.
  if (status != cli::statusGoOn) {
    return status;
  }
  if (line.arguments.dialogue == 1) {
    return cli::usageError("there is no terminal here for the dialogue: give an EXPRESSION");
  }
  return runScript(line, stdout);
}

}  // namespace calculator
