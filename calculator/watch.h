#pragma once

// How the stages call their observer. Each stage is written once, as a
// template over its watch: NoWatch, whose calls are empty and vanish from
// the code built, or Watch, which makes of them the trace's records
// (trace/record.h) and hands each to a trace::Observer as it is made. The
// stages give the watch what they hold (slots, stack nodes, the output so
// far) and each token's column: the traced stages fill the column table
// beside the slots (cycle_state.h) as they go, and read it back from there.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/cycle_state.h"
#include "calculator/errors.h"
#include "calculator/working_stack.h"
#include "trace/record.h"
#include "trace/tree.h"

namespace calculator {

// Which stage a fault comes from.
enum class Stage : unsigned char { tokenize, convert, evaluate };

// What the tokenizer did with a token.
enum class TokenAction : unsigned char {
  number,     // a run of digits, laid whole in one slot
  operation,  // an operator of operatorRows
  bracket,    // "(" or ")"
  dropped,    // a byte that is no token, which ends a number before it
};

// What the conversion did with a token, and at the end.
enum class ConvertAction : unsigned char {
  output,        // a number, written to the output
  push,          // an operator or "(" stacked, after those popped were written
  closeBracket,  // ")": those popped written, the "(" that opened it dropped
  end,           // the end: every operator left written
};

// What the evaluation did with a postfix slot.
enum class EvaluateAction : unsigned char {
  number,     // a value pushed
  apply,      // two values popped, the result pushed
  lastValue,  // an operator (or the empty end slot) found one value: the end
};

struct NoWatch {
  static constexpr bool traced = false;
  void laid(std::int32_t, std::int32_t, TokenAction, std::string_view) {}
  void dropped(std::int32_t, const char*) {}
  void checked(Error, std::int32_t) {}
  void broke(Error, std::int32_t) {}
  void popped(std::int32_t, const TokenSlot*) {}
  void converted(const char*, std::int32_t, ConvertAction, const StackNode*, const TokenSlot*,
                 const TokenSlot*) {}
  void evaluated(const char*, std::int32_t, EvaluateAction, const StackNode*) {}
  void applied(const char*, std::int32_t, std::int32_t, std::int32_t, const StackNode*) {}
  void failed(Stage, Error, std::int32_t) {}
};

// The column of the token `token` in `slot` from the column table beside
// the slots, `columns`; -1, the end of the word, for the empty slot that may
// follow the last token. Only the traced stages keep the table, so the
// untraced ones read nothing of it.
template <class W>
std::int32_t columnAt(const std::int32_t (&columns)[slotCount], std::int32_t slot,
                      const char* token) {
  if constexpr (W::traced) {
    return token[0] != '\0' && slot >= 0 && slot < slotCount ? columns[slot] : -1;
  } else {
    return 0;
  }
}

// Columns below are byte offsets into the word, 0 for its first byte; the
// end of the word is at its length. The records carry them 1-based.
class Watch {
 public:
  // The stages fill the column table of the cycle, and stack each operator
  // with the slot of its token above its character.
  static constexpr bool traced = true;

  // Starts on `word`, whose records go to `observer`; `tree`, when given,
  // grows by the evaluation. The buffers are kept from one word to the next.
  void start(trace::Observer& observer, std::string_view word, trace::Tree* tree);

  // The tokenizer laid a token in `slot` from `column`, or dropped a byte.
  void laid(std::int32_t slot, std::int32_t column, TokenAction action, std::string_view text);
  void dropped(std::int32_t column, const char* byte);
  // After a token: `broken` is the first rule the check found broken so
  // far, which is noted with the token's column the first time it is set.
  void checked(Error broken, std::int32_t column);
  // The tokenizer stopped on `error` at `column`.
  void broke(Error error, std::int32_t column);
  // The tokens are refused for `error`: the token check's steps up to the
  // place noted (else the end of the word), and the fault there.
  void refuse(Error error);

  // The conversion popped `value`, writing it to `written` (nullptr: not
  // written); it finished the token `token` at `column` (the empty text and
  // -1: the end) with `head` on the stack and the output from `first` to
  // `next`.
  void popped(std::int32_t value, const TokenSlot* written);
  void converted(const char* token, std::int32_t column, ConvertAction action,
                 const StackNode* head, const TokenSlot* first, const TokenSlot* next);

