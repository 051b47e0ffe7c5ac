// The converter reading a file, as `transcriber -m MODE -f FILE` does: the
// first byte picks the mode ("1" to "6", other bytes wrap around), the rest
// is the file, which comes a piece at a time, as through a pipe, and
// answerStream converts every line. The same bytes
// split into lines here, each line converted on its own in a state as fresh
// as a new process's, must give the same result lines, the same messages,
// in the same order between them, and the same status. Every line leaves
// the converter state within its bounds.
//
// One target for all six modes: the reading is the same in each, and each
// mode's chain has a target of its own already, so six more processes in
// fuzz-all would only take time from the others.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "converter/command_line.h"
#include "converter/converter_state.h"
#include "converter/errors.h"
#include "converter/flow.h"
#include "converter_bounds.h"
#include "fuzz_support.h"
#include "script_support.h"

namespace {

using converter::Error;

// The name the messages give the file.
constexpr char fileName[] = "lines";
using converter::state;

// Puts `line` into a state as a new process starts with it and returns
// what the line is before any conversion: a line of 50 characters or more
// does not fit, and a NUL byte would end the text the scans see.
Error takeLine(std::string_view line) {
  std::memset(&state, 0, sizeof state);
  if (line.size() >= static_cast<std::size_t>(converter::bufferSize)) {
    return Error::expressionTooLong;
  }
  std::memcpy(state.inputLine, line.data(), line.size());
  return line.find('\0') != std::string_view::npos ? Error::invalidCharacter : Error::none;
}

// Converts the lines of `bytes` in `mode` one at a time, the results to
// `out` and the reasons to the messages with the file's name and the line's
// number, and returns the status a file of them ends with. Each line ends
// at a line feed, which goes with a carriage return before it; the last
// line needs none.
int convertEachLine(char mode, std::string_view bytes, std::string_view file, std::FILE* out) {
  int status = cli::statusAnswered;
  for (std::uint64_t number = 1; !bytes.empty(); ++number) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    Error lineError = takeLine(line);
    converter::Conversion conversion = converter::convertLine(mode, lineError, out);
    checkConverterBounds();
    if (conversion.error != Error::none) {
      cli::report(
          {file, ":", std::to_string(number), ": ", converter::errorText(conversion.error)});
      status = cli::statusSomeFailed;
      continue;
    }
    std::fputs(conversion.result, out);
    std::fputc('\n', out);
    // Out at once, so that a message after it comes after it.
    std::fflush(out);
  }
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Many lines prove no more than a few, each converted as the others are,
  // and time spent on the thousandth is time not spent on a new input.
  constexpr std::size_t mostLines = 16;
  if (size == 0 || size > longestFuzzInput ||
      static_cast<std::size_t>(std::count(data, data + size, '\n')) > mostLines) {
    return -1;
  }
  cli::programName = "transcriber";
  char mode = static_cast<char>('1' + static_cast<unsigned char>(data[0] - '1') % 6);
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  PiecewiseInput file(bytes, seedOf(bytes));
  ScriptRun read = runScripted(0, [&](std::FILE* out) {
    return converter::answerStream(*file.stream, fileName, mode, out);
  });
  if (!bytes.empty()) {
    checkConverterBounds();
  }
  ScriptRun eachLine =
      runScripted(0, [&](std::FILE* out) { return convertEachLine(mode, bytes, fileName, out); });

  checkSameText(read.answers, eachLine.answers, "answers");
  checkSameText(read.messages, eachLine.messages, "messages");
  checkSameText(read.both, eachLine.both, "answers and messages together");
  FUZZ_CHECK(read.status == eachLine.status);
  return 0;
}
