#pragma once

#include <cstdio>
#include <string_view>

#include "console/input.h"
#include "console/line_editor.h"

namespace console {

// The terminal module: the code that calls libedit and ncurses' libtinfo,
// built as a shared object of its own and loaded by the programs only when
// they are at a terminal, so that a scripted run loads and relocates neither
// library. These are its functions that the programs call; each one is the
// function of the same name in line_editor.h, clear.h or terminfo.h. The programs reach
// them through console/terminal_loader.cpp, and the module reaches back
// into the rest of console/ through the symbols the programs export.
struct TerminalModule {
  int (*startLineEditor)(InputStream& in, std::FILE* out, const char* program,
                         FileComplaint complain);
  void (*showPrompt)(InputStream& in, std::FILE* out, std::string_view lead,
                     std::string_view prompt, int lineNeeded);
  void (*clearConsole)(std::FILE* out);
  const char* (*terminalString)(const char* name);
  int (*terminalKnown)();
};

// The name under which the module exports its TerminalModule.
inline constexpr char terminalModuleSymbol[] = "reckonerTerminalModule";

}  // namespace console
