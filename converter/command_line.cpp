#include "converter/command_line.h"

#include "cli/command_line.h"
#include "console/clear.h"
#include "console/input.h"
#include "console/line_editor.h"
#include "converter/converter_state.h"
#include "converter/flow.h"
#include "converter/script.h"

#ifndef TRANSCRIBER_NAME
#error "the build defines TRANSCRIBER_NAME, the name the program is installed under"
#endif

namespace converter {

int runDialogue(std::FILE* out) {
  // Cleared before anything of ours is written, a report about the
  // settings file included, so that no message is wiped as soon as shown.
  console::clearConsole(out);
  // A little more than the longest expression, so that the line still
  // reads as too long once the line editor has dropped what is beyond.
  input.longestEdited = longestText + 15;
  console::startDialogue(input, out, TRANSCRIBER_NAME, cli::reportFileProblem);
  int status = cli::finish(out, runConverter(input, out));
  if (input.readError != 0) {
    // The prompt's line first, then why nothing follows it.
    cli::reportReadError("-", input.readError);
  }
  return status;
}

}  // namespace converter
