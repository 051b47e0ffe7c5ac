// The calculator reading a file, as `reckoner -f FILE` does: the bytes come
// a piece at a time, as through a pipe, and answerStream answers every word.
// The same bytes split into words here, each word taken on its own with the
// line it stands on, must give the same answer lines, the same messages,
// in the same order between them, and the same status. Every word starts
// from a clean cycle, with all its bytes kept up to the limit, and leaves
// the cycle state within its bounds.
//
// Built with FUZZ_EDITED_LINES, the bytes come instead as the line editor
// hands them over: one line (with its line break) at a time, a line longer
// than the input buffer in several pieces, and the words of a line feeding
// the cycles that follow it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "calculator/command_line.h"
#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/script.h"
#include "calculator/working_stack.h"
#include "calculator_bounds.h"
#include "cli/command_line.h"
#include "console/input.h"
#include "fuzz_support.h"
#include "script_support.h"

namespace {

using calculator::cycle;

// The name the messages give the file.
constexpr char fileName[] = "words";

// Blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr std::string_view whiteSpace = " \t\n\v\f\r";

// Many words prove no more than a few, each answered as the others are,
// and time spent on the thousandth is time not spent on a new input. A
// long word is cheap (its bytes past the limit are only counted), so the
// size of an input is left free, for words over the limit.
constexpr std::size_t mostWords = 8;

std::size_t countWords(std::string_view bytes) {
  std::size_t words = 0;
  int inWord = 0;
  for (char c : bytes) {
    int blank = c == ' ' || (c >= '\t' && c <= '\r') ? 1 : 0;
    words += static_cast<std::size_t>(inWord == 0 && blank == 0);
    inWord = 1 - blank;
  }
  return words;
}

// Long words are for the tokenizer's own target; here a word matters only
// below or past the expression's limit, and one past it is made below.
constexpr std::size_t longestInput = 1024;

// Now and then stretches the first word past the expression's limit, by
// repeating its first byte: the reading of an overlong word costs little,
// where growing one byte by byte would take the fuzzer long.
void stretchFirstWord(std::string& bytes, std::uint64_t seed) {
  std::size_t start = bytes.find_first_not_of(whiteSpace);
  if (((seed >> 44) & 31) != 0 || start == std::string::npos) {
    return;
  }
  std::size_t past = static_cast<std::size_t>(calculator::longestExpression) + (seed >> 56);
  bytes.insert(start, past, bytes[start]);
}

// A word just taken: its first bytes kept, up to the limit, the rest noted
// as lost, and every table byte and counter back at 0.
void checkTaken(std::string_view word) {
  std::size_t kept = std::min(word.size(), static_cast<std::size_t>(calculator::longestExpression));
  FUZZ_CHECK(cycle.expressionLength == static_cast<std::int32_t>(kept));
  FUZZ_CHECK(std::memcmp(cycle.expression, word.data(), kept) == 0);
  FUZZ_CHECK(cycle.expressionOverlong == (word.size() > kept ? 1 : 0));
  FUZZ_CHECK(cycle.tokenCount == 0 && cycle.digitCount == 0 && cycle.postfixCount == 0);
  static const calculator::TokenTable zeroes = {};
  FUZZ_CHECK(std::memcmp(&cycle.tokenTable, &zeroes, sizeof zeroes) == 0);
  FUZZ_CHECK(std::memcmp(&cycle.postfixTable, &zeroes, sizeof zeroes) == 0);
}

// Answers the words of `bytes` one at a time, each on the line where it
// stands, and returns the status a file of them ends with.
int answerEachWord(std::string_view bytes, int showPostfix, std::FILE* out) {
  int status = cli::statusAnswered;
  std::uint64_t line = 1;
  for (;;) {
    std::size_t start = bytes.find_first_not_of(whiteSpace);
    if (start == std::string_view::npos) {
      return status;
    }
    line += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.begin() + start, '\n'));
    bytes.remove_prefix(start);
    std::string_view word = bytes.substr(0, bytes.find_first_of(whiteSpace));
    bytes.remove_prefix(word.size());
    calculator::takeExpression(word);
    checkTaken(word);
    if (calculator::answerWord({fileName, line}, showPostfix, out) != 1) {
      status = cli::statusSomeFailed;
    }
    checkCycleBounds();
  }
}

#ifdef FUZZ_EDITED_LINES
// The lines still to come, as the editor would return them one by one.
std::string_view linesLeft;
std::span<const unsigned char> lineLeft;

std::size_t nextEditedLine(console::InputStream& in) {
  if (lineLeft.empty()) {
    if (linesLeft.empty()) {
      return 0;
    }
    std::size_t end = linesLeft.find('\n');
    std::size_t size = end == std::string_view::npos ? linesLeft.size() : end + 1;
    lineLeft = {reinterpret_cast<const unsigned char*>(linesLeft.data()), size};
    linesLeft.remove_prefix(size);
  }
  return console::handOverLine(in, lineLeft);
}

// Answers what the editor hands over, as the dialogue reads it.
int answerEditedLines(const std::string& bytes, int showPostfix, std::FILE* out) {
  static console::InputStream in;
  console::attachInput(in, -1);
  in.lineSource = nextEditedLine;
  linesLeft = bytes;
  lineLeft = {};
  return calculator::answerStream(in, fileName, showPostfix, out);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > longestInput || countWords({reinterpret_cast<const char*>(data), size}) > mostWords) {
    return -1;
  }
  cli::programName = calculator::programName();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::uint64_t seed = seedOf(bytes);
  // With and without the postfix forms (-p), taken from the seed so that the
  // fuzzer meets both.
  int showPostfix = static_cast<int>((seed >> 32) & 1);
  stretchFirstWord(bytes, seed);

#ifdef FUZZ_EDITED_LINES
  // Now and then the text comes after so many blanks that its first line
  // is longer than the buffer the editor's lines go through, and one of its
  // first words straddles the buffer's end: blanks cost little to skip.
  if (((seed >> 40) & 63) == 0 && !bytes.empty()) {
    std::size_t room = sizeof(console::InputStream::buffer);
    std::size_t into =
        static_cast<std::size_t>(seed >> 48) % std::min<std::size_t>(bytes.size(), 64);
    bytes.insert(0, room - 1 - into, ' ');
  }
  ScriptRun read =
      runScripted(0, [&](std::FILE* out) { return answerEditedLines(bytes, showPostfix, out); });
#else
  PiecewiseInput file(bytes, seed);
  ScriptRun read = runScripted(0, [&](std::FILE* out) {
    return calculator::answerStream(*file.stream, fileName, showPostfix, out);
  });
#endif
  checkCycleBounds();
  ScriptRun eachWord =
      runScripted(1, [&](std::FILE* out) { return answerEachWord(bytes, showPostfix, out); });

  checkSameText(read.answers, eachWord.answers, "answers");
  checkSameText(read.messages, eachWord.messages, "messages");
  checkSameText(read.both, eachWord.both, "answers and messages together");
  FUZZ_CHECK(read.status == eachWord.status);
  calculator::clearStack();
  return 0;
}
