#include "calculator/script.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "calculator/command_line.h"
#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/decimal.h"
#include "calculator/errors.h"
#include "calculator/trace.h"
#include "calculator/working_stack.h"
#include "calculator/worksheet.h"
#include "cli/command_line.h"
#include "cli/quiz.h"
#include "walk/walk.h"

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

// Writes `value` in signed decimal and a line break at `to`, which has room
// for 16 bytes, and returns how many it wrote.
std::size_t writeValueLine(char* to, std::int32_t value) {
  static_assert(decimalRoom + 1 <= 16);
  std::size_t length = writeDecimal(to, value);
  to[length] = '\n';
  return length + 1;
}

// Writes the postfix form of the answer line, "TOKEN TOKEN ... = ", at
// `line` and returns its length.
std::size_t writePostfixWords(char* line) {
  char* to = line;
  // The end in a local: every byte stored into the line could alias the count.
  const TokenSlot* slot = cycle.postfixTable.slot;
  const TokenSlot* const stop = slot + std::min(cycle.postfixCount, slotCount);
  for (; slot < stop; ++slot) {
    char first = (*slot)[0];
    if (isDigitChar(first) == 1) {
      // Measured before the copy, which could alias the slot and force
      // its bytes to be read again.
      std::size_t size = tokenLength(*slot);
      // The whole slot at once: the line has room for every slot whole.
      std::memcpy(to, *slot, slotSize);
      to += size;
      *to++ = ' ';
    } else if (first != '\0') {
      to[0] = first;
      to[1] = ' ';
      to += 2;
    }
  }
  to[0] = '=';
  to[1] = ' ';
  return static_cast<std::size_t>(to + 2 - line);
}

// Writes the answer line: "VALUE", or "TOKEN TOKEN ... = VALUE". Built into
// the way of every word, as it was when that was its only caller.
[[gnu::always_inline]] inline void writeAnswer(std::int32_t value, int showPostfix,
                                               std::FILE* out) {
  // Every slot whole with a blank, " = ", the value and the line break.
  constexpr std::size_t longest = slotCount * (slotSize + 1) + 16;
  static_assert(longest <= cli::longestLine);
  char* line = cli::lineSpace(out, longest);
  std::size_t length = showPostfix == 1 ? writePostfixWords(line) : 0;
  length += writeValueLine(line + length, value);
  cli::endLine(length);
}

// Says why the word of this cycle has no value: the rare way, kept apart
// from the way of every answered word.
[[gnu::noinline]] void reportFailure(Place place, Error error) {
  // An overlong word is kept only in part, but its first bytes are enough.
  std::string_view word(cycle.expression, static_cast<std::size_t>(cycle.expressionLength));
  cli::report({placeText(place), cli::shownText(word, longestShownWord), ": ", errorText(error)});
}

}  // namespace

