/*
 * Collects the records of one expression into a Lesson that owns its texts, then passes it to a
 * callback. A begin record resets the lesson, phase, step and fault records append to it, and the
 * end record fills in the results and makes the call. A phase record has to come before its steps
 * if they are to sit under its text.
 */
#include "trace/lesson.h"

#include <utility>

namespace trace {
namespace {

std::vector<std::string> keptTexts(std::span<const std::string_view> texts) {
  return {texts.begin(), texts.end()};
}

}  // namespace

KeptStep keep(const Step& step) {
  // The braces fill KeptStep by position, so this list must keep the order of the struct's fields.
  // The lone empty pair is pops, which the loop below fills because each item needs strings of its
  // own.
  KeptStep kept{step.phase,
                step.number,
                std::string(step.token),
                step.end,
                step.column,
                step.phaseColumn,
                std::string(step.pushed),
                {},
                step.stop,
                std::string(step.dropped),
                keptTexts(step.written),
                step.rule,
                step.faulted,
                std::string(step.why),
                keptTexts(step.stack),
                keptTexts(step.output),
                step.applied,
                step.left,
                step.right,
                step.result,
                step.note,
                std::string(step.leftFragment),
                std::string(step.rightFragment),
                step.expected,
                step.depth};
  for (const Pop& pop : step.pops) {
    kept.pops.push_back({std::string(pop.item), pop.rule, std::string(pop.unranked)});
  }
  return kept;
}

void LessonKeeper::begin(const Begin& begin) {
  lesson_ = Lesson{};
  lesson_.program = begin.program;
  lesson_.expression = begin.expression;
  lesson_.length = begin.length;
  lesson_.line = begin.line;
  lesson_.edition = begin.edition;
  lesson_.mode = begin.mode;
  lesson_.place = begin.place;
}

void LessonKeeper::phase(const PhaseStart& start) {
  lesson_.phases.push_back({start.phase, std::string(start.text), start.ownText, {}});
}

void LessonKeeper::step(const Step& step) {
  // Every step belongs to the phase begun last; one begun without its
  // record is kept with no text rather than put in the wrong phase.
  if (lesson_.phases.empty() || lesson_.phases.back().phase != step.phase) {
    lesson_.phases.push_back({step.phase, {}, 0, {}});
  }
  lesson_.phases.back().steps.push_back(keep(step));
}

void LessonKeeper::fault(const Fault& fault) {
  lesson_.faults.push_back({fault.phase, fault.step, fault.column, fault.phaseColumn,
                            std::string(fault.code), std::string(fault.message)});
}

void LessonKeeper::end(const End& end) {
  lesson_.postfix = keptTexts(end.postfix);
  lesson_.hasPostfix = end.hasPostfix;
  lesson_.hasValue = end.hasValue;
  lesson_.value = end.value;
  lesson_.result = end.result;
  lesson_.failed = end.failed;
  lesson_.code = end.code;
  lesson_.message = end.message;
  lesson_.faultColumn = end.faultColumn;
  lesson_.hasTree = end.tree != nullptr ? 1 : 0;
  // Without a tree, tree and root keep the defaults that begin gave them, so root stays noNode.
  if (end.tree != nullptr) {
    lesson_.tree = *end.tree;
    lesson_.root = end.root;
  }
  // The callback runs inside this call and sees the member itself, which the next begin empties; a
  // receiver that needs the lesson longer must copy it.
  take_(std::as_const(lesson_));
}

}  // namespace trace
