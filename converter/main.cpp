// transcriber: converts one expression between infix, prefix and postfix;
// or, given a mode with expressions or files, converts each to one line.

#include <cstdio>

#include "cli/command_line.h"
#include "converter/command_line.h"

int main(int argc, char** argv) {
  cli::programName = TRANSCRIBER_NAME;
  cli::reserveStandardDescriptors();
  converter::CommandLine line;
  int status = converter::parseCommandLine(argc, argv, line);
  if (status != cli::statusGoOn) {
    return status;
  }
  // Fully buffered: in the dialogue the menu must reach the screen only once
  // the key mode is on, and the key reader flushes it then; a script's
  // results go out in large blocks.
  static char outputBuffer[8192];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  return line.arguments.dialogue == 1 ? converter::runDialogue(stdout)
                                      : converter::runScript(line, stdout);
}
