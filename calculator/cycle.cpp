#include "calculator/cycle.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "calculator/decimal.h"
#include "calculator/edition.h"
#include "calculator/evaluate.h"
#include "calculator/postfix.h"
#include "calculator/read_word.h"
#include "calculator/tokenizer.h"
#include "calculator/watch.h"
#include "calculator/working_stack.h"
#include "cli/command_line.h"
#include "console/line_editor.h"

namespace calculator {

CycleState cycle;

namespace {

constexpr char postfixLabel[] = "\nPostfix Form ......... : ";
constexpr char valueLabel[] = "\nNatije .......................... : ";
// Its colon lines up with the value label's.
constexpr char errorLabel[] = "\nError ........................... : ";

// The length of the word at the start of `bytes`, up to its first white
// space. A word may be endless, so it goes a block at a time while none of
// its bytes can be white space.
std::size_t wordLength(std::span<const unsigned char> bytes) {
  std::size_t length = 0;
  while (length + 8 <= bytes.size() && bytesBelowBang(bytes.data() + length) == 0) {
    length += 8;
  }
  while (length < bytes.size() && isWhiteSpace(bytes[length]) != 1) {
    ++length;
  }
  return length;
}

void writeError(Error error, std::FILE* out) {
  cli::writeText(out, errorLabel);
  cli::writeText(out, errorText(error));
}

void writeValue(std::int32_t value, std::FILE* out) {
  char digits[decimalRoom];
  std::size_t length = writeDecimal(digits, value);
  cli::writeText(out, valueLabel);
  std::fwrite(digits, 1, length, out);
}

// 1 when a word is read from what is buffered already, without a new line:
// then no line editor asks for one.
int wordIsBuffered(const console::InputStream& in) {
  for (unsigned char byte : console::unreadInput(in)) {
    if (isWhiteSpace(byte) != 1) {
      return 1;
    }
  }
  return 0;
}

// Appends to the expression what fits and notes that the rest did not.
void keepInExpression(std::span<const unsigned char> bytes) {
  std::size_t room = static_cast<std::size_t>(longestExpression - cycle.expressionLength);
  std::size_t kept = bytes.size() < room ? bytes.size() : room;
  std::memcpy(cycle.expression + cycle.expressionLength, bytes.data(), kept);
  cycle.expressionLength += static_cast<std::int32_t>(kept);
  if (kept < bytes.size()) {
    cycle.expressionOverlong = 1;
  }
}

// Tokenizes and checks the word read; Error::none when it can be evaluated.
Error prepareTokens(Watch* watch) {
  if (cycle.expressionOverlong == 1) {
    if (watch != nullptr) {
      watch->broke(Error::expressionTooLong, longestExpression);
      watch->refuse(Error::expressionTooLong);
    }
    return Error::expressionTooLong;
  }
  std::string_view word(cycle.expression, static_cast<std::size_t>(cycle.expressionLength));
  cycle.expression[cycle.expressionLength] = '\0';
  return tokenizeAndCheck(cycle.tokenTable, word, watch);
}

// answerExpression, with the stages watched by `watch` or by none. Kept
// out of its callers, so that the answer's three walks are built into it,
// each called once, as if there were no watch.
[[gnu::noinline]] Answer answerWatched(Watch* watch) {
  Error error = prepareTokens(watch);
  if (error != Error::none) {
    return {error, 0, 0};
  }
  toPostfix(cycle.tokenTable, cycle.postfixTable, watch);
  Evaluation result = evaluatePostfix(cycle.postfixTable, watch);
  return {result.error, 1, result.value};
}

}  // namespace

const char* expressionPrompt() {
  if constexpr (basicEdition) {
    return "Ebarat riazi ra vared konid ...................... : ";
  } else {
    return "Ebarat riazi ra vared konid ( * / % + - ^) ...................... : ";
  }
}

void takeExpression(std::string_view word) {
  resetCycle();
  cycle.wordLength = word.size();
  keepInExpression({reinterpret_cast<const unsigned char*>(word.data()), word.size()});
}

int takeNextWord(std::string_view& text) {
  std::size_t start = 0;
  while (start < text.size() && isWhiteSpace(static_cast<unsigned char>(text[start])) == 1) {
    ++start;
  }
  text.remove_prefix(start);
  if (text.empty()) {
    return 0;
  }
  std::size_t length =
      wordLength({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
  takeExpression(text.substr(0, length));
  text.remove_prefix(length);
  return 1;
}

Answer answerExpression(Watch* watch) {
  return answerWatched(watch);
}

CycleEnd runCycle(console::InputStream& in, std::FILE* out, std::string_view lead) {
  console::showPrompt(in, out, lead, expressionPrompt(), wordIsBuffered(in) == 1 ? 0 : 1);
  readExpression(in);
  if (in.readError != 0) {
    return CycleEnd::readFailed;
  }
  if (cycle.expressionLength == 0) {
    return CycleEnd::inputEnded;  // a word is never empty
  }
  Answer answer = answerExpression();
  if (answer.hasPostfix == 1) {
    cli::writeText(out, postfixLabel);
    printPostfix(cycle.postfixTable, out);
  }
  if (answer.error == Error::none) {
    writeValue(answer.value, out);
  } else {
    writeError(answer.error, out);
  }
  cli::writeText(out, continuePrompt);
  return CycleEnd::answered;
}

}  // namespace calculator
