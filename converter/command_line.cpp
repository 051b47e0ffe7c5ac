#include "converter/command_line.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "cli/command_line.h"
#include "cli/quiz.h"
#include "console/clear.h"
#include "console/input.h"
#include "console/line_editor.h"
#include "converter/converter_state.h"
#include "converter/errors.h"
#include "converter/flow.h"
#include "converter/trace.h"
#include "converter/worksheet.h"
#include "walk/walk.h"

#ifndef TRANSCRIBER_NAME
#error "the build defines TRANSCRIBER_NAME, the name the program is installed under"
#endif

namespace converter {
namespace {

// The menu digit of `text`, a digit or a name, or NUL when it is neither.
char modeOf(const char* text) {
  for (const Mode& mode : modes()) {
    if ((text[0] == mode.digit && text[1] == '\0') || std::string_view(text) == mode.name) {
      return mode.digit;
    }
  }
  return '\0';
}

// Writes `text` with each "transcriber" in it as the name the program is
// installed under.
void writeNamed(std::FILE* out, std::string_view text) {
  constexpr std::string_view upstream = "transcriber";
  for (std::size_t at = text.find(upstream); at != std::string_view::npos;
       at = text.find(upstream)) {
    cli::writeText(out, text.substr(0, at));
    cli::writeText(out, TRANSCRIBER_NAME);
    text.remove_prefix(at + upstream.size());
  }
  cli::writeText(out, text);
}

// The practice's options, apart so that each part of the help stays short.
void writePracticeHelp(std::FILE* out) {
  cli::writeText(
      out,
      "  -w, --walk       step through each expression at the terminal, forward and back\n"
      "                   with the keys (? lists them); keys from the terminal\n"
      "      --quiz       ask each step of each EXPRESSION and FILE before showing it,\n"
      "                   the answers one a line from standard input or, at a\n"
      "                   terminal, typed on the walk's screen; then the score\n"
      "      --exercise=N  a worksheet of N random expressions for MODE and their\n"
      "                   steps, cells left for a learner: --blank=WHAT of stack,\n"
      "                   output, action, why (stack,output unless given); --answers\n"
      "                   fills them in; --seed=S, shown on it; --level=1, 2 or 3\n");
}

void writeHelp(std::FILE* out) {
  writeNamed(out,
             "Usage: transcriber [OPTION]... [EXPRESSION]...\n"
             "Convert expressions between infix, prefix and postfix notation: each\n"
             "EXPRESSION, then each line of each FILE, gives one line, its conversion.\n"
             "With no EXPRESSION and no option, hold the dialogue at the terminal;\n"
             "with a MODE but no EXPRESSION and no FILE, read standard input.\n"
             "\n"
             "Mandatory arguments to long options are mandatory for short options too.\n"
             "  -f, --file=FILE  read expressions from FILE, one a line (- is standard input)\n"
             "  -m, --mode=MODE  the conversion (below), needed with EXPRESSION or FILE\n"
             "  -s, --steps      show every step of the scan and the rebuild, and why\n"
             "  -t, --tree       draw each expression's tree\n"
             "      --format=FORMAT  the steps and trees as text, markdown, latex, html,\n"
             "                   json or dot; the last of --format, -j and --dot wins\n"
             "  -j, --json       --format=json: a JSON record a line for each expression;\n"
             "                   with -s, one for each step before it\n"
             "      --dot        --tree --format=dot: each tree as a Graphviz digraph\n"
             "      --color[=WHEN]  mark the current character and what changed in each step:\n"
             "                   WHEN is auto (at a terminal, the default), always or never\n");
  writePracticeHelp(out);
  writeNamed(out,
             "  -h, --help       display this help and exit\n"
             "  -V, --version    output version information and exit\n"
             "\n"
             "MODE is the menu's digit or its name: 1 infix-to-prefix, 2 infix-to-postfix,\n"
             "3 postfix-to-infix, 4 prefix-to-infix, 5 prefix-to-postfix, 6 postfix-to-prefix\n"
             "\n"
             "Exit status:\n"
             " 0  if every expression was converted (with --quiz: every step was right),\n"
             " 1  if one was not (with --quiz: a step was wrong or not answered),\n"
             " 2  if trouble (a bad option, an unreadable file, a failed write).\n"
             "\n"
             "Examples:\n"
             "  transcriber -m 1 -s 'a+(b*c^d)-e'\n"
             "      the scan of the line reversed, which gives -+a*b^cde\n"
             "  transcriber -m 6 -s 'ab+cd-*'\n"
             "      the rebuild to ((a+b)*(c-d)), then its scan to *+ab-cd\n"
             "  transcriber -m 2 -j 'a+b*c'\n"
             "      {\"v\":1,\"type\":\"end\",...,\"result\":\"abc*+\"}\n"
             "  transcriber -m 3 --dot 'ab+c*' | dot -Tsvg > tree.svg\n"
             "\n"
             "Report bugs to: maintainers@reckoner.invalid\n"
             "Full documentation: man transcriber\n");
}

// Writes the result of the line in inputLine, or reports at `place` why
// there is none. Returns 1 when there was a result.
// `length` is strlen(inputLine); `given` is the line as given, for a trace.
int answerLine(char mode, Error lineError, std::size_t length, std::string_view given,
               const cli::Place& place, std::FILE* out) {
  if (traceSettings.on == 1) {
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
  char* text = cli::lineSpace(out, written + 1);
  std::memcpy(text, conversion.result, written);
  text[written] = '\n';
  cli::endLine(written + 1);
  return 1;
}

// Standard input, or a file.
console::InputStream input;

}  // namespace

int parseCommandLine(int argc, char** argv, CommandLine& line) {
  static constexpr cli::OwnOption own[] = {{'m', "mode", 1}};
  int status =
      cli::parseArguments(argc, argv, own, writeHelp, line.arguments, [&](char, const char* name) {
        line.mode = modeOf(name);
        return line.mode != '\0' ? cli::statusGoOn
                                 : cli::usageError(std::string("invalid mode '") + name + "'");
      });
  if (status == cli::statusGoOn && line.arguments.dialogue == 0 && line.mode == '\0') {
    return cli::usageError("no mode given (-m MODE)");
  }
  return status;
}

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
  for (std::uint64_t line = 1; readScriptLine(in, lineError, length, traced ? &kept : nullptr) == 1;
       ++line) {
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
  if (traceSettings.on == 1) {
    finishTrace(out);
  }
  return cli::finish(out, cli::worse(cli::quizStatus(status), walk::walkStatus()));
}

}  // namespace

int runScript(const CommandLine& line, std::FILE* out) {
  if (line.arguments.practice.exercises > 0) {
    return runSheet(line, out);
  }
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
  int status = cli::statusAnswered;
  std::uint64_t position = 0;
  for (const char* expression : line.arguments.expressions) {
    ++position;
    std::size_t length = std::strlen(expression);
    Error lineError = Error::none;
    if (length > static_cast<std::size_t>(longestText)) {
      lineError = Error::expressionTooLong;
      length = 0;
    }
    std::memcpy(state.inputLine, expression, length);
    state.inputLine[length] = '\0';
    if (answerLine(line.mode, lineError, length, expression, {nullptr, position}, out) != 1) {
      status = cli::statusSomeFailed;
    }
    if (cli::outputFailed(out) == 1) {
      return endScript(out, cli::statusTrouble);
    }
    if (cli::practiceOver == 1) {
      return endScript(out, status);
    }
  }
  status = cli::answerFiles(cli::inputFiles(line.arguments.files, line.arguments.expressions),
                            input, out, status, [&](console::InputStream& in, const char* file) {
                              return answerStream(in, file, line.mode, out);
                            });
  return endScript(out, status);
}

int runDialogue(std::FILE* out) {
  // Cleared before anything of ours is written, a report about the
  // settings file included, so that no message is wiped as soon as shown.
  console::clearConsole(out);
  // A little more than the longest expression, so that the line still
  // reads as too long once the line editor has dropped what is beyond.
  input.longestEdited = longestText + 15;
  console::startDialogue(input, out, TRANSCRIBER_NAME, cli::reportFileProblem);
  int status = cli::finish(out, runConverter(input, out));
  if (input.readError != 0) {
    // The prompt's line first, then why nothing follows it.
    cli::reportReadError("-", input.readError);
  }
  return status;
}

}  // namespace converter
