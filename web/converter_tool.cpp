/*
 * Runs one converter command: parsing fills the line, a request for the dialogue is refused, and
 * the rest goes to runScript.
 */
#include <cstdio>

#include "cli/command_line.h"
#include "converter/command_line.h"
#include "web/programs.h"

namespace converter {

int runTool(int argc, char** argv) {
  // Set before parsing, so the name is in place for whatever follows.
  cli::programName = TRANSCRIBER_NAME;
  CommandLine line;
  int status = parseCommandLine(argc, argv, line);
  if (status != cli::statusGoOn) {
    return status;
  }
  if (line.arguments.dialogue == 1) {
    return cli::usageError(
        "there is no terminal here for the dialogue: give -m MODE and an EXPRESSION");
  }
  return runScript(line, stdout);
}

}  // namespace converter