  // The evaluation took the postfix token `token` from `column` (-1: the
  // empty slot at the end): pushed a number or found the last value; or
  // applied it to `left` and `right`.
  void evaluated(const char* token, std::int32_t column, EvaluateAction action,
                 const StackNode* head);
  void applied(const char* token, std::int32_t column, std::int32_t left, std::int32_t right,
               const StackNode* head);
  // A stage found `error` at the token from `column` (-1: at the end of the
  // word).
  void failed(Stage stage, Error error, std::int32_t column);

  // The evaluation ran to its end: its end row, unless the empty slot that
  // may end the postfix form gave it already. One row ends every walk, so
  // that "7" ends as "(7)" does.
  void endEvaluation();

  // Once the word is answered: 1 when a fault record was made, and its
  // column; the root of the tree grown (trace::noNode: none).
  int faulted() const {
    return faulted_;
  }
  std::int32_t faultColumn() const {
    return faultColumn_;
  }
  int root() const {
    return operands_.empty() ? trace::noNode : operands_.back();
  }
  // 1 when the tree grown is whole: the word has a value, or its
  // evaluation failed and the tree marks where.
  int treeWhole(Error error) const {
    return error == Error::none || (tree_ != nullptr && tree_->failed != trace::noNode) ? 1 : 0;
  }

 private:
  // A token or dropped byte as the tokenizer told it, kept for the token
  // check's steps, which are made only where the check finds a fault, and
  // for the dropped bytes, which the conversion's steps name in their place.
  struct TokenSeen {
    std::int32_t column;
    std::string_view text;  // in the word or its slot, valid for the word
    TokenAction action;
  };

  trace::Step blankStep(trace::Phase phase);
  void startPhase(trace::Phase phase, std::string_view text, int ownText);
  void emitDropped(std::int32_t before);
  void emitCheck(std::int32_t column, Error error);
  void emitFaultedStep(trace::Phase phase, std::int32_t column, int expectingOperand, int depth,
                       Error error);
  void fault(Stage stage, Error error, std::int32_t column);
  void convertPops(ConvertAction action, std::string_view token, trace::Step& record);
  void setOperators(const StackNode* head);
  void setValues(const StackNode* head);
  void setOutput(const TokenSlot* first, const TokenSlot* next);
  void joinPostfix();
  void evaluate(const char* token, std::int32_t column, EvaluateAction action,
                const StackNode* head, std::int32_t left, std::int32_t right);
  void grow(EvaluateAction action, std::string_view token);
  void growPastFault(std::string_view message);

  trace::Observer* observer_ = nullptr;
  std::string_view word_;
  std::int32_t length_ = 0;
  trace::Tree* tree_ = nullptr;
  // The first rule the token check found broken, and where.
  Error noted_ = Error::none;
  std::int32_t notedColumn_ = -1;
  int faulted_ = 0;
  std::int32_t faultColumn_ = 0;
  std::vector<TokenSeen> tokens_;
  std::size_t nextToken_ = 0;  // the first token not yet named by the conversion
  int droppedSeen_ = 0;        // 1 once the tokenizer dropped a byte of the word
  trace::Phase phase_ = trace::Phase::check;
  int phaseStarted_ = 0;
  std::int32_t stepNumber_ = 0;
  char popped_[slotCount + 1];
  std::int32_t poppedCount_ = 0;
  // A value as the records write it, kept with the value it was made of.
  struct ValueText {
    std::int32_t value = 0;
    unsigned char size = 0;
    char text[11] = {};  // "-2147483648" at the longest
    void set(std::int32_t number);
    std::string_view view() const {
      return {text + sizeof text - size, size};  // written at the end of text
    }
  };

  std::string postfixText_;
  // The text of each place of the evaluation's stack, bottom first; the
  // first valueTextsKept_ hold the value they were last made of.
  std::array<ValueText, 2 * slotCount> valueTexts_;
  std::size_t valueTextsKept_ = 0;
  std::vector<std::string_view> stack_;
  std::vector<std::string_view> output_;
  // The postfix slots output_ holds: from outputFirst_ up to outputNext_
  // (nullptr: none yet this word).
  const TokenSlot* outputFirst_ = nullptr;
  const TokenSlot* outputNext_ = nullptr;
  std::vector<std::string_view> written_;
  std::vector<trace::Pop> pops_;
  trace::Explainer why_;
  ValueText before_[2];  // the two values an operator took, as popped
  std::vector<int> operands_;
  int evaluationEnded_ = 0;  // 1 once the evaluation's end row is made
};

}  // namespace calculator
