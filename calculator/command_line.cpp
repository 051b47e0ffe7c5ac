#include "calculator/command_line.h"

#include <memory>
#include <utility>

#include "calculator/cycle.h"
#include "calculator/edition.h"
#include "calculator/script.h"
#include "calculator/trace.h"
#include "calculator/worksheet.h"
#include "cli/command_line.h"
#include "cli/quiz.h"
#include "console/input.h"
#include "console/key.h"
#include "console/line_editor.h"
#include "walk/walk.h"

namespace calculator {
namespace {

// Standard input, or a file, read in the one buffer there is room for.
console::InputStream input;

// The practice's options, apart so that each part of the help stays short.
void writePracticeHelp(std::FILE* out) {
  cli::writeText(out,
                 "  -w, --walk       step through each word at the terminal, forward and back\n"
                 "                   with the keys (? lists them); keys from the terminal\n"
                 "      --quiz       ask each step of each EXPRESSION and FILE before showing it,\n"
                 "                   the answers one a line from standard input or, at a\n"
                 "                   terminal, typed on the walk's screen; then the score\n"
                 "      --exercise=N  a worksheet of N random expressions and their steps,\n"
                 "                   cells left for a learner: --blank=WHAT of stack, output,\n"
                 "                   action, why, value (stack,output unless given); --answers\n"
                 "                   fills them in; --seed=S, shown on it; --level=1, 2 or 3\n");
}

void writeHelp(std::FILE* out) {
  std::fprintf(out,
               "Usage: %s [OPTION]... [EXPRESSION]...\n"
               "Evaluate integer infix expressions: each word of each EXPRESSION, then of\n"
               "each FILE, gives one line, its value.\n"
               "With no EXPRESSION and no option, hold the dialogue at the terminal;\n"
               "with options but no EXPRESSION and no FILE, read standard input.\n"
               "\n"
               "Mandatory arguments to long options are mandatory for short options too.\n"
               "  -f, --file=FILE  read words from FILE (- is standard input); repeatable\n"
               "  -p, --postfix    show each postfix form before its value: 2 3 4 * + = 14\n"
               "  -s, --steps      show every step of the conversion and the evaluation,\n"
               "                   and why it was taken\n"
               "  -t, --tree       draw each expression's tree\n"
               "      --format=FORMAT  the steps and trees as text, markdown, latex, html,\n"
               "                   json or dot; the last of --format, -j and --dot wins\n"
               "  -j, --json       --format=json: a JSON record a line for each expression;\n"
               "                   with -s, one for each step before it\n"
               "      --dot        --tree --format=dot: each tree as a Graphviz digraph\n"
               "      --color[=WHEN]  mark the current token and what changed in each step:\n"
               "                   WHEN is auto (at a terminal, the default), always or never\n",
               programName());
  writePracticeHelp(out);
  std::fprintf(out,
               "  -h, --help       display this help and exit\n"
               "  -V, --version    output version information and exit\n"
               "\n"
               "Exit status:\n"
               " 0  if every expression had a value (with --quiz: every step was right),\n"
               " 1  if one had none (with --quiz: a step was wrong or not answered),\n"
               " 2  if trouble (a bad option, an unreadable file, a failed write).\n"
               "\n"
               "Examples:\n"
               "  %s -s '2+3*4'\n"
               "      how 2+3*4 becomes 2 3 4 * + and then 14, step by step\n"
               "  %s -s '1+2~3*4'\n"
               "      why ~ takes only the 3: 1 2 + 3 ~ 4 *, value 12\n"
               "  %s -j -t '2+3*4'\n"
               "      {\"v\":1,\"type\":\"end\",...,\"value\":14,\"tree\":{...}}\n"
               "  %s --dot '2+3*4' | dot -Tsvg > tree.svg\n"
               "\n"
               "Report bugs to: maintainers@reckoner.invalid\n"
               "Full documentation: man %s\n",
               programName(), programName(), programName(), programName(), programName());
}

// Cycles while the key is "y" and words come, then ends the output's last
// line, so that the shell's prompt starts on a line of its own.
int holdDialogue(std::FILE* out) {
  std::string_view lead;
  for (;;) {
    CycleEnd end = runCycle(input, out, lead);
    if (end == CycleEnd::readFailed) {
      // The prompt's line ends first, then why no answer follows it.
      cli::writeText(out, "\n");
      cli::finish(out, cli::statusTrouble);
      cli::reportReadError("-", input.readError);
      return cli::statusTrouble;
    }
    if (cli::outputFailed(out) == 1) {
      return cli::statusTrouble;
    }
    if (end == CycleEnd::inputEnded) {
      break;
    }
    int key = console::readKey(out, continueLine);
    if (cli::outputFailed(out) == 1) {
      return cli::statusTrouble;
    }
    if (key != 'y') {
      break;
    }
    lead = continueLine;
  }
  cli::writeText(out, "\n");
  return cli::finish(out, cli::statusAnswered);
}

}  // namespace

const char* programName() {
  return basicEdition ? "reckoner-basic" : "reckoner";
}

int parseCommandLine(int argc, char** argv, CommandLine& line) {
  static constexpr cli::OwnOption own[] = {{'p', "postfix", 0}};
  int status =
      cli::parseArguments(argc, argv, own, writeHelp, line.arguments, [&](char, const char*) {
        line.showPostfix = 1;
        return cli::statusGoOn;
      });
  const cli::Practice& practice = line.arguments.practice;
  if (status == cli::statusGoOn && line.showPostfix == 1 &&
      (practice.walk == 1 || practice.quiz == 1)) {
    return cli::usageError(std::string(practice.walk == 1 ? "--walk" : "--quiz") +
                           " shows every step itself: leave out -p");
  }
  if (status == cli::statusGoOn && line.showPostfix == 1 && practice.exercises > 0) {
    return cli::usageError("--exercise writes step tables, not answer lines: leave out -p");
  }
  return status;
}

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

int runDialogue(std::FILE* out) {
  // A line may hold many words, each of up to the longest a word may be;
  // past this bound the line editor keeps nothing, and refuses the line.
  input.longestEdited = 64 * 1024;
  input.refuseOverlong = 1;
  console::startDialogue(input, out, programName(), cli::reportFileProblem);
  return holdDialogue(out);
}

}  // namespace calculator
