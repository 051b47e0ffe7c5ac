/*
 * Supplies the calculator's own part of the command line: its help text, its program name and its
 * single extra option, on top of the shared parser in cli. parseCommandLine hands that parser the
 * option, the help writer and a callback, and the parser fills line.arguments while the callback
 * fills the rest of `line`. Combinations that make no sense with -p are refused only after the
 * parser has returned. The status goes back to main, which goes on only on cli::statusGoOn and
 * otherwise exits with it.
 */
#include <cstdio>
#include <string>

#include "calculator/command_line.h"
#include "calculator/edition.h"
#include "cli/command_line.h"

namespace calculator {
namespace {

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

// Written in three parts, so that the practice options land between the output options and -h. The
// outer two are printf formats: a literal percent sign in them must be doubled.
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
  // The five %s take the five programName() arguments, so an example added or dropped changes
  // both. The ranks of +, * and ~ are equal in both editions, so the values shown hold in either:
  // in 1+2~3*4 the unranked ~ first pops +, then * pops ~, which keeps the left 3, and 3 times 4
  // is 12.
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

}  // namespace

// The edition is fixed at compile time; the result is a string literal, so callers may keep the
// pointer.
const char* programName() {
  return basicEdition ? "reckoner-basic" : "reckoner";
}

int parseCommandLine(int argc, char** argv, CommandLine& line) {
  static constexpr cli::OwnOption own[] = {{'p', "postfix", 0}};
  int status =
      cli::parseArguments(argc, argv, own, writeHelp, line.arguments, [&](char, const char*) {
        // Neither parameter is looked at, since `own` has one row; a second option would need the
        // callback to tell them apart.
        line.showPostfix = 1;
        return cli::statusGoOn;
      });
  const cli::Practice& practice = line.arguments.practice;
  // Checked after the whole line is read, so -p is refused whether it comes before or after
  // --walk. A status other than statusGoOn skips both checks and is returned unchanged. With
  // --walk and --quiz both given, the message names --walk.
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

}  // namespace calculator
