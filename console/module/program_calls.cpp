// The module's side of the program's functions: each function of console/
// that the module's code calls, defined here to call the program's own
// through the table the program handed over, so that the module needs no
// symbol of the program. Built into the module alone: linked in-process,
// the same code calls console/'s functions themselves.

#include <span>
#include <string_view>

#include "cli/command_line.h"
#include "console/input.h"
#include "console/module/terminal_module.h"
#include "console/paste.h"
#include "console/terminal.h"

namespace cli {

// The module's copy of the C++ runtime's few functions (cli/runtime.cpp)
// names the program in its last words; told the program's name when the
// line editor starts.
const char* programName = nullptr;

}  // namespace cli

namespace console {
namespace {

// The program's table; set before any of the functions below is called.
const ProgramCalls* program = nullptr;

}  // namespace

int connectProgram(const ProgramCalls* calls) {
  if (calls == nullptr || calls->head.interface != terminalInterface ||
      calls->head.size != sizeof(ProgramCalls)) {
    return 0;
  }
  program = calls;
  return 1;
}

int consoleDescriptor() {
  return program->consoleDescriptor();
}

int enterReadMode(int fd, ApplyMode apply, int paste) {
  return program->enterReadMode(fd, apply, paste);
}

void leaveReadMode() {
  program->leaveReadMode();
}

int takeResumed() {
  return program->takeResumed();
}

int takeResized() {
  return program->takeResized();
}

int waitForInput(int fd) {
  return program->waitForInput(fd);
}

const PasteSwitches& pasteSwitches() {
  return program->pasteSwitches();
}

void acceptPastes(const char* name) {
  program->acceptPastes(name);
}

int readTerminalByte(int fd) {
  return program->readTerminalByte(fd);
}

int readByteWithin(int fd, int timeoutMs) {
  return program->readByteWithin(fd, timeoutMs);
}

int readPaste(int fd) {
  return program->readPaste(fd);
}

std::string_view pastedText() {
  return program->pastedText();
}

std::string_view takePastedLine(int& lineEnded) {
  return program->takePastedLine(lineEnded);
}

std::size_t handOverLine(InputStream& in, std::span<const unsigned char>& line) {
  return program->handOverLine(in, line);
}

}  // namespace console
