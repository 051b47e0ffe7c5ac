#include "cli/sheet.h"

namespace cli {

trace::Settings sheetSettings(const Arguments& arguments, int fd, trace::SheetMaker maker,
                              std::uint64_t& seed) {
  const Practice& practice = arguments.practice;
  trace::Show show = arguments.show;
  show.steps = 1;
  trace::Settings settings = trace::settingsFor(show, fd);
  seed = practice.seedGiven == 1 ? practice.seed : trace::freshSeed();
  settings.sheet = trace::sheetFor(maker, practice.level, seed, practice.blanks, practice.answers);
  return settings;
}

}  // namespace cli
