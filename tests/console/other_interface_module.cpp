// A terminal module of the interface after the programs' own, as a module
// left from another build would be: its table says so in its head, and
// nothing else of it may be used. The programs must refuse it unopened.

#include "console/module/terminal_module.h"

extern "C" {
[[gnu::visibility("default")]] extern const console::TerminalModule reckonerTerminalModule;
const console::TerminalModule reckonerTerminalModule = {
    {console::terminalInterface + 1, sizeof(console::TerminalModule)},
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
}
