#include "converter/worksheet.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/sheet.h"
#include "converter/converter_state.h"
#include "converter/flow.h"
#include "converter/operators.h"
#include "converter/trace.h"
#include "trace/worksheet.h"

namespace converter {
namespace {

// The converter's operators as a sheet takes them: those of the highest
// level are the powers a level 3 chains; it has no keeper.
std::vector<trace::SheetOperator> sheetOperators() {
  int highest = 0;
  for (const OperatorRow& row : operatorRows) {
    highest = std::max<int>(highest, row.level);
  }
  std::vector<trace::SheetOperator> operators;
  for (const OperatorRow& row : operatorRows) {
    operators.push_back(
        {row.character, row.level, row.level == highest ? trace::Use::power : trace::Use::plain});
  }
  return operators;
}

// The mode named `name`, or nullptr.
const Mode* modeNamed(std::string_view name) {
  for (const Mode& mode : modes()) {
    if (name == mode.name) {
      return &mode;
    }
  }
  return nullptr;
}

// Converts `text` in the mode `digit` into `converted`; 1 when it has a result.
int convertText(std::string_view text, char digit, std::string& converted, std::FILE* out) {
  std::memcpy(state.inputLine, text.data(), text.size());
  state.inputLine[text.size()] = '\0';
  Conversion conversion = convertLine(digit, Error::none, out);
  if (conversion.error != Error::none) {
    return 0;
  }
  converted.assign(conversion.result);
  return 1;
}

// The input of `mode` for `infix`, into `input`: the infix itself, or what
// the conversion from infix to the mode's notation makes of it (the
// notation is what its name starts with). 1 when it has one, and the mode
// too converts it.
int inputFor(const Mode& mode, const std::string& infix, std::string& input, std::FILE* out) {
  const std::string_view name = mode.name;
  const std::string_view notation = name.substr(0, name.find("-to-"));
  input = infix;
  if (notation != "infix") {
    const Mode* to = modeNamed("infix-to-" + std::string(notation));
    if (to == nullptr || convertText(infix, to->digit, input, out) != 1) {
      return 0;
    }
  }
  std::string result;
  return input.size() <= static_cast<std::size_t>(longestText) &&
                 convertText(input, mode.digit, result, out) == 1
             ? 1
             : 0;
}

}  // namespace

int runSheet(const CommandLine& line, std::FILE* out) {
  const cli::Practice& practice = line.arguments.practice;
  const Mode& mode = *findMode(line.mode);
  const std::string detail = std::string(", mode ") + mode.digit + " " + mode.name;
  std::uint64_t seed = 0;
  std::optional<trace::Settings> settings =
      cli::sheetSettings(line.arguments, fileno(out), {TRANSCRIBER_NAME, detail}, seed);
  if (!settings) {
    return cli::finish(out, cli::statusTrouble);
  }
  traceSettings = *settings;
  startTrace();
  const std::vector<trace::SheetOperator> operators = sheetOperators();
  trace::Draws draws(seed);
  std::string input;
  int status = cli::writeExercises(practice.exercises, out, [&](std::uint32_t number) {
    while (inputFor(mode, trace::makeExpression(draws, practice.level, {operators, 1}), input,
                    out) != 1) {
      // drawn again: an expression the converter refuses is no exercise
    }
    std::memcpy(state.inputLine, input.c_str(), input.size() + 1);
    return traceLine(mode.digit, Error::none, input.size(), {input, input.size()},
                     {cli::exerciseSource, number}, out);
  });
  finishTrace(out);
  return cli::finish(out, status);
}

}  // namespace converter
