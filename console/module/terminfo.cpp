#include "console/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <string>

namespace console {
namespace {

// The entry read, kept here as well as in cur_term: the line editor reads
// an entry of its own through the same library, which replaces cur_term.
TERMINAL* entry = nullptr;
int known = -1;  // not looked up yet

int lookUp() {
  if (known < 0) {
    int error = 0;
    // With `error` given, setupterm reports an unknown terminal only there.
    known = setupterm(nullptr, STDOUT_FILENO, &error) == OK ? 1 : 0;
    entry = known == 1 ? cur_term : nullptr;
  }
  return known;
}

// What tputs hands over a byte at a time, gathered for one write.
std::string expanded;

int gather(int byte) {
  expanded.push_back(static_cast<char>(byte));
  return byte;
}

}  // namespace

int terminalKnown() {
  return lookUp();
}

const char* terminalString(const char* name) {
  if (lookUp() != 1) {
    return nullptr;
  }
  TERMINAL* other = set_curterm(entry);
  const char* text = tigetstr(name);
  set_curterm(other);
  // (char*)-1 is tigetstr's word for a name that is not a string capability.
  return text == nullptr || text == reinterpret_cast<const char*>(-1) ? nullptr : text;
}

int writeTerminalString(int fd, const char* name) {
  const char* text = terminalString(name);
  if (text == nullptr) {
    return 0;
  }
  expanded.clear();
  TERMINAL* other = set_curterm(entry);
  tputs(text, 1, gather);
  set_curterm(other);
  return write(fd, expanded.data(), expanded.size()) == static_cast<ssize_t>(expanded.size()) ? 1
                                                                                              : 0;
}

}  // namespace console
