#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "console/input.h"
#include "console/line_editor.h"
#include "console/paste.h"
#include "console/terminal.h"

namespace console {

// The terminal module: the code that calls libedit and ncurses' libtinfo,
// built as a shared object of its own and loaded by the programs only when
// they are at a terminal, so that a scripted run loads and relocates neither
// library. The boundary runs one way each: the program finds the module's
// table (TerminalModule) under the one name the module exports, checks it,
// and hands it a table of the program's functions that the module calls
// (ProgramCalls); the programs export nothing. The programs reach the
// module through console/terminal_loader.cpp, the module reaches back
// through console/module/program_calls.cpp.

// The interface both tables follow. Raised by one whenever either table
// changes, or what one of its functions does: a module and a program that
// do not agree on it refuse each other before either calls the other.
inline constexpr std::uint32_t terminalInterface = 1;

// What starts both tables, the same for every interface, so that each side
// can read it from a table of any other interface.
struct TableHead {
  std::uint32_t interface;
  std::uint32_t size;  // of the whole table
};

// The program's functions that the module calls, each the function of the
// same name in console/.
struct ProgramCalls {
  TableHead head;
  int (*consoleDescriptor)();
  int (*enterReadMode)(int fd, ApplyMode apply, int paste);
  void (*leaveReadMode)();
  int (*takeResumed)();
  int (*takeResized)();
  int (*waitForInput)(int fd);
  int (*readTerminalByte)(int fd);
  int (*readByteWithin)(int fd, int timeoutMs);
  const PasteSwitches& (*pasteSwitches)();
  void (*acceptPastes)(const char* program);
  int (*readPaste)(int fd);
  std::string_view (*pastedText)();
  std::string_view (*takePastedLine)(int& lineEnded);
  std::size_t (*handOverLine)(InputStream& in, std::span<const unsigned char>& line);
};

// The module's functions that the programs call: `connect` first, once,
// which takes the program's table and returns 1, or 0 when that table is
// not of the module's interface and size (the module is then not to be
// used); each of the others is the function of the same name in
// line_editor.h, clear.h or terminfo.h.
struct TerminalModule {
  TableHead head;
  int (*connect)(const ProgramCalls* program);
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

// The module's side of `connect` (program_calls.cpp).
int connectProgram(const ProgramCalls* program);

}  // namespace console
