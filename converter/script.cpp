/*
 * Runs the converter without the dialogue: the expressions given as arguments first, then the
 * lines of the files or of standard input. runScript settles the trace settings before the first
 * line, because answerLine and answerStream choose their path by them. Either source leaves its
 * text in state.inputLine, with a length and an Error beside it, for the conversion to take up. A
 * line that fails only worsens the status, while a failed write stops the loop that notices it.
 */
#include "converter/script.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "cli/command_line.h"
#include "cli/quiz.h"
#include "console/input.h"
#include "converter/command_line.h"
#include "converter/converter_state.h"
#include "converter/errors.h"
#include "converter/flow.h"
#include "converter/trace.h"
#include "converter/worksheet.h"
#include "walk/walk.h"

namespace converter {

int answerLine(char mode, Error lineError, std::size_t length, std::string_view given,
               const cli::Place& place, std::FILE* out) {
  if (traceSettings.on == 1) {
    // The view's size stands for the whole line's length here, which holds for an argument because
    // answerArgument passes it uncut.
    return traceLine(mode, lineError, length, {given, given.size()}, place, out);
  }
  Conversion conversion = convertMeasuredLine(mode, lineError, length, out);
  if (conversion.error != Error::none) {
    cli::report({cli::placeText(place), errorText(conversion.error)});
    return 0;
  }
  // A result in resultLine ends where the scan stopped writing.
  std::size_t written = conversion.result == state.resultLine
                            ? static_cast<std::size_t>(state.writePos - state.resultLine)
                            : std::strlen(conversion.result);
  // The line is built directly in the output's space, with the newline in place of a terminating
  // NUL. For "abc*+" written is 5, so 6 bytes are asked for, the newline goes to text[5], and
  // endLine gets the same 6.
  char* text = cli::lineSpace(out, written + 1);
  std::memcpy(text, conversion.result, written);
  text[written] = '\n';
  cli::endLine(written + 1);
  return 1;
}

// The length is tested before the copy, since inputLine is filled without any other bound. Exactly
// longestText characters still pass; a longer expression leaves inputLine empty and travels on as
// an error, while the trace still gets the original text.
int answerArgument(char mode, const char* expression, std::uint64_t position, std::FILE* out) {
  std::size_t length = std::strlen(expression);
  Error lineError = Error::none;
  if (length > static_cast<std::size_t>(longestText)) {
    lineError = Error::expressionTooLong;
    length = 0;
  }
  std::memcpy(state.inputLine, expression, length);
  state.inputLine[length] = '\0';
  return answerLine(mode, lineError, length, expression, {nullptr, position}, out);
}

console::InputStream input;

namespace {

// answerStream, with each line's trace when `traced`. The loop comes in
// both kinds, chosen once for the whole input, so that an untraced line
// goes the way it always went.
template <bool traced>
int answerStreamAs(console::InputStream& in, const char* file, char mode, std::FILE* out) {
  int status = cli::statusAnswered;
  Error lineError = Error::none;
  std::size_t length = 0;
  // A trace shows more of a line than inputLine holds, and its length.
  KeptLine kept{trace::longestKept, {}, 0};
  // Lines count from 1, and those that fail count too, so a reported place matches the line's
  // position in its file.
  for (std::uint64_t line = 1; readScriptLine(in, lineError, length, traced ? &kept : nullptr) == 1;
       ++line) {
    // The traced kind calls traceLine itself because kept.length counts the whole line even when
    // kept.text holds only its first bytes; going through answerLine would reduce it to the size
    // of the view.
    int answered =
        traced ? traceLine(mode, lineError, length, {kept.text, kept.length}, {file, line}, out)
               : answerLine(mode, lineError, length, {state.inputLine, length}, {file, line}, out);
    if (answered != 1) {
      status = cli::statusSomeFailed;
    }
    if (cli::outputFailed(out) == 1) {
      return cli::statusTrouble;
    }
    if (traced && cli::practiceOver == 1) {
      return status;
    }
  }
  // The loop ends alike at the end of the input and on a failed read; readError tells them apart,
  // and trouble then outranks the status of the lines already answered.
  if (in.readError != 0) {
    cli::reportReadError(file, in.readError);
    return cli::statusTrouble;
  }
  return status;
}

}  // namespace

int answerStream(console::InputStream& in, const char* file, char mode, std::FILE* out) {
  return traceSettings.on == 1 ? answerStreamAs<true>(in, file, mode, out)
                               : answerStreamAs<false>(in, file, mode, out);
}

namespace {

// Ends the trace's whole output, then the run, a quiz's with its score.
int endScript(std::FILE* out, int status) {
  // The closing part of the format has to be written before cli::finish ends the output.
  if (traceSettings.on == 1) {
    finishTrace(out);
  }
  return cli::finish(out, cli::worse(cli::quizStatus(status), walk::walkStatus()));
}

}  // namespace

int runScript(const CommandLine& line, std::FILE* out) {
  // A worksheet takes over the whole run, before any trace is set up.
  if (line.arguments.practice.exercises > 0) {
    return runSheet(line, out);
  }
  trace::Show show;
  int ready = walk::prepareShow(line.arguments, show);
  if (ready != cli::statusGoOn) {
    return ready;
  }
  // This order matters: practiceWriter takes the settings just made, and startTrace builds a
  // writer from them when practice is null.
  traceSettings = trace::settingsFor(show, fileno(out));
  std::unique_ptr<trace::Writer> practice =
      walk::practiceWriter(line.arguments, traceSettings, out);
  if (traceSettings.on == 1) {
    startTrace(std::move(practice));
  }
  int status = cli::statusAnswered;
  std::uint64_t position = 0;
  for (const char* expression : line.arguments.expressions) {
    ++position;
    if (answerArgument(line.mode, expression, position, out) != 1) {
      status = cli::statusSomeFailed;
    }
    // Leaving early still goes through endScript, so a trace is closed and the quiz and walk have
    // their say in the exit status.
    if (cli::outputFailed(out) == 1) {
      return endScript(out, cli::statusTrouble);
    }
    if (cli::practiceOver == 1) {
      return endScript(out, status);
    }
  }
  // The status so far is passed in, so a failed argument still counts after the files. The
  // expressions go to inputFiles as well, since standard input is read by default only when
  // neither they nor files are given.
  status = cli::answerFiles(cli::inputFiles(line.arguments.files, line.arguments.expressions),
                            input, out, status, [&](console::InputStream& in, const char* file) {
                              return answerStream(in, file, line.mode, out);
                            });
  return endScript(out, status);
}

}  // namespace converter
