#include "console/paste.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/terminal.h"
#include "console/terminfo.h"

namespace console {
namespace {

// What a paste may keep; the rest of a larger one is read and dropped, so
// that a paste cannot take all memory.
constexpr std::size_t longestPaste = 1 << 20;

std::string pasted;
std::size_t pastedRead = 0;  // bytes of `pasted` read already

std::string_view capability(const char* name) {
  const char* text = terminalString(name);
  return text != nullptr ? std::string_view(text) : std::string_view();
}

PasteSwitches lookUpSwitches() {
  PasteSwitches found = {capability("BE"), capability("BD"), capability("PS"), capability("PE")};
  if (!found.on.empty() && !found.off.empty() && !found.start.empty() && !found.end.empty()) {
    return found;
  }
  // Entries older than these names, for terminals that have long had it.
  const char* term = std::getenv("TERM");
  if (terminalKnown() == 1 && term != nullptr && std::string_view(term).starts_with("xterm")) {
    return {"\x1b[?2004h", "\x1b[?2004l", "\x1b[200~", "\x1b[201~"};
  }
  return {};
}

void keep(char byte) {
  if (pastedRead > 0 && pastedRead == pasted.size()) {
    pasted.clear();
    pastedRead = 0;
  }
  if (pasted.size() - pastedRead < longestPaste) {
    pasted.push_back(byte);
  }
}

// Empty until acceptPastes: only a reader that shows pasted text as text
// asks the terminal to mark it.
PasteSwitches switches;

}  // namespace

void acceptPastes() {
  switches = lookUpSwitches();
}

const PasteSwitches& pasteSwitches() {
  return switches;
}

int readPaste(int fd) {
  std::string_view end = pasteSwitches().end;
  // The bytes of the end mark matched so far; held back until they
  // turn out to be text after all.
  std::size_t matched = 0;
  while (matched < end.size()) {
    int byte = readTerminalByte(fd);
    if (byte < 0) {
      return 0;
    }
    if (static_cast<char>(byte) == end[matched]) {
      ++matched;
      continue;
    }
    // The mark's first byte (ESC) starts no other part of it, so a
    // mismatch hands all held bytes over and starts again at this one.
    for (std::size_t i = 0; i < matched; ++i) {
      keep(end[i]);
    }
    matched = static_cast<char>(byte) == end[0] ? 1 : 0;
    if (matched == 0) {
      keep(static_cast<char>(byte));
    }
  }
  return 1;
}

std::string_view pastedText() {
  return std::string_view(pasted).substr(pastedRead);
}

void consumePasted(std::size_t count) {
  pastedRead = std::min(pasted.size(), pastedRead + count);
}

std::string_view takePastedLine(int& lineEnded) {
  std::string_view text = pastedText();
  std::size_t end = text.find_first_of("\r\n");
  lineEnded = end != std::string_view::npos ? 1 : 0;
  if (lineEnded == 0) {
    consumePasted(text.size());
    return text;
  }
  // A terminal sends Enter as a carriage return; "\r\n" is one line end.
  std::size_t endLength = text.substr(end, 2) == "\r\n" ? 2 : 1;
  consumePasted(end + endLength);
  return text.substr(0, end);
}

}  // namespace console
