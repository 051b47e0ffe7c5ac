#include "trace/rules.h"

#include <algorithm>
#include <cassert>

#include "trace/record.h"
#include "trace/table.h"

namespace trace {
namespace {

using namespace std::string_view_literals;

// The brackets as the phase reads them: the mirrored scan opens with ")".
char openingOf(Phase phase) {
  return isMirrored(phase) == 1 ? ')' : '(';
}

char closingOf(Phase phase) {
  return isMirrored(phase) == 1 ? '(' : ')';
}

// The clause of one pop, written at `at`: "pop P: T does not outrank P"
// with what the comparison found. An operator without rank is told from
// the side that has none: arriving it ranks below every operator, waiting
// it gives way to every operator. Returns the byte after it.
char* putPop(char* at, std::string_view token, const Pop& pop) {
  at = put(put(put(at, "pop "sv), pop.item), ": "sv);
  if (pop.rule == Rule::noRank || pop.rule == Rule::noRankInEdition) {
    std::string_view inEdition = pop.rule == Rule::noRankInEdition ? " in the basic edition" : "";
    if (pop.unranked == token) {
      at = put(put(at, token), " ranks below every operator"sv);
    } else {
      at = put(put(at, pop.item), " gives way to every operator"sv);
    }
    return put(at, inEdition);
  }
  at = put(put(put(at, token), " does not outrank "sv), pop.item);
  return pop.rule == Rule::equalLeftToRight ? put(at, ", equal, left to right"sv) : at;
}

// What stopped the popping of a push, when something did, written at `at`
// after `gap`; returns the byte after it.
char* putStop(char* at, const Step& step, std::string_view token, std::string_view gap) {
  const char opening = openingOf(step.phase);
  const char closing = closingOf(step.phase);
  std::string_view top = step.stack.size() >= 2 ? step.stack[step.stack.size() - 2] : "";
  switch (step.stop) {
    case Rule::openingBracket:
      at = put(at, gap);
      *at++ = opening;
      at = put(at, " stays until "sv);
      *at++ = closing;
      return at;
    case Rule::ranksAbove:
      return put(put(put(put(at, gap), token), " ranks above "sv), top);
    case Rule::equalStays:
      at = put(put(put(put(at, gap), token), " does not pop "sv), top);
      return put(at, ": equal, only a higher level pops here"sv);
    default:
      return at;
  }
}

// The most that explainPush writes for `step`: its texts and the longest
// of the words around them, for each pop and for the rest.
std::size_t pushMost(const Step& step) {
  std::size_t most = 128 + 2 * step.token.size();
  if (step.stack.size() >= 2) {
    most += step.stack[step.stack.size() - 2].size();
  }
  for (const Pop& pop : step.pops) {
    most += 128 + step.token.size() + 2 * pop.item.size();
  }
  return most;
}

}  // namespace

// Whether `pop` is a "^" that an arriving "^" pops as its equal: the step
// where a reader learns that "^" groups to the left here.
int Explainer::powerMeetsPower(const Step& step, const Pop& pop) {
  return step.token == "^" && pop.item == "^" && pop.rule == Rule::equalLeftToRight ? 1 : 0;
}

// Why an operator or an opening bracket was stacked where it was: a clause
// for each operator popped, in order, what stopped the popping, and the
// push. The first "^" that pops a "^" in a phase says that these programs
// group "^" to the left, as most textbooks do not. Kept out of explain,
// whose other sentences are fixed texts that need none of its room.
[[gnu::noinline]] std::string_view Explainer::explainPush(const Step& step) {
  if (step.rule == Rule::openingBracket) {
    return openingOf(step.phase) == '(' ? "( waits for )" : ") waits for (";
  }
  if (step.pops.empty() && step.stop == Rule::stackEmpty) {
    return "the stack is empty";
  }
  // Written into room kept from step to step rather than appended, as a
  // phase has a sentence of this kind at most of its steps.
  const std::size_t most = pushMost(step);
  if (made_.size() < most) {
    made_.resize(2 * most);
  }
  char* const first = made_.data();
  char* at = first;
  std::string_view token = step.token.substr(0, 1);
  for (const Pop& pop : step.pops) {
    if (at != first) {
      at = put(at, "; "sv);
    }
    at = putPop(at, token, pop);
    if (powerMeetsPower(step, pop) == 1 && powerTold_ == 0) {
      at = put(at, " (here ^ groups to the left, unlike in most textbooks)"sv);
      powerTold_ = 1;
    }
  }
  at = putStop(at, step, token, at == first ? ""sv : "; "sv);
  if (!step.pops.empty()) {
    at = put(put(at, "; push "sv), token);
  }
  const auto size = static_cast<std::size_t>(at - first);
  assert(size <= most);
  return {first, size};
}

namespace {

// Why a step of the token check did what it did.
std::string_view explainCheck(const Step& step) {
  switch (step.rule) {
    case Rule::operand:
      return step.expected == Expect::operand ? "an operand was due, and a number is one"
                                              : "an operator was due, not a number";
    case Rule::openingBracket:
      return step.expected == Expect::operand ? "an operand was due, and ( opens one"
                                              : "an operator was due, not (";
    case Rule::closingBracket:
      return step.expected == Expect::operand ? "an operand was due, not )"
                                              : "an operator was due, and ) closes its (";
    case Rule::operatorPushed:
      return step.expected == Expect::operand ? "an operand was due, not an operator"
                                              : "an operator was due, and this is one";
    case Rule::dropped:
      return "a byte that is no token is dropped";
    default:
      return step.expected == Expect::operand ? "the end, where an operand was due"
                                              : "the end, where an operator was due";
  }
}

}  // namespace

std::string errorCode(std::string_view message) {
  std::string code(message);
  std::replace(code.begin(), code.end(), ' ', '-');
  return code;
}

std::string_view ruleCode(Rule rule) {
  constexpr std::string_view codes[] = {
      "none",
      "operand",
      "operator",
      "stack-empty",
      "ranks-above",
      "does-not-outrank",
      "equal-left-to-right",
      "equal-stays",
      "no-rank",
      "no-rank-in-edition",
      "opening-bracket",
      "closing-bracket",
      "dropped",
      "skipped",
      "end",
      "apply",
      "last-value",
      "combine",
  };
  static_assert(std::size(codes) == static_cast<std::size_t>(Rule::combine) + 1);
  return codes[static_cast<std::size_t>(rule)];
}

namespace {

// What an operand does, in the phase that takes it.
std::string_view explainOperand(Phase phase) {
  switch (phase) {
    case Phase::conversion:
      return "a number goes to the output";
    case Phase::evaluation:
      return "a number goes onto the stack";
    case Phase::scan:
    case Phase::mirroredScan:
      return "operands go to the output";
    default:
      return "an operand is a fragment of its own";
  }
}

}  // namespace

std::string_view Explainer::explain(const Step& step) {
  if (step.number == 1) {
    powerTold_ = 0;
  }
  if (step.phase == Phase::check) {
    return explainCheck(step);
  }
  switch (step.rule) {
    case Rule::operand:
      return explainOperand(step.phase);
    case Rule::closingBracket:
      return isMirrored(step.phase) == 1 ? "( closes its )" : ") closes its (";
    case Rule::skipped:
      return "blanks are skipped";
    case Rule::dropped:
      return "a byte that is no token is dropped";
    case Rule::end:
      if (step.phase != Phase::rebuild && step.phase != Phase::mirroredRebuild) {
        return "end of expression";
      }
      return step.stack.empty() ? "no fragment is left: the infix is empty"
                                : "the fragment left is the infix";
    case Rule::apply:
      return "an operator takes the two values on top";
    case Rule::lastValue:
      return "an operator that finds one value ends the walk";
    case Rule::combine:
      return "an operator takes the two fragments on top";
    default:
      return explainPush(step);
  }
}

std::string_view leftOperandClause(Phase phase) {
  // A left operand is read before its right one: from the left it lies
  // lower on the stack, from the right it lies on top.
  return isMirrored(phase) == 1 ? "the top one, read last, is its left operand"
                                : "the lower, read first, is its left operand";
}

}  // namespace trace

namespace trace {

std::string_view phaseName(Phase phase) {
  constexpr std::string_view names[] = {
      "check", "conversion", "evaluation",       "mirrored-scan",
      "scan",  "rebuild",    "mirrored-rebuild", "reading",
  };
  return names[static_cast<std::size_t>(phase)];
}

std::string_view expectName(Expect expected) {
  constexpr std::string_view names[] = {"", "operand", "operator"};
  return names[static_cast<std::size_t>(expected)];
}

int isMirrored(Phase phase) {
  return phase == Phase::mirroredScan || phase == Phase::mirroredRebuild ? 1 : 0;
}

}  // namespace trace
