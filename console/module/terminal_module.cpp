// The entry of the terminal module: the one symbol it exports (its code is
// built with hidden visibility), a table of its functions.

#include "console/module/terminal_module.h"

#include "cli/command_line.h"
#include "console/clear.h"
#include "console/line_editor.h"
#include "console/terminfo.h"

namespace {

// The editor's start, which is also when the module learns the program's
// name for its copy of the C++ runtime's messages.
int startEditor(console::InputStream& in, std::FILE* out, const char* program,
                console::FileComplaint complain) {
  cli::programName = program;
  return console::startLineEditor(in, out, program, complain);
}

}  // namespace

extern "C" {
[[gnu::visibility("default")]] extern const console::TerminalModule reckonerTerminalModule;
const console::TerminalModule reckonerTerminalModule = {
    {console::terminalInterface, sizeof(console::TerminalModule)},
    &console::connectProgram,
    &startEditor,
    &console::showPrompt,
    &console::clearConsole,
    &console::terminalString,
    &console::terminalKnown,
};
}
