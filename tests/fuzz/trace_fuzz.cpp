// The trace's observers on any input: the first byte picks what is shown
// (steps, tree, digraph, records; a width to fit, UTF-8, marks) and, for
// transcriber, the mode; the rest is the word or the line. Every record
// must be one line of JSON that a strict reader takes, the last one the
// expression's own with the expression as given; and no escape code may
// appear in what the trace writes unless marks were asked for.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "fuzz_support.h"
#include "json_reader.h"
#include "trace/writer.h"

#ifdef FUZZ_CONVERTER
#include "converter/converter_state.h"
#include "converter/trace.h"
#else
#include "calculator/command_line.h"
#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/script.h"
#include "calculator/trace.h"
#include "calculator/working_stack.h"
#endif

namespace {

// The options the byte `choice` stands for; dot without --steps and with
// --tree, as the command line allows it.
trace::Settings traceOf(unsigned char choice) {
  constexpr trace::Format formats[] = {trace::Format::text, trace::Format::json,
                                       trace::Format::markdown, trace::Format::dot};
  trace::Show show;
  show.steps = choice & 1;
  show.tree = (choice >> 1) & 1;
  show.format = formats[(choice >> 2) & 3];
  if (show.format == trace::Format::dot) {
    show.steps = 0;
    show.tree = 1;
  }
  trace::Look look;
  look.width = ((choice >> 4) & 1) == 1 ? 30 : 0;
  look.utf8 = (choice >> 5) & 1;
  look.marking = (choice >> 6) & 1;
  return {1, show, look};
}

// The records: each line JSON, the last one the expression's own.
void checkRecords(const std::string& out, std::string_view expression) {
  std::istringstream lines(out);
  std::string line;
  support::Json last;
  while (std::getline(lines, line)) {
    std::string error;
    FUZZ_CHECK(support::readJson(line, last, error));
  }
  FUZZ_CHECK(last["v"].number == 1 && last["type"].text == "end");
  // Bytes that are not UTF-8 go as base64, which the reader leaves alone.
  FUZZ_CHECK(last["expression"].kind == support::Json::Kind::object
                 ? last["expression"].has("bytes")
                 : last["expression"].text == expression);
  FUZZ_CHECK(last.has("error") != (last.has("value") || last.has("result")));
}

// Writes what one expression's trace comes to, with the answer lines
// gathered before it handed over, and returns it.
template <typename Trace>
std::string traced(Trace trace) {
  return support::written([&](std::FILE* out) {
    trace(out);
    cli::handOverLines();
    std::fflush(out);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > longestFuzzInput) {
    return -1;
  }
  static std::FILE* messages = std::fopen("/dev/null", "w");
  cli::messageStream = messages;
  const unsigned char choice = data[0];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  trace::Settings trace = traceOf(choice);
#ifdef FUZZ_CONVERTER
  cli::programName = "transcriber";
  converter::traceSettings = trace;
  converter::startTrace();
  char mode = static_cast<char>('1' + (choice >> 7) * 3 + text.size() % 3);
  std::size_t length = std::min(text.size(), static_cast<std::size_t>(converter::longestText));
  std::memcpy(converter::state.inputLine, text.data(), length);
  converter::state.inputLine[length] = '\0';
  length = std::strlen(converter::state.inputLine);
  std::string expression(converter::state.inputLine, length);
  std::string out = traced([&](std::FILE* to) {
    converter::traceLine(mode, converter::Error::none, length, {expression, expression.size()},
                         {nullptr, 1}, to);
  });
#else
  cli::programName = calculator::programName();
  calculator::traceSettings = trace;
  calculator::startTrace();
  calculator::takeExpression(text);
  std::string expression(calculator::cycle.expression,
                         static_cast<std::size_t>(calculator::cycle.expressionLength));
  std::string out = traced([&](std::FILE* to) {
    calculator::answerWord({nullptr, 1}, (choice >> 7) & 1, to);
  });
  calculator::clearStack();
#endif
  if (trace.show.format == trace::Format::json) {
    checkRecords(out, expression);
  }
  // With --tree alone the answer line follows as ever, with the bytes the
  // result holds; everything the trace writes shows them as "?".
  const trace::Show& show = trace.show;
  int asText = show.format == trace::Format::text ? 1 : 0;
  int answerLine = show.steps == 0 && asText == 1 ? 1 : 0;
  if (answerLine == 0 && (trace.look.marking == 0 || show.steps == 0 || asText == 0)) {
    FUZZ_CHECK(out.find('\x1b') == std::string::npos);
  }
  return 0;
}
