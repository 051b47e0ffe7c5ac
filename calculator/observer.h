#pragma once

// What the calculator's stages tell whoever watches them: one record for
// every step they take, made from the very values they compute with. An
// observer is passed to answerExpression; without one the stages are built
// without the calls, so that answering pays nothing for them.
//
// Columns are byte offsets into the word, 0 for its first byte; the end of
// the word is at its length. Stacks are given bottom first.

#include <cstdint>
#include <span>
#include <string_view>

#include "calculator/cycle_state.h"
#include "calculator/errors.h"
#include "calculator/operators.h"
#include "trace/rules.h"

namespace calculator {

// Which stage a record comes from.
enum class Stage : unsigned char { tokenize, convert, evaluate };

// The tokenizer: one record for each token laid and each byte dropped.
enum class TokenAction : unsigned char {
  number,     // a run of digits, laid whole in one slot
  operation,  // an operator of operatorRows
  bracket,    // "(" or ")"
  dropped,    // a byte that is no token, which ends a number before it
};

struct TokenStep {
  std::int32_t column;
  std::string_view text;  // the token as laid, or the dropped byte
  TokenAction action;
  std::int32_t slot;  // of the token table; -1 for a dropped byte
};

// The conversion to postfix: one record for each token in the order met,
// and one last for the end of the expression.
enum class ConvertAction : unsigned char {
  output,        // a number, written to the output
  push,          // an operator or "(" stacked, after `popped` were written
  closeBracket,  // ")": `popped` written, the "(" that opened it dropped
  end,           // the end: every operator left written (`popped`)
};

struct ConvertStep {
  std::int32_t column;
  std::string_view token;  // empty for the end
  ConvertAction action;
  // The step's rule, and the rule that stopped its popping (none when
  // nothing was compared), in the vocabulary of both programs' traces.
  trace::Rule rule;
  trace::Rule stop;
  const OperatorRow* row;   // the token's operator row; nullptr if none
  std::string_view popped;  // written from the stack, in the order written
  // The stack top the popping stopped at, as a stack value; meaningful
  // where `stop` is ranksAbove or openingBracket.
  std::int32_t stoppedAt;
  // Why each popped operator went (first one): 1 when the token and it are
  // of equal rank (left to right), 0 when it ranks above the token, or the
  // token is unranked or the end. See incomingRank and stackedRank.
  int poppedEqual;
  std::span<const std::int32_t> stack;  // operator codes after the step
  // The postfix slots written so far. The end writes an empty slot where the
  // expression closes after a bracket or the like: it prints as nothing.
  std::span<const TokenSlot> output;
};

// The evaluation: one record for each postfix slot it takes.
enum class EvaluateAction : unsigned char {
  number,     // a value pushed
  apply,      // two values popped, the result pushed
  lastValue,  // an operator (or the empty end slot) found one value: the end
};

struct EvaluateStep {
  std::int32_t slot;    // of the postfix table
  std::int32_t column;  // of the token in the word; the length for the end slot
  std::string_view token;
  EvaluateAction action;
  const OperatorRow* row;  // for apply
  std::int32_t left;
  std::int32_t right;
  std::int32_t value;                   // the number, or the result
  int wrapped;                          // 1 when the exact result lies outside 32 bits
  int truncated;                        // 1 when "/" or a power dropped a fraction
  std::span<const std::int32_t> stack;  // values after the step
};

// The reason a word has no value, and where it was found: the column of the
// token that broke a rule, or the length for one found at the end.
struct FaultStep {
  Stage stage;
  Error error;
  std::int32_t column;
};

// Receives the records in the order the stages make them. Every function
// does nothing unless overridden. The spans and views are valid only during
// the call.
class Observer {
 public:
  Observer() = default;
  Observer(const Observer&) = default;
  Observer& operator=(const Observer&) = default;
  virtual ~Observer() = default;
  // The word, before any record of it.
  virtual void begin(std::string_view /*word*/) {}
  virtual void token(const TokenStep& /*step*/) {}
  virtual void convert(const ConvertStep& /*step*/) {}
  virtual void evaluate(const EvaluateStep& /*step*/) {}
  virtual void fault(const FaultStep& /*step*/) {}
};

}  // namespace calculator
