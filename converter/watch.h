#pragma once

// How the converter's stages are watched. Each stage is written once, as a
// template over its watch: NoWatch, whose calls are empty and vanish from
// the code built, or Watch, which makes the trace's records (trace/record.h)
// from what the stages tell it and hands them to one trace::Observer. The
// stages tell it everything a record holds, the columns too, which they
// carry beside their texts while `traced`; none of them knows the format.
//
// A mode runs one or two phases. Modes 1 and 4 read the line reversed and
// reverse the result; their phases are the mirrored ones. Modes 5 and 6
// rebuild infix first, then scan that infix. When a mirrored scan finds a
// fault, the same text is scanned forward, left to right, and the first
// fault found so is the line's: a mirrored scan finds a fault exactly when
// the forward one does, though not always the same one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/errors.h"
#include "trace/record.h"
#include "trace/tree.h"

namespace converter {

// What a scan did with a character.
enum class ScanAction : unsigned char {
  output,        // an operand character, written to the output
  push,          // an operator or opening bracket stacked, after what it popped was written
  closeBracket,  // a closing bracket: what it popped written, its opening bracket dropped
  skip,          // a blank or tab
  end,           // the end: every operator left written
};

// What a rebuild did with a character.
enum class RebuildAction : unsigned char {
  operand,  // a fragment of one character pushed
  combine,  // two fragments popped, joined by the character in brackets, pushed
  skip,     // a blank or tab
  end,      // the one fragment left is the infix
};

// Where the character a step takes stands: its column in the line as read,
// from 1, 0 for none (the end of a text, a bracket the rebuild made); and
// its place in the text the phase walks, from 1, the end at its length
// plus one.
struct StepPlace {
  char character;  // NUL for the end
  std::int32_t column;
  std::int32_t phaseColumn;
};

// The two fragments a rebuild step joined, as the stage held them.
struct Joined {
  const char* left;
  const char* right;
};

struct NoWatch {
  static constexpr int traced = 0;
  void begin(trace::Phase, const char*, int) {}
  void scanned(const StepPlace&, ScanAction, std::string_view, std::string_view, std::string_view) {
  }
  void rebuilt(const StepPlace&, RebuildAction, std::span<const char* const>, Joined) {}
  void failed(Error, const StepPlace&, std::string_view, std::string_view) {}
  void failedRebuild(Error, const StepPlace&, std::span<const char* const>) {}
};

class Watch {
 public:
  static constexpr int traced = 1;

  // Records go to `observer`; the tree grows in `tree` when one is given.
  Watch(trace::Observer& observer, trace::Tree* tree) : observer_(observer), tree_(tree) {}

  // A line of `length` bytes starts.
  void start(std::size_t length);
  // A phase starts on the NUL-terminated `text`; `ownText` is 1 when that
  // is not the line read left to right.
  void begin(trace::Phase phase, const char* text, int ownText);
  // The scan took a character: it wrote `popped` from the stack, in the
  // order written, and left the stack `stack` and the output `output`.
  void scanned(const StepPlace& place, ScanAction action, std::string_view popped,
               std::string_view stack, std::string_view output);
  // The rebuild took a character and left `fragments`, bottom first, as it
  // holds them; a combining step joined `joined`.
  void rebuilt(const StepPlace& place, RebuildAction action, std::span<const char* const> fragments,
               Joined joined);
  // The scan found `error` where `place` stands, with the stack `stack`
  // and the output `output`.
  void failed(Error error, const StepPlace& place, std::string_view stack, std::string_view output);
  // The rebuild found `error` where `place` stands, holding `fragments`.
  void failedRebuild(Error error, const StepPlace& place, std::span<const char* const> fragments);
  // The line as read, of `length` bytes up to its first NUL, is refused.
  void refuse(Error error, std::size_t length);

  // The fault's column, or the line's length plus one when none was found.
  std::int32_t faultColumn() const;
  // The tree's root once the line is converted, or trace::noNode.
  int root() const;

 private:
  trace::Step nextStep(const StepPlace& place);
  void holdFragments(std::span<const char* const> fragments);
  void fault(Error error, trace::Step& record);
  void combineTrees(std::string_view token);
  void growFromScan(const StepPlace& place, ScanAction action, std::string_view popped);
  void growFromRebuild(const StepPlace& place, RebuildAction action);

  trace::Observer& observer_;
  trace::Tree* tree_;
  trace::Phase phase_ = trace::Phase::reading;
  int mirrored_ = 0;
  std::int32_t length_ = 0;
  std::int32_t stepNumber_ = 0;
  int faulted_ = 0;
  std::int32_t faultColumn_ = 0;
  std::string code_;
  trace::Explainer why_;
  // Room for the views of one record, kept for their room: a scan's step
  // makes again only those of what it changed.
  std::vector<std::string_view> stack_;
  std::vector<std::string_view> output_;
  std::vector<std::string_view> written_;
  std::vector<trace::Pop> pops_;
  std::string turned_;  // a mirrored rebuild's fragments turned back
  // The tree: the subtrees made and not yet combined, and whether the
  // line's tree is whole (the scan after a rebuild makes the same again).
  std::vector<int> subtrees_;
  int treeDone_ = 0;
  std::int32_t lastOperand_ = 0;  // the phase column of the last operand character
};

}  // namespace converter
