#include "trace/rules.h"

#include <algorithm>

#include "trace/record.h"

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

std::string_view first(std::string_view text) {
  return text.substr(0, 1);
}

// The clause of one pop: "pop P: T does not outrank P" with what the
// comparison found. An operator without rank is told from the side that
// has none: arriving it ranks below every operator, waiting it gives way to
// every operator.
void explainPop(std::string_view token, const Pop& pop, std::string& why) {
  why.append("pop "sv).append(pop.item).append(": "sv);
  if (pop.rule == Rule::noRank || pop.rule == Rule::noRankInEdition) {
    std::string_view inEdition = pop.rule == Rule::noRankInEdition ? " in the basic edition" : "";
    if (pop.unranked == token) {
      why.append(token).append(" ranks below every operator"sv).append(inEdition);
    } else {
      why.append(pop.item).append(" gives way to every operator"sv).append(inEdition);
    }
    return;
  }
  why.append(token).append(" does not outrank "sv).append(pop.item);
  if (pop.rule == Rule::equalLeftToRight) {
    why.append(", equal, left to right"sv);
  }
}

// What stopped the popping of a push, when something did.
void explainStop(const Step& step, std::string_view token, std::string& why) {
  const char opening = openingOf(step.phase);
  const char closing = closingOf(step.phase);
  std::string_view gap = why.empty() ? "" : "; ";
  std::string_view top = step.stack.size() >= 2 ? step.stack[step.stack.size() - 2] : "";
  switch (step.stop) {
    case Rule::openingBracket:
      why.append(gap).append(1, opening).append(" stays until "sv).append(1, closing);
      break;
    case Rule::ranksAbove:
      why.append(gap).append(token).append(" ranks above "sv).append(top);
      break;
    case Rule::equalStays:
      why.append(gap).append(token).append(" does not pop "sv).append(top);
      why.append(": equal, only a higher level pops here"sv);
      break;
    default:
      break;
  }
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
  made_.clear();
  std::string_view token = first(step.token);
  for (const Pop& pop : step.pops) {
    if (!made_.empty()) {
      made_.append("; "sv);
    }
    explainPop(token, pop, made_);
    if (powerMeetsPower(step, pop) == 1 && powerTold_ == 0) {
      made_.append(" (here ^ groups to the left, unlike in most textbooks)"sv);
      powerTold_ = 1;
    }
  }
  explainStop(step, token, made_);
  if (!step.pops.empty()) {
    made_.append("; push "sv).append(token);
  }
  return made_;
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
