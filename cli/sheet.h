#pragma once

// What both programs do alike for a worksheet (--exercise): the trace's
// settings that make one, and the run of its exercises.

#include <cstdint>
#include <cstdio>
#include <optional>

#include "cli/command_line.h"
#include "trace/worksheet.h"
#include "trace/writer.h"

namespace cli {

// The trace's settings for the sheet that `arguments` ask for, its output
// on descriptor `fd`: its step tables whatever -s says, headed by `maker`,
// the seed and the level. `seed` is set to the one it is made from: the
// one given, or a fresh one, which the heading then shows. Empty, after
// saying why, when no fresh seed can be drawn.
std::optional<trace::Settings> sheetSettings(const Arguments& arguments, int fd,
                                             trace::SheetMaker maker, std::uint64_t& seed);

// Writes the exercises 1 to `count` with `exercise(number)`, which returns
// 1 when its expression was answered, and stops at a failed write to
// `out`. Returns a status.
template <typename Exercise>
int writeExercises(std::uint32_t count, std::FILE* out, Exercise exercise) {
  int status = statusAnswered;
  for (std::uint32_t number = 1; number <= count; ++number) {
    if (exercise(number) != 1) {
      status = statusSomeFailed;
    }
    if (outputFailed(out) == 1) {
      return statusTrouble;
    }
  }
  return status;
}

}  // namespace cli
