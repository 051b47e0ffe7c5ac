// Runs a program as a person at an 80x24 terminal would, for a measuring
// script: a real pseudo-terminal is its console, and keys are typed only
// once the text they answer shows, so that a program run under a slow
// instrument (valgrind) is measured on the same path as at full speed.
//   usage: at_terminal TEXT KEYS [TEXT KEYS]... -- PROGRAM [ARGUMENT]...
// Exits with 0 when the program ended with status 0 and every TEXT showed
// in time; else says what did not happen and exits with 1.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_session.h"

namespace {

// Long enough for a start under valgrind on a busy machine.
constexpr int patienceMs = 120000;

int usage() {
  std::fputs("usage: at_terminal TEXT KEYS [TEXT KEYS]... -- PROGRAM [ARGUMENT]...\n", stderr);
  return 1;
}

// Says what the terminal showed when `what` did not happen.
int failed(const dialogue::Session& session, const char* what) {
  std::fprintf(stderr, "at_terminal: %s; the terminal showed:\n%s\n", what, session.output.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> words(argv + 1, argv + argc);
  std::size_t split = 0;
  while (split < words.size() && words[split] != "--") {
    ++split;
  }
  if (split % 2 != 0 || split + 1 >= words.size()) {
    return usage();
  }
  dialogue::Launch launch;
  launch.program = std::string(words[split + 1]);
  launch.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(split) + 2, words.end());
  dialogue::Session session = dialogue::start(launch);
  if (session.pid <= 0) {
    return failed(session, "the program could not be started");
  }
  for (std::size_t step = 0; step < split; step += 2) {
    if (!dialogue::waitUntil(
            session,
            [&](const std::string& output) {
              return output.find(words[step], session.awaited) != std::string::npos;
            },
            patienceMs)) {
      dialogue::finish(session);
      return failed(session, "the text awaited did not show");
    }
    dialogue::type(session, words[step + 1]);
  }
  int ended = dialogue::waitForEnd(session, patienceMs) ? 1 : 0;
  dialogue::finish(session);
  if (ended != 1 || !dialogue::exitedWithZero(session.status)) {
    return failed(session, "the program did not end with status 0");
  }
  return 0;
}
