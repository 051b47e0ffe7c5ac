#include "console/clear.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace console {

void clearConsole(std::FILE* out) {
  int fd = fileno(out);
  const char* term = std::getenv("TERM");
  if (fd < 0 || isatty(fd) != 1 || (term != nullptr && std::strcmp(term, "dumb") == 0)) {
    return;
  }
  // Cursor home, then erase the whole window; one write, so the sequence is
  // never split by other output.
  constexpr char clearScreen[] = "\x1b[H\x1b[2J";
  std::fflush(out);
  ssize_t written = write(fd, clearScreen, sizeof clearScreen - 1);
  static_cast<void>(written);  // a window that cannot be cleared is no reason to stop
}

}  // namespace console
