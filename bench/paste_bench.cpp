// What a long paste costs at the dialogue's prompt: each program on a real
// pseudo-terminal, a single line of 1, 10 and 100 MB pasted as a terminal in
// bracketed paste mode sends it, up to the answer (transcriber's menu and its
// "expression too long", reckoner's "line too long") and the end. Prints the
// CPU time for each MB pasted and the peak resident memory of each run,
// with their targets. Run by hand: bench/paste_bench in the build folder.

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "terminal_session.h"

namespace {

using dialogue::Session;

struct Cost {
  double cpuMs = 0;
  long peakKiB = 0;
  bool ok = false;
};

double milliseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

// Pastes `megabytes` MB of one line at the prompt of `program` and ends it.
Cost pasteAndEnd(const std::string& program, long megabytes) {
  bool calculator = program == RECKONER_PATH;
  Session session = dialogue::start({program, {}, {}, {"TERM=xterm"}, {}});
  Cost cost;
  if (session.pid <= 0 || !dialogue::waitForOutput(session, ": ")) {
    dialogue::finish(session);
    return cost;
  }
  std::string line(static_cast<std::size_t>(megabytes) * 1000 * 1000, calculator ? '1' : 'a');
  // Enter after the paste: beyond 1 MiB its own line end would be dropped.
  dialogue::type(session, "\x1b[200~" + line + "\x1b[201~\r");
  line = {};
  if (calculator) {
    cost.ok = dialogue::waitForOutput(session, "... : ", 120000);
    dialogue::type(session, "\x04");
  } else {
    cost.ok = dialogue::waitForOutput(session, "6)Postfix to Prefix", 120000);
    dialogue::type(session, "2");
    cost.ok = cost.ok && dialogue::waitForOutput(session, "too long\r\n");
    dialogue::type(session, "x");
  }
  cost.ok = dialogue::waitForEnd(session, 120000) && cost.ok &&
            session.output.find("too long") != std::string::npos;
  cost.cpuMs = milliseconds(session.usage.ru_utime) + milliseconds(session.usage.ru_stime);
  cost.peakKiB = session.usage.ru_maxrss;
  dialogue::finish(session);
  return cost;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  int met = 1;
  for (const std::string program : {TRANSCRIBER_PATH, RECKONER_PATH}) {
    std::vector<long> peaks;
    for (long megabytes : {1L, 10L, 100L}) {
      Cost cost = pasteAndEnd(program, megabytes);
      double perMegabyte = cost.cpuMs / static_cast<double>(megabytes);
      std::printf(
          "%s, %3ld MB pasted: %s, CPU %.1f ms (%.2f ms a MB, target <= 50), peak %ld KiB\n",
          program.c_str(), megabytes, cost.ok ? "answered" : "NOT ANSWERED", cost.cpuMs,
          perMegabyte, cost.peakKiB);
      met = met == 1 && cost.ok && perMegabyte <= 50.0 ? 1 : 0;
      peaks.push_back(cost.peakKiB);
    }
    // The same, give or take the half MiB by which runs of one size differ
    // (the terminal's and the allocator's timing); a reader that kept the
    // paste would take 99 MB more.
    bool flat = peaks.back() <= peaks.front() + 512;
    std::printf("%s: peak for 100 MB against 1 MB: %+ld KiB (target: the same)\n", program.c_str(),
                peaks.back() - peaks.front());
    met = met == 1 && flat ? 1 : 0;
  }
  return met == 1 ? 0 : 1;
}
