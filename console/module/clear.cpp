#include "console/clear.h"

#include <unistd.h>

#include "console/terminfo.h"

namespace console {

void clearConsole(std::FILE* out) {
  int fd = fileno(out);
  if (fd < 0 || isatty(fd) != 1 || terminalString("clear") == nullptr) {
    return;
  }
  std::fflush(out);
  // A window that cannot be cleared is no reason to stop.
  writeTerminalString(fd, "clear");
}

}  // namespace console
