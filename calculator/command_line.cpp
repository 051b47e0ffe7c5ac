#include "calculator/command_line.h"

#include "calculator/cycle.h"
#include "calculator/edition.h"
#include "calculator/script.h"
#include "cli/command_line.h"
#include "console/input.h"
#include "console/key.h"
#include "console/line_editor.h"

namespace calculator {
namespace {

// Cycles while the key is "y" and words come, then ends the output's last
// line, so that the shell's prompt starts on a line of its own.
int holdDialogue(std::FILE* out) {
  std::string_view lead;
  for (;;) {
    CycleEnd end = runCycle(input, out, lead);
    if (end == CycleEnd::readFailed) {
      // The prompt's line ends first, then why no answer follows it.
      cli::writeText(out, "\n");
      cli::finish(out, cli::statusTrouble);
      cli::reportReadError("-", input.readError);
      return cli::statusTrouble;
    }
    if (cli::outputFailed(out) == 1) {
      return cli::statusTrouble;
    }
    if (end == CycleEnd::inputEnded) {
      break;
    }
    int key = console::readKey(out, continueLine);
    if (cli::outputFailed(out) == 1) {
      return cli::statusTrouble;
    }
    if (key != 'y') {
      break;
    }
    lead = continueLine;
  }
  cli::writeText(out, "\n");
  return cli::finish(out, cli::statusAnswered);
}

}  // namespace

int runDialogue(std::FILE* out) {
  // A line may hold many words, each of up to the longest a word may be;
  // past this bound the line editor keeps nothing, and refuses the line.
  input.longestEdited = 64 * 1024;
  input.refuseOverlong = 1;
  console::startDialogue(input, out, programName(), cli::reportFileProblem);
  return holdDialogue(out);
}

}  // namespace calculator
