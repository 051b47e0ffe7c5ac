#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "calculator/errors.h"
#include "calculator/read_word.h"  // readExpression
#include "console/input.h"

namespace calculator {

class Watch;

// The edition's prompt for an expression.
const char* expressionPrompt();

// What one word comes to: a value, or the reason it has none. The postfix
// form is in cycle.postfixTable when hasPostfix is 1, which it also is for
// a division by zero, found only while evaluating.
struct Answer {
  Error error;
  int hasPostfix;
  std::int32_t value;
};

// Starts a cycle on `word`, kept as readExpression keeps what it reads.
void takeExpression(std::string_view word);

// Starts a cycle on the first word of `text`, split off as readExpression
// splits a stream, and removes it and the white space before it from
// `text`. Returns 0, starting nothing, when `text` holds no word.
int takeNextWord(std::string_view& text);

// Answers the word of this cycle: tokenizes, checks, converts and evaluates
// it. Every caller that wants a word's answer comes through here. When
// `watch` is given (started on the word), every step of every stage is
// made into the trace's records as it is taken (see watch.h); without one
// the stages run without those calls.
Answer answerExpression(Watch* watch = nullptr);

// The continue question, as the cycle writes it.
inline constexpr char continuePrompt[] = "\n continue(y/n):";

// The continue question's screen line, which the next prompt follows.
inline constexpr std::string_view continueLine{continuePrompt + 1};

// How a cycle ended.
enum class CycleEnd {
  answered,    // the continue question is written; the key is the caller's
  inputEnded,  // no word came: the dialogue ends
  readFailed,  // nothing is written after the prompt; in.readError says why
};

// One cycle of the dialogue up to the continue prompt: prompts, reads a word,
// and writes its postfix form and value, or the reason it has none, then the
// continue prompt. `lead` is what the screen line shows before the prompt
// (the continue question after the first cycle), for the line editor.
CycleEnd runCycle(console::InputStream& in, std::FILE* out, std::string_view lead);

}  // namespace calculator
