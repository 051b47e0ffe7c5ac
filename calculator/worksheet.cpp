#include "calculator/worksheet.h"

#include <optional>
#include <string>
#include <vector>

#include "calculator/cycle.h"
#include "calculator/operators.h"
#include "calculator/trace.h"
#include "calculator/watch.h"
#include "cli/command_line.h"
#include "cli/sheet.h"
#include "trace/record.h"
#include "trace/worksheet.h"

namespace calculator {
namespace {

// This edition's operators as a sheet takes them, from operatorRows: a
// power or "~" by its action, every other by its rank.
std::vector<trace::SheetOperator> sheetOperators() {
  std::vector<trace::SheetOperator> operators;
  for (const OperatorRow& row : operatorRows) {
    const Action action = actionOf(row);
    const trace::Use use = action == Action::power      ? trace::Use::power
                           : action == Action::keepLeft ? trace::Use::keeper
                                                        : trace::Use::plain;
    if (use != trace::Use::plain || rankOf(row) > 0) {
      operators.push_back({row.character, rankOf(row), use});
    }
  }
  return operators;
}

// Notes whether any step of a word wrapped around or found a fault.
class Screen final : public trace::Observer {
 public:
  void step(const trace::Step& step) override {
    clean = clean && step.faulted == 0 && step.note != trace::Note::wrapped;
  }
  void fault(const trace::Fault& /*fault*/) override {
    clean = false;
  }
  bool clean = true;
};

// 1 when `word` has a value, by this program's own stages, and no step of
// it wrapped around: a sheet asks for no division by zero and no overflow.
int answersCleanly(std::string_view word) {
  Screen screen;
  Watch watch;
  takeExpression(word);
  watch.start(screen, word, nullptr);
  return answerExpression(&watch).error == Error::none && screen.clean ? 1 : 0;
}

}  // namespace

int runSheet(const CommandLine& line, std::FILE* out) {
  const cli::Practice& practice = line.arguments.practice;
  std::uint64_t seed = 0;
  std::optional<trace::Settings> settings =
      cli::sheetSettings(line.arguments, fileno(out), {programName(), ""}, seed);
  if (!settings) {
    return cli::finish(out, cli::statusTrouble);
  }
  traceSettings = *settings;
  startTrace();
  const std::vector<trace::SheetOperator> operators = sheetOperators();
  trace::Draws draws(seed);
  int status = cli::writeExercises(practice.exercises, out, [&](std::uint32_t number) {
    std::string word = trace::makeExpression(draws, practice.level, {operators, 0});
    while (answersCleanly(word) != 1) {
      word = trace::makeExpression(draws, practice.level, {operators, 0});
    }
    takeExpression(word);
    return traceWord({cli::exerciseSource, number}, 0, out).error == Error::none ? 1 : 0;
  });
  finishTrace(out);
  return cli::finish(out, status);
}

}  // namespace calculator
