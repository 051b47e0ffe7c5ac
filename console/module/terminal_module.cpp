// The entry of the terminal module: the one symbol it exports (its code is
// built with hidden visibility), a table of its functions.

#include "console/module/terminal_module.h"

#include "console/clear.h"
#include "console/line_editor.h"
#include "console/terminfo.h"

extern "C" {
[[gnu::visibility("default")]] extern const console::TerminalModule reckonerTerminalModule;
const console::TerminalModule reckonerTerminalModule = {
    &console::startLineEditor, &console::showPrompt,    &console::clearConsole,
    &console::terminalString,  &console::terminalKnown,
};
}
