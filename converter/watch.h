#pragma once

// How the converter's stages call their observer. Each stage is written
// once, as a template over its watch: NoWatch, whose calls are empty and
// vanish from the code built, or Watch, which turns them into the records
// of observer.h.

#include <cstdint>
#include <string_view>

#include "converter/observer.h"

namespace converter {

struct NoWatch {
  void begin(Phase, const char*) {}
  void popped(char) {}
  void scanned(const char*, ScanAction, const char*, std::int32_t, const char*) {}
  void rebuilt(const char*, RebuildAction) {}
  void failed(Error, const char*) {}
};

class Watch {
 public:
  explicit Watch(Observer& observer) : observer_(observer) {}

  // A phase starts on the NUL-terminated `text`.
  void begin(Phase phase, const char* text);
  // The scan wrote the stacked `c`.
  void popped(char c);
  // The scan took the character at `at` (its end: the NUL) with the stack
  // `entry` up to `top` and the output ending at `write`.
  void scanned(const char* at, ScanAction action, const char* entry, std::int32_t top,
               const char* write);
  // The rebuild took the character at `at`.
  void rebuilt(const char* at, RebuildAction action);
  // The phase found `error` at `at`.
  void failed(Error error, const char* at);
  // The line as read is refused: `column` is where.
  void refuse(Error error, std::int32_t column);

 private:
  std::int32_t columnOf(const char* at) const;

  Observer& observer_;
  Phase phase_ = Phase::reading;
  const char* text_ = nullptr;
  std::int32_t length_ = 0;
  char original_[64];
  char popped_[64];
  std::int32_t poppedCount_ = 0;
};

}  // namespace converter
