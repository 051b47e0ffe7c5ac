#include "trace/output.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace trace {

int parseFormat(const char* name, Format& format) {
  constexpr std::pair<std::string_view, Format> names[] = {
      {"text", Format::text}, {"markdown", Format::markdown}, {"latex", Format::latex},
      {"html", Format::html}, {"json", Format::json},         {"dot", Format::dot},
  };
  for (const auto& [known, value] : names) {
    if (known == name) {
      format = value;
      return 1;
    }
  }
  return 0;
}

std::size_t terminalWidth(int fd) {
  if (isatty(fd) != 1) {
    return 0;
  }
#ifdef TIOCGWINSZ
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) {
    return 0;
  }
  return size.ws_col;
#else
  // A system without window sizes (WebAssembly's) has no width to tell.
  return 0;
#endif
}

int localeIsUtf8() {
  // The locale is taken from the environment only for the question and put
  // back at once: nothing else in the programs is to depend on it.
  const char* kept = std::setlocale(LC_CTYPE, nullptr);
  std::string previous = kept != nullptr ? kept : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    return 0;
  }
  int utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8" ? 1 : 0;
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

int marksWanted(ColorWhen when, int fd) {
  if (when != ColorWhen::automatic) {
    return when == ColorWhen::always ? 1 : 0;
  }
  const char* term = std::getenv("TERM");
  const char* noColor = std::getenv("NO_COLOR");
  if (isatty(fd) != 1 || term == nullptr || term[0] == '\0' || std::string_view(term) == "dumb" ||
      (noColor != nullptr && noColor[0] != '\0')) {
    return 0;
  }
  return 1;
}

Look lookAt(const Show& show, int fd) {
  Look look;
  if (show.steps == 1 || show.tree == 1) {
    look.width = terminalWidth(fd);
    look.terminal = look.width > 0 ? fd : -1;
    look.utf8 = localeIsUtf8();
    look.marking = marksWanted(show.color, fd);
  }
  return look;
}

}  // namespace trace
