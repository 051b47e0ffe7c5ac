#pragma once

// How the converter's stages call their observer. Each stage is written
// once, as a template over its watch: NoWatch, whose calls are empty and
// vanish from the code built, or Watch, which turns them into the records
// of observer.h. The stages tell it everything a record holds; `traced`
// says whether they keep the column tables beside their texts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "converter/observer.h"

namespace converter {

struct NoWatch {
  static constexpr int traced = 0;
  void begin(Phase, const char*, int) {}
  void scanned(const StepPlace&, ScanAction, std::string_view, std::string_view, std::string_view) {
  }
  void rebuilt(const StepPlace&, RebuildAction, std::span<const char* const>) {}
  void failed(Error, const StepPlace&) {}
};

class Watch {
 public:
  static constexpr int traced = 1;

  explicit Watch(Observer& observer) : observer_(observer) {}

  // A phase starts on the NUL-terminated `text`; `ownText` is 1 when that
  // is not the line read left to right.
  void begin(Phase phase, const char* text, int ownText);
  // The scan took a character: it wrote `popped` from the stack, in the
  // order written, and left the stack `stack` and the output `output`.
  void scanned(const StepPlace& place, ScanAction action, std::string_view popped,
               std::string_view stack, std::string_view output);
  // The rebuild took a character and left the fragments `fragments`,
  // bottom first, as it holds them.
  void rebuilt(const StepPlace& place, RebuildAction action,
               std::span<const char* const> fragments);
  // The phase found `error` where `place` stands.
  void failed(Error error, const StepPlace& place);
  // The line as read, of `length` bytes up to its first NUL, is refused.
  void refuse(Error error, std::size_t length);

 private:
  Observer& observer_;
  Phase phase_ = Phase::reading;
};

}  // namespace converter
