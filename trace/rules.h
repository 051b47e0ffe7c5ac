#pragma once

// The rules that the trace's records name, one fixed list for both
// programs: why a step did what it did, why each operator was popped, and
// what stopped the popping. Each has a code, as the records write it, and
// explain puts a step's rules into the sentence a person reads.

#include <string>
#include <string_view>

namespace trace {

enum class Rule : unsigned char {
  none,
  operand,           // an operand goes to the output (or, evaluated, onto the stack)
  operatorPushed,    // an operator is stacked, once what it does not outrank is popped
  stackEmpty,        // nothing (left) on the stack to compare with
  ranksAbove,        // the token ranks above the top, which stays
  doesNotOutrank,    // the token does not outrank the top, a higher rank: popped
  equalLeftToRight,  // equal ranks: popped, so equal operators group left to right
  equalStays,        // the mirrored scan pops only a higher level: the equal top stays
  noRank,            // an operator without rank: popped, as any unranked one is
  noRankInEdition,   // the same, for an operator that has a rank in the other edition
  openingBracket,    // an opening bracket is stacked, or stops the popping
  closingBracket,    // a closing bracket pops what its bracket holds
  dropped,           // a byte that is no token is dropped
  skipped,           // a blank or tab is skipped
  end,               // the end pops everything left, or ends the walk
  apply,             // an operator takes the two values on top
  lastValue,         // an operator found one value only: the walk ends with it
  combine,           // an operator takes the two fragments on top
};

// The rule's code in the records, such as "ranks-above".
std::string_view ruleCode(Rule rule);

// The code of an error in the records: its message in lower case with
// hyphens, "division-by-zero", the same in both programs.
std::string errorCode(std::string_view message);

struct Step;
struct Pop;
enum class Phase : unsigned char;

// Which of the two fragments that an operator takes in a rebuild of
// `phase` is its left operand, and why: the clause that the tables add to
// the why of a combining step, whose records name both fragments.
std::string_view leftOperandClause(Phase phase);

// Puts a step's rules into the sentence a person reads: its `why`. One is
// kept for each phase's steps in turn, as a sentence may say once in a
// phase what it need not say again at every step.
class Explainer {
 public:
  // The `why` sentence of `step`, from its phase, rules, token and pops: a
  // text of its own, or one put together here, valid until the next call.
  std::string_view explain(const Step& step);

 private:
  std::string_view explainPush(const Step& step);
  static int powerMeetsPower(const Step& step, const Pop& pop);

  std::string made_;
  int powerTold_ = 0;  // 1 once a phase's steps said how "^" groups
};

}  // namespace trace
