#include <unistd.h>

#include "console/input.h"
#include "console/line_editor.h"
#include "console/terminal.h"

namespace console {

// Part of the programs themselves, not of the terminal module: a dialogue
// whose input is a pipe or a file starts here without loading it.
void startDialogue(InputStream& in, std::FILE* out, const char* program, FileComplaint complain) {
  attachInput(in, STDIN_FILENO);
  in.tie = out;
  guardTerminal();
  startLineEditor(in, out, program, complain);
}

}  // namespace console
