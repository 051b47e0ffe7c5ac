#include "converter/watch.h"

#include <algorithm>
#include <cstring>

#include "converter/converter_state.h"

namespace converter {
namespace {

int isMirrored(Phase phase) {
  return phase == Phase::mirroredScan || phase == Phase::mirroredRebuild ? 1 : 0;
}

using trace::Rule;

// The rule that stopped the popping before `c` was stacked on what stays
// below it, `under` (-1: none).
Rule stopOf(char c, char opening, const char* entry, std::int32_t under) {
  if (under < 0) {
    return Rule::stackEmpty;
  }
  if (entry[under] == opening) {
    return Rule::openingBracket;
  }
  return precedenceOf(c) == precedenceOf(entry[under]) ? Rule::equalStays : Rule::ranksAbove;
}

// The rule of a step and the rule that stopped its popping.
void rulesOf(ScanAction action, int mirrored, const char* entry, std::int32_t under,
             ScanStep& step) {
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
  if (step.character == opening) {
    step.rule = Rule::openingBracket;
    return;
  }
  step.rule = Rule::operatorPushed;
  step.stop = stopOf(step.character, opening, entry, under);
}

}  // namespace

void Watch::begin(Phase phase, const char* text) {
  phase_ = phase;
  text_ = text;
  length_ = static_cast<std::int32_t>(std::find(text, text + sizeof original_ - 1, '\0') - text);
  std::memcpy(original_, text, static_cast<std::size_t>(length_));
  if (isMirrored(phase) == 1) {
    std::reverse(original_, original_ + length_);
  }
  poppedCount_ = 0;
  observer_.begin({phase,
                   {text, static_cast<std::size_t>(length_)},
                   {original_, static_cast<std::size_t>(length_)}});
}

void Watch::popped(char c) {
  if (poppedCount_ < static_cast<std::int32_t>(sizeof popped_)) {
    popped_[poppedCount_++] = c;
  }
}

void Watch::scanned(const char* at, ScanAction action, const char* entry, std::int32_t top,
                    const char* write) {
  ScanStep step{};
  step.character = *at;
  step.column = columnOf(at);
  step.action = action;
  rulesOf(action, isMirrored(phase_), entry, top - 1, step);
  step.row = operatorRow(*at);
  step.popped = {popped_, static_cast<std::size_t>(poppedCount_)};
  if (action == ScanAction::push) {
    step.stoppedAt = top >= 1 ? entry[top - 1] : '\0';
  }
  step.poppedEqual =
      poppedCount_ > 0 && step.row != nullptr && precedenceOf(popped_[0]) == step.row->level ? 1
                                                                                             : 0;
  step.stack = {entry, static_cast<std::size_t>(top + 1)};
  step.output = {state.resultLine, static_cast<std::size_t>(write - state.resultLine)};
  observer_.scan(step);
  poppedCount_ = 0;
}

void Watch::rebuilt(const char* at, RebuildAction action) {
  std::span<const char* const> fragments{state.fragments.entry + 1,
                                         static_cast<std::size_t>(state.fragments.index)};
  observer_.rebuild({*at, columnOf(at), action, fragments});
}

void Watch::failed(Error error, const char* at) {
  observer_.fault({phase_, error, columnOf(at)});
}

void Watch::refuse(Error error, std::int32_t column) {
  observer_.fault({Phase::reading, error, column});
}

std::int32_t Watch::columnOf(const char* at) const {
  auto offset = static_cast<std::int32_t>(at - text_);
  return isMirrored(phase_) == 1 ? length_ - 1 - offset : offset;
}

}  // namespace converter
