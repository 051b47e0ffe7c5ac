// The walk where there is no terminal, as in the page's engine: the page
// walks the records itself, so --walk says there is none to walk on, and
// --quiz always reads its answers one a line from standard input.

#include "cli/command_line.h"
#include "cli/quiz.h"
#include "walk/walk.h"

namespace walk {

int checkTerminal() {
  return cli::usageError("--walk reads its keys from the terminal, and there is no terminal");
}

int prepareShow(const cli::Arguments& arguments, trace::Show& show) {
  show = arguments.show;
  return arguments.practice.walk == 1 ? checkTerminal() : cli::statusGoOn;
}

std::unique_ptr<trace::Writer> practiceWriter(const cli::Arguments& arguments,
                                              trace::Settings& settings, std::FILE* out) {
  return cli::makeQuizWriter(arguments, settings, out);
}

int walkStatus() {
  return cli::statusAnswered;
}

}  // namespace walk
