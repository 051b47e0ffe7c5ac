#include "calculator/script.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/errors.h"
#include "calculator/working_stack.h"
#include "cli/command_line.h"

namespace calculator {
namespace {

// How much of a word its message shows.
constexpr std::size_t longestShownWord = 40;

// The length of a postfix slot's token: only a number is longer than one
// character, and the empty slot that ends a word after its last operator
// has none.
std::size_t tokenLength(const char* slot) {
  if (isDigitChar(slot[0]) != 1) {
    return slot[0] != '\0' ? 1 : 0;
  }
  std::size_t length = 1;
  while (length < static_cast<std::size_t>(longestNumber) && slot[length] != '\0') {
    ++length;
  }
  return length;
}

// Writes the answer line: "VALUE", or "TOKEN TOKEN ... = VALUE".
void writeAnswer(std::int32_t value, int showPostfix, std::FILE* out) {
  // Every slot whole with a blank, " = ", the value and the line break.
  constexpr std::size_t longest = slotCount * (slotSize + 1) + 16;
  static_assert(longest <= cli::longestLine);
  char* line = cli::lineSpace(out, longest);
  std::size_t length = 0;
  if (showPostfix == 1) {
    for (int k = 0; k < cycle.postfixCount && k < slotCount; ++k) {
      const char* slot = cycle.postfixTable.slot[k];
      std::size_t size = tokenLength(slot);
      // The whole slot at once, which is cheaper than its length in bytes.
      std::memcpy(line + length, slot, slotSize);
      length += size;
      line[length] = ' ';
      length += size != 0 ? 1 : 0;
    }
    line[length++] = '=';
    line[length++] = ' ';
  }
  length = static_cast<std::size_t>(std::to_chars(line + length, line + longest, value).ptr - line);
  line[length++] = '\n';
  cli::endLine(length);
}

}  // namespace

int answerWord(const Place& place, int showPostfix, std::FILE* out) {
  Answer answer = answerExpression();
  if (answer.error == Error::none) {
    writeAnswer(answer.value, showPostfix, out);
    return 1;
  }
  // An overlong word is kept only in part, but its first bytes are enough.
  std::string_view word(cycle.expression, static_cast<std::size_t>(cycle.expressionLength));
  cli::report(
      {placeText(place), cli::shownText(word, longestShownWord), ": ", errorText(answer.error)});
  return 0;
}

int answerArgument(const char* text, std::uint64_t position, int showPostfix, std::FILE* out) {
  int status = cli::statusAnswered;
  std::string_view rest(text);
  while (takeNextWord(rest) == 1) {
    if (answerWord({nullptr, position}, showPostfix, out) != 1) {
      status = cli::worse(status, cli::statusSomeFailed);
    }
    if (cli::outputFailed(out) == 1) {
      return cli::statusTrouble;
    }
  }
  return status;
}

int answerStream(console::InputStream& in, const char* file, int showPostfix, std::FILE* out) {
  int status = cli::statusAnswered;
  std::uint64_t line = 1;
  for (;;) {
    line += readExpression(in);
    if (in.readError != 0) {
      cli::reportReadError(file, in.readError);
      return cli::statusTrouble;
    }
    if (cycle.expressionLength == 0) {
      return status;  // a word is never empty, so this is the end of input
    }
    if (answerWord({file, line}, showPostfix, out) != 1) {
      status = cli::worse(status, cli::statusSomeFailed);
    }
    if (cli::outputFailed(out) == 1) {
      return cli::statusTrouble;
    }
  }
}

}  // namespace calculator
