// reckoner: reads integer infix expressions, shows each one's postfix form
// and value, and asks whether to go on; or, given expressions or files,
// answers each with one line.

#include <cstdio>

#include "calculator/command_line.h"
#include "cli/command_line.h"

int main(int argc, char** argv) {
  cli::programName = calculator::programName();
  cli::reserveStandardDescriptors();
  calculator::CommandLine line;
  int status = calculator::parseCommandLine(argc, argv, line);
  if (status != cli::statusGoOn) {
    return status;
  }
  // Fully buffered: in the dialogue the continue prompt must reach the
  // screen only once the key mode is on, and the key reader flushes it then;
  // a script's answers go out in large blocks.
  static char outputBuffer[8192];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  return line.arguments.dialogue == 1 ? calculator::runDialogue(stdout)
                                      : calculator::runScript(line, stdout);
}
