// The calculator reading a file, as `reckoner -f FILE` does: the bytes come
// through a pipe, a piece at a time, and answerStream answers every word.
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
  if (size > longestFuzzInput) {
    return -1;
  }
  cli::programName = calculator::programName();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::uint64_t seed = seedOf(bytes);
  // With and without the postfix forms (-p), taken from the seed so that the
  // fuzzer meets both.
  int showPostfix = static_cast<int>((seed >> 32) & 1);

#ifdef FUZZ_EDITED_LINES
  // Now and then the whole text over again, to make lines longer than the
  // buffer the editor's lines go through.
  if (((seed >> 40) & 3) == 0 && !bytes.empty()) {
    std::string once = bytes;
    while (bytes.size() < 17000) {
      bytes += once;
    }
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
