#include "calculator/trace.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/edition.h"
#include "calculator/errors.h"
#include "calculator/watch.h"
#include "trace/record.h"
#include "trace/rules.h"
#include "trace/tree.h"

namespace calculator {

trace::Settings traceSettings;

namespace {

// The text of a postfix slot: only a number is longer than one character,
// and the empty slot that may end the output has none.
std::string_view slotText(const TokenSlot& slot) {
  return {slot, static_cast<std::size_t>(std::find(slot, slot + slotSize, '\0') - slot)};
}

// What the trace keeps from one word to the next: the writer chosen at
// start, the watch that makes each word's records for it, and their room.
struct Trace {
  std::unique_ptr<trace::Writer> writer;
  Watch watch;
  const char* file = nullptr;
  int sourceShown = 0;
  std::string placeText;
  // sourcePrefix of placeFile, made once for each file: quoting a name
  // walks it, which every word of a file would otherwise do again.
  std::string placePrefix;
  const char* placeFile = nullptr;
  int placeKnown = 0;
  std::string code;  // of the fault, for the end record
  std::vector<std::string_view> postfix;
  trace::Tree tree;
};

Trace current;

// The place of a word as its records name it, as cli::sourceText makes it.
void setPlaceText(const cli::Place& place) {
  if (current.placeKnown == 0 || place.file != current.placeFile) {
    current.placePrefix = cli::sourcePrefix(place.file);
    current.placeFile = place.file;
    current.placeKnown = 1;
  }
  char number[std::numeric_limits<std::uint64_t>::digits10 + 1];
  auto written = std::to_chars(number, number + sizeof number, place.index);
  current.placeText.assign(current.placePrefix);
  current.placeText.append(number, written.ptr);
}

// The source record, when `place` starts a file or the arguments, and the
// word's begin record.
void beginWord(const cli::Place& place, std::uint64_t offset, std::string_view word) {
  if (current.sourceShown == 0 || place.file != current.file) {
    current.writer->source(
        {place.file == nullptr ? 1 : 0, place.file != nullptr ? place.file : ""});
    current.sourceShown = 1;
    current.file = place.file;
  }
  setPlaceText(place);
  std::uint64_t length = std::max<std::uint64_t>(word.size(), cycle.wordLength);
  current.writer->begin({trace::Program::reckoner, word, length, place.index,
                         static_cast<std::int64_t>(offset), basicEdition ? "basic" : "full", '\0',
                         current.placeText});
}

// The word's end record: its postfix form, its value or fault, its tree.
void endWord(const cli::Place& place, std::string_view word, const Answer& answer) {
  current.postfix.clear();
  for (int k = 0; k < cycle.postfixCount && k < slotCount; ++k) {
    std::string_view token = slotText(cycle.postfixTable.slot[k]);
    if (!token.empty()) {
      current.postfix.push_back(token);
    }
  }
  if (answer.error == Error::none) {
    current.watch.endEvaluation();
  }
  const Watch& watch = current.watch;
  const auto length = static_cast<std::int32_t>(word.size());
  trace::End end{};
  end.program = trace::Program::reckoner;
  end.expression = word;
  end.line = place.index;
  end.postfix = current.postfix;
  end.hasPostfix = answer.hasPostfix;
  end.hasValue = answer.error == Error::none ? 1 : 0;
  end.value = answer.value;
  end.failed = answer.error == Error::none ? 0 : 1;
  current.code = trace::errorCode(errorText(answer.error));
  end.code = current.code;
  end.message = answer.error == Error::none ? "" : errorText(answer.error);
  end.faultColumn =
      watch.faulted() == 1 && watch.faultColumn() < length ? watch.faultColumn() + 1 : length + 1;
  end.root = watch.treeWhole(answer.error) == 1 ? watch.root() : trace::noNode;
  end.tree = end.root != trace::noNode ? &current.tree : nullptr;
  current.writer->end(end);
}

}  // namespace

void startTrace(std::unique_ptr<trace::Writer> writer) {
  current.writer = writer != nullptr ? std::move(writer) : trace::makeWriter(traceSettings);
}

int traceShowsAnswerLine() {
  return current.writer->answerLineFollows();
}

// Apart from the answer of every word, which it would otherwise swell.
[[gnu::noinline]] Answer traceWord(const cli::Place& place, std::uint64_t offset, std::FILE* out) {
  std::string_view word(cycle.expression, static_cast<std::size_t>(cycle.expressionLength));
  beginWord(place, offset, word);
  trace::clearTree(current.tree);
  current.watch.start(*current.writer, word,
                      traceSettings.show.tree == 1 ? &current.tree : nullptr);
  Answer answer = answerExpression(&current.watch);
  endWord(place, word, answer);
  cli::writeLines(out, current.writer->written());
  current.writer->clear();
  return answer;
}

void finishTrace(std::FILE* out) {
  if (current.writer != nullptr) {
    current.writer->close();
    cli::writeLines(out, current.writer->written());
    current.writer->clear();
  }
}

}  // namespace calculator
