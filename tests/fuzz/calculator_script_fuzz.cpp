// The calculator reading a file, as `reckoner -f FILE` does: the bytes come
// through a pipe, a piece at a time, and answerStream answers every word.
// The same bytes split into words here, each word taken on its own with the
// line it stands on, must give the same answer lines, the same messages,
// in the same order between them, and the same status. Every word starts
// from a clean cycle, with all its bytes kept up to the limit, and leaves
// the cycle state within its bounds.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "calculator/command_line.h"
#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/script.h"
#include "calculator/working_stack.h"
#include "calculator_bounds.h"
#include "cli/command_line.h"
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

  PiecewiseInput file(bytes, seed);
  ScriptRun read = runScripted(0, [&](std::FILE* out) {
    return calculator::answerStream(*file.stream, fileName, showPostfix, out);
  });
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
