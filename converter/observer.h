#pragma once

// What the converter's stages tell whoever watches them: one record for
// every character they take, made from the very values they work with. An
// observer is passed to convertLine; without one the stages are built
// without the calls, so that converting pays nothing for them.
//
// A mode runs one or two phases. Modes 1 and 4 read the line reversed and
// reverse the result; their phases are the mirrored ones. Modes 5 and 6
// rebuild infix first, then scan that infix. Every record gives the column
// in the line as read that its character came from, which the stages carry
// beside each text they walk. When a
// mirrored scan finds a fault, the same text is scanned forward, left to
// right, and the first fault found so is the line's: a mirrored scan
// finds a fault exactly when the forward one does, though not always the
// same one.

#include <cstdint>
#include <span>
#include <string_view>

#include "converter/errors.h"
#include "converter/operators.h"
#include "trace/rules.h"

namespace converter {

enum class Phase : unsigned char {
  reading,          // the line as read (no records but a fault: too long, a NUL byte)
  scan,             // infix to postfix, left to right
  mirroredScan,     // reversed infix to reversed prefix: ")" opens, "(" closes,
                    // and only a higher level pops
  rebuild,          // postfix to fully bracketed infix
  mirroredRebuild,  // reversed prefix to reversed infix, with ")" opening
};

// The phase's name, as records and traces give it.
constexpr std::string_view phaseName(Phase phase) {
  switch (phase) {
    case Phase::reading:
      return "reading";
    case Phase::scan:
      return "scan";
    case Phase::mirroredScan:
      return "mirrored-scan";
    case Phase::rebuild:
      return "rebuild";
    case Phase::mirroredRebuild:
      return "mirrored-rebuild";
  }
  return "reading";
}

// A phase about to run. `text` is what it reads, reversed for the mirrored
// ones; `ownText` is 1 when that is not the line read left to right.
struct PhaseStart {
  Phase phase;
  std::string_view text;
  int ownText;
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

// The scans: one record per character, and one for the end.
enum class ScanAction : unsigned char {
  output,        // an operand character, written to the output
  push,          // an operator or opening bracket stacked, after `popped` were written
  closeBracket,  // a closing bracket: `popped` written, its opening bracket dropped
  skip,          // a blank or tab
  end,           // the end: every operator left written (`popped`)
};

struct ScanStep {
  StepPlace place;
  ScanAction action;
  // The step's rule, and the rule that stopped its popping (none when
  // nothing was compared), in the vocabulary of both programs' traces.
  trace::Rule rule;
  trace::Rule stop;
  const OperatorRow* row;   // the character's row; nullptr if none
  std::string_view popped;  // written from the stack, in the order written
  char stoppedAt;           // the top where the popping stopped, for a push
  // 1 when the first popped operator is of the character's level: popped
  // as equal, left to right; 0 when it was of a higher level.
  int poppedEqual;
  std::string_view stack;   // the operator stack after the step, bottom first
  std::string_view output;  // the output so far
};

// The rebuilds: one record per character, and one for the end.
enum class RebuildAction : unsigned char {
  operand,  // a fragment of one character pushed
  combine,  // two fragments popped, joined by the character in brackets, pushed
  skip,     // a blank or tab
  end,      // the one fragment left is the infix
};

struct RebuildStep {
  StepPlace place;
  RebuildAction action;
  // The fragments after the step, bottom first; reversed in a mirrored
  // rebuild, as the stage holds them.
  std::span<const char* const> fragments;
};

// The reason a line is not converted, and where it was found: the
// character that broke a rule, or the end. A line refused as read has only
// its column, past its end for a line too long.
struct FaultStep {
  Phase phase;
  Error error;
  StepPlace place;
};

// Receives the records in the order the stages make them. Every function
// does nothing unless overridden. The views and spans are valid only
// during the call.
class Observer {
 public:
  Observer() = default;
  Observer(const Observer&) = default;
  Observer& operator=(const Observer&) = default;
  virtual ~Observer() = default;
  virtual void begin(const PhaseStart& /*start*/) {}
  virtual void scan(const ScanStep& /*step*/) {}
  virtual void rebuild(const RebuildStep& /*step*/) {}
  virtual void fault(const FaultStep& /*step*/) {}
};

}  // namespace converter
