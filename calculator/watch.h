#pragma once

// How the stages call their observer. Each stage is written once, as a
// template over its watch: NoWatch, whose calls are empty and vanish from
// the code built, or Watch, which turns them into the records of
// observer.h. The stages give the watch what they hold (slots, stack
// nodes, the output so far); the watch keeps only what no stage needs for
// its answer: where each token stood in the word.

#include <cstdint>
#include <string_view>

#include "calculator/cycle_state.h"
#include "calculator/errors.h"
#include "calculator/observer.h"
#include "calculator/working_stack.h"

namespace calculator {

struct NoWatch {
  static constexpr bool traced = false;
  void laid(std::int32_t, std::int32_t, TokenAction, std::string_view) {}
  void dropped(std::int32_t, const char*) {}
  void checked(Error, std::int32_t) {}
  void broke(Error, std::int32_t) {}
  void popped(std::int32_t, const TokenSlot*) {}
  void converted(std::int32_t, ConvertAction, const StackNode*, const TokenSlot*,
                 const TokenSlot*) {}
  void evaluated(std::int32_t, const char*, EvaluateAction, const StackNode*) {}
  void applied(std::int32_t, const char*, std::int32_t, std::int32_t, const StackNode*) {}
  void failed(Stage, Error, std::int32_t) {}
};

class Watch {
 public:
  // The stages fill the column tables of the cycle (cycle_state.h), and
  // stack each operator with the slot of its token above its character.
  static constexpr bool traced = true;

  Watch(Observer& observer, std::string_view word);

  // The tokenizer laid a token in `slot` from `column`, or dropped a byte.
  void laid(std::int32_t slot, std::int32_t column, TokenAction action, std::string_view text);
  void dropped(std::int32_t column, const char* byte);
  // After a token: `broken` is the first rule the check found broken so
  // far, which is noted with the token's column the first time it is set.
  void checked(Error broken, std::int32_t column);
  // The tokenizer stopped on `error` at `column`.
  void broke(Error error, std::int32_t column);
  // Tells the observer why the tokens are refused: the place noted, else
  // the end of the word.
  void refuse(Error error);

  // The conversion popped `value`, writing it to `written` (nullptr: not
  // written); it finished token `slot` (-1: the end) with `head` on the
  // stack and the output from `first` to `next`.
  void popped(std::int32_t value, const TokenSlot* written);
  void converted(std::int32_t slot, ConvertAction action, const StackNode* head,
                 const TokenSlot* first, const TokenSlot* next);

  // The evaluation took postfix slot `slot` holding `token`: pushed a
  // number or found the last value; or applied it to `left` and `right`.
  void evaluated(std::int32_t slot, const char* token, EvaluateAction action,
                 const StackNode* head);
  void applied(std::int32_t slot, const char* token, std::int32_t left, std::int32_t right,
               const StackNode* head);
  // A stage found `error` at token `slot` (-1: at the end of the word; for
  // the tokenizer, `slot` is the column itself).
  void failed(Stage stage, Error error, std::int32_t slot);

 private:
  // The values from `head` down, bottom first; with `characters`, only
  // the character of each stacked operator.
  std::span<const std::int32_t> stackOf(const StackNode* head, int characters);
  std::int32_t columnOfPostfix(std::int32_t slot, const char* token) const;

  Observer& observer_;
  std::int32_t length_;
  std::int32_t faultColumn_ = -1;
  Error fault_ = Error::none;
  char popped_[slotCount + 1];
  std::int32_t poppedCount_ = 0;
  std::int32_t firstPopped_ = -1;
  std::int32_t stack_[2 * slotCount];
};

}  // namespace calculator
