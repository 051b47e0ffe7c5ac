// The engine of the browser page: the calculator's two editions and the
// converter, built for WebAssembly as one WASI command. The program is named
// by the command line's first word, as a link to a multi-call program is;
// the page runs each command in a fresh instance, so that no state is
// carried from one run to the next, as from one process to the next.

#include <cstring>
#include <string_view>

#include "cli/command_line.h"
#include "web/programs.h"

namespace {

struct Program {
  std::string_view name;
  int (*run)(int argc, char** argv);
};

constexpr Program programs[] = {
    {"reckoner", calculator::runTool},
    {"reckoner-basic", calculator_basic::runTool},
    {"transcriber", converter::runTool},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 0) {
    for (const Program& program : programs) {
      if (program.name == argv[0]) {
        return program.run(argc, argv);
      }
    }
  }
  std::fputs("engine: the first word names no program: reckoner, reckoner-basic or transcriber\n",
             stderr);
  return cli::statusTrouble;
}
