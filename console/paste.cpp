#include "console/paste.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"

namespace console {
namespace {

// What a paste may keep; the rest of a larger one is read and dropped, so
// that a paste cannot take all memory.
constexpr std::size_t longestPaste = 1 << 20;

std::string pasted;
std::size_t pastedRead = 0;  // bytes of `pasted` read already

// 1 when the terminal database holds an entry for `name` in `folder`, in
// either of the layouts it uses: by first letter ("x/xterm") or by its
// code in hexadecimal ("78/xterm").
int entryIn(std::string_view folder, std::string_view name) {
  static constexpr char hex[] = "0123456789abcdef";
  unsigned char first = static_cast<unsigned char>(name.front());
  std::string byLetter = std::string(folder) + "/" + name.front() + "/" + std::string(name);
  std::string byCode =
      std::string(folder) + "/" + hex[first >> 4] + hex[first & 0xf] + "/" + std::string(name);
  return access(byLetter.c_str(), R_OK) == 0 || access(byCode.c_str(), R_OK) == 0 ? 1 : 0;
}

// Adds the folders that `list` names, split at its colons, to `folders`;
// an empty one stands for the system's own.
void addFolders(std::string_view list, std::vector<std::string>& folders) {
  for (std::size_t from = 0; from <= list.size();) {
    std::size_t colon = std::min(list.find(':', from), list.size());
    std::string_view folder = list.substr(from, colon - from);
    if (folder.empty()) {
      folders.insert(folders.end(), {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"});
    } else {
      folders.emplace_back(folder);
    }
    from = colon + 1;
  }
}

// The folders the terminal database is searched in, in its own order.
std::vector<std::string> databaseFolders() {
  std::vector<std::string> folders;
  if (const char* named = std::getenv("TERMINFO"); named != nullptr && named[0] != '\0') {
    folders.emplace_back(named);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    folders.push_back(std::string(home) + "/.terminfo");
  }
  const char* listed = std::getenv("TERMINFO_DIRS");
  addFolders(listed != nullptr ? listed : "", folders);
  return folders;
}

// 1 when TERM names a terminal that may be sent the switches: set, not
// empty, not "dumb", and known to the terminal database, which is only
// looked at for its files, so that no reader pays for loading it. A name
// with a slash names no entry, never a file elsewhere.
int mayAskForBrackets() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || term[0] == '\0' || std::string_view(term) == "dumb" ||
      std::strchr(term, '/') != nullptr) {
    return 0;
  }
  for (const std::string& folder : databaseFolders()) {
    if (entryIn(folder, term) == 1) {
      return 1;
    }
  }
  return 0;
}

// The xterm family's switches and marks, which every terminal that brackets
// pastes uses, whatever its terminfo entry says (screen's and the Linux
// console's say nothing): a terminal that does not know the switch ignores
// it, as it ignores any private mode it does not have.
PasteSwitches lookUpSwitches() {
  if (mayAskForBrackets() != 1) {
    return {};
  }
  return {"\x1b[?2004h", "\x1b[?2004l", "\x1b[200~", "\x1b[201~"};
}

// 1 once the line editor reads the lines: then pasted text waits for it.
// Before, no reader would show it as text, and a paste is dropped whole.
int pastesKept = 0;
const char* programName = "";
// 1 when text of the paste read last was dropped for want of room, until said.
int droppedUnsaid = 0;

void keep(char byte) {
  if (pastesKept != 1) {
    return;
  }
  if (pastedRead > 0 && pastedRead == pasted.size()) {
    pasted.clear();
    pastedRead = 0;
  }
  if (pasted.size() - pastedRead < longestPaste) {
    pasted.push_back(byte);
  } else {
    droppedUnsaid = 1;
  }
}

PasteSwitches switches;
int switchesLooked = 0;

}  // namespace

void acceptPastes(const char* program) {
  pastesKept = 1;
  programName = program;
}

void sayDroppedPaste() {
  if (droppedUnsaid == 1) {
    droppedUnsaid = 0;
    // Nothing better to do than go on when standard error is lost.
    std::fprintf(stderr, "%s: paste longer than 1 MiB: the rest is dropped\n", programName);
  }
}

const PasteSwitches& pasteSwitches() {
  if (switchesLooked == 0) {
    switchesLooked = 1;
    switches = lookUpSwitches();
  }
  return switches;
}

int readPaste(int fd) {
  std::string_view end = pasteSwitches().end;
  // The bytes of the end mark matched so far; held back until they
  // turn out to be text after all.
  std::size_t matched = 0;
  while (matched < end.size()) {
    int byte = readTerminalBlock(fd);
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
