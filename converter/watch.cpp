#include "converter/watch.h"

#include <cstring>

#include "converter/converter_state.h"

namespace converter {
namespace {

int isMirrored(Phase phase) {
  return phase == Phase::mirroredScan || phase == Phase::mirroredRebuild ? 1 : 0;
}

using trace::Rule;

// The rule that stopped the popping before `c` was stacked on what stays
// below it, the stack's `under` (-1: none).
Rule stopOf(char c, char opening, std::string_view stack, std::int32_t under) {
  if (under < 0) {
    return Rule::stackEmpty;
  }
  char below = stack[static_cast<std::size_t>(under)];
  if (below == opening) {
    return Rule::openingBracket;
  }
  return precedenceOf(c) == precedenceOf(below) ? Rule::equalStays : Rule::ranksAbove;
}

// The rule of a step and the rule that stopped its popping.
void rulesOf(ScanAction action, int mirrored, std::string_view stack, ScanStep& step) {
  const char opening = mirrored == 1 ? ')' : '(';
  step.stop = Rule::none;
  switch (action) {
    case ScanAction::output:
      step.rule = Rule::operand;
      return;
    case ScanAction::closeBracket:
      step.rule = Rule::closingBracket;
      return;
    case ScanAction::skip:
      step.rule = Rule::skipped;
      return;
    case ScanAction::end:
      step.rule = Rule::end;
      return;
    case ScanAction::push:
      break;
  }
  if (step.place.character == opening) {
    step.rule = Rule::openingBracket;
    return;
  }
  step.rule = Rule::operatorPushed;
  step.stop =
      stopOf(step.place.character, opening, stack, static_cast<std::int32_t>(stack.size()) - 2);
}

}  // namespace

void Watch::begin(Phase phase, const char* text, int ownText) {
  phase_ = phase;
  observer_.begin({phase, text, isMirrored(phase) == 1 ? 1 : ownText});
}

void Watch::scanned(const StepPlace& place, ScanAction action, std::string_view popped,
                    std::string_view stack, std::string_view output) {
  ScanStep step{};
  step.place = place;
  step.action = action;
  rulesOf(action, isMirrored(phase_), stack, step);
  step.row = operatorRow(place.character);
  step.popped = popped;
  if (action == ScanAction::push) {
    step.stoppedAt = stack.size() >= 2 ? stack[stack.size() - 2] : '\0';
  }
  step.poppedEqual =
      !popped.empty() && step.row != nullptr && precedenceOf(popped[0]) == step.row->level ? 1 : 0;
  step.stack = stack;
  step.output = output;
  observer_.scan(step);
}

void Watch::rebuilt(const StepPlace& place, RebuildAction action,
                    std::span<const char* const> fragments) {
  observer_.rebuild({place, action, fragments});
}

void Watch::failed(Error error, const StepPlace& place) {
  observer_.fault({phase_, error, place});
}

void Watch::refuse(Error error, std::size_t length) {
  // A line too long is refused where it passes the limit, however much of
  // it was kept; a NUL byte where it stands.
  auto column = static_cast<std::int32_t>(
      error == Error::expressionTooLong ? static_cast<std::size_t>(longestText) : length);
  observer_.fault({Phase::reading, error, {'\0', column + 1, column + 1}});
}

}  // namespace converter
