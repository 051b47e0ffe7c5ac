/*
 * Turns the practice options of a command line into trace settings for a worksheet, settling the
 * seed first because the sheet is made from it.
 */
#include "cli/sheet.h"

#include <cstring>

namespace cli {

std::optional<trace::Settings> sheetSettings(const Arguments& arguments, int fd,
                                             trace::SheetMaker maker, std::uint64_t& seed) {
  const Practice& practice = arguments.practice;
  trace::Show show = arguments.show;
  show.steps = 1;
  trace::Settings settings = trace::settingsFor(show, fd);
  seed = practice.seed;
  // The flag decides, not the value: a given seed of 0 is kept, not replaced by a fresh one.
  if (practice.seedGiven == 0) {
    if (int error = trace::freshSeed(seed); error != 0) {
      report({"cannot draw a seed from /dev/urandom: ", std::strerror(error),
              "; give one with --seed=S"});
      return std::nullopt;
    }
  }
  settings.sheet = trace::sheetFor(maker, practice.level, seed, practice.blanks, practice.answers);
  return settings;
}

}  // namespace cli