namespace {

// answerWord, with the word's trace written first when `traced`. The
// loops over words come in both kinds, chosen once for a whole argument or
// file, so that the way of every untraced word is the one it always was.
template <bool traced>
int answerWordAs(const Place& place, std::uint64_t offset, int showPostfix, std::FILE* out) {
  Answer answer = traced ? traceWord(place, offset, out) : answerExpression();
  if (answer.error == Error::none) {
    if (!traced || traceShowsAnswerLine() == 1) {
      writeAnswer(answer.value, showPostfix, out);
    }
    return 1;
  }
  reportFailure(place, answer.error);
  return 0;
}

template <bool traced>
int answerArgumentAs(const char* text, std::uint64_t position, int showPostfix, std::FILE* out) {
  int status = cli::statusAnswered;
  std::string_view rest(text);
  while (takeNextWord(rest) == 1) {
    // takeNextWord leaves `rest` just past the word it took.
    auto offset = static_cast<std::uint64_t>(rest.data() - text) - cycle.wordLength;
    if (answerWordAs<traced>({nullptr, position}, offset, showPostfix, out) != 1) {
      status = cli::worse(status, cli::statusSomeFailed);
    }
    if (cli::outputFailed(out) == 1) {
      return cli::statusTrouble;
    }
    if (traced && cli::practiceOver == 1) {
      return status;
    }
  }
  return status;
}

template <bool traced>
int answerStreamAs(console::InputStream& in, const char* file, int showPostfix, std::FILE* out) {
  int status = cli::statusAnswered;
  std::uint64_t line = 1;
  std::uint64_t offset = 0;  // in its line, of the word read; only a trace names it
  for (;;) {
    line += readExpression(in, traced ? &offset : nullptr);
    if (in.readError != 0) {
      cli::reportReadError(file, in.readError);
      return cli::statusTrouble;
    }
    if (cycle.expressionLength == 0) {
      return status;  // a word is never empty, so this is the end of input
    }
    if (answerWordAs<traced>({file, line}, offset, showPostfix, out) != 1) {
      status = cli::worse(status, cli::statusSomeFailed);
    }
    if (traced) {
      offset += cycle.wordLength;
    }
    if (cli::outputFailed(out) == 1) {
      return cli::statusTrouble;
    }
    if (traced && cli::practiceOver == 1) {
      return status;
    }
  }
}

}  // namespace

int answerWord(const Place& place, int showPostfix, std::FILE* out) {
  return traceSettings.on == 1 ? answerWordAs<true>(place, 0, showPostfix, out)
                               : answerWordAs<false>(place, 0, showPostfix, out);
}

int answerArgument(const char* text, std::uint64_t position, int showPostfix, std::FILE* out) {
  return traceSettings.on == 1 ? answerArgumentAs<true>(text, position, showPostfix, out)
                               : answerArgumentAs<false>(text, position, showPostfix, out);
}

int answerStream(console::InputStream& in, const char* file, int showPostfix, std::FILE* out) {
  return traceSettings.on == 1 ? answerStreamAs<true>(in, file, showPostfix, out)
                               : answerStreamAs<false>(in, file, showPostfix, out);
}

console::InputStream input;

namespace {

// Ends the trace's whole output, then the run, a quiz's with its score.
int endScript(std::FILE* out, int status) {
  if (traceSettings.on == 1) {
    finishTrace(out);
  }
  return cli::finish(out, cli::worse(cli::quizStatus(status), walk::walkStatus()));
}

// Sets the run's trace up: its settings, and the writer of a quiz or a
// walk when one is asked for. Returns statusGoOn, or the status to end with.
int startScript(const CommandLine& line, std::FILE* out) {
  trace::Show show;
  int ready = walk::prepareShow(line.arguments, show);
  if (ready != cli::statusGoOn) {
    return ready;
  }
  traceSettings = trace::settingsFor(show, fileno(out));
  std::unique_ptr<trace::Writer> practice =
      walk::practiceWriter(line.arguments, traceSettings, out);
  if (traceSettings.on == 1) {
    startTrace(std::move(practice));
  }
  return cli::statusGoOn;
}

}  // namespace

int runScript(const CommandLine& line, std::FILE* out) {
  if (line.arguments.practice.exercises > 0) {
    return runSheet(line, out);
  }
  if (int ready = startScript(line, out); ready != cli::statusGoOn) {
    return ready;
  }
  int status = cli::statusAnswered;
  std::uint64_t position = 0;
  for (const char* expression : line.arguments.expressions) {
    ++position;
    int answered = answerArgument(expression, position, line.showPostfix, out);
    status = cli::worse(status, answered);
    if (answered == cli::statusTrouble || cli::practiceOver == 1) {
      return endScript(out, status);
    }
  }
  status = cli::answerFiles(cli::inputFiles(line.arguments.files, line.arguments.expressions),
                            input, out, status, [&](console::InputStream& in, const char* file) {
                              return answerStream(in, file, line.showPostfix, out);
                            });
  return endScript(out, status);
}

}  // namespace calculator
