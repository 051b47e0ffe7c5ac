/*
 * Turns the converter's command line into a CommandLine and supplies its help text.
 * parseCommandLine hands the shared cli parser one extra option, -m, together with writeHelp and a
 * callback that maps the option's argument to a menu digit through modeOf. Whether a mode is
 * missing is decided only after the whole line has been parsed, so the order of the options does
 * not matter. The first and last pieces of the help go through writeNamed, which puts in the
 * installed name.
 */
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "converter/command_line.h"
#include "converter/flow.h"

#ifndef TRANSCRIBER_NAME
#error "the build defines TRANSCRIBER_NAME, the name the program is installed under"
#endif

namespace converter {
namespace {

// The menu digit of `text`, a digit or a name, or NUL when it is neither.
char modeOf(const char* text) {
  // The digit has to be the entire text: with "12" the first character matches mode 1, but text[1]
  // is '2', so it is refused. text[1] is read only after text[0] matched a digit, so an empty
  // argument is not read past its end.
  for (const Mode& mode : modes()) {
    if ((text[0] == mode.digit && text[1] == '\0') || std::string_view(text) == mode.name) {
      return mode.digit;
    }
  }
  // NUL is also what parseCommandLine takes for "no mode", so no mode may use it as its digit.
  return '\0';
}

// Writes `text` with each "transcriber" in it as the name the program is
// installed under.
void writeNamed(std::FILE* out, std::string_view text) {
  constexpr std::string_view upstream = "transcriber";
  // Each search covers only what is left of the text, so the name just written is not searched
  // again, even if it contains "transcriber" itself. For "man transcriber\n" the loop writes "man
  // " and the installed name, and the newline is left for the call after the loop.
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
  // Written without writeNamed, so the word "transcriber" added to this part would appear as it
  // stands, not as the installed name.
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

// The modes listed here are plain text, while modeOf accepts whatever modes() holds: a mode added
// or renamed there has to be changed here by hand.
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

}  // namespace

// Returns cli::statusGoOn when the run may start; main returns any other value at once as the exit
// status.
int parseCommandLine(int argc, char** argv, CommandLine& line) {
  static constexpr cli::OwnOption own[] = {{'m', "mode", 1}};
  int status =
      cli::parseArguments(argc, argv, own, writeHelp, line.arguments, [&](char, const char* name) {
        // Each call overwrites line.mode, so a later -m replaces an earlier one. An argument
        // modeOf does not know leaves NUL and ends in a usage error that quotes it.
        line.mode = modeOf(name);
        return line.mode != '\0' ? cli::statusGoOn
                                 : cli::usageError(std::string("invalid mode '") + name + "'");
      });
  // The dialogue is exempt because it needs no mode from the command line. A status that already
  // ends the run skips this test and is returned unchanged.
  if (status == cli::statusGoOn && line.arguments.dialogue == 0 && line.mode == '\0') {
    return cli::usageError("no mode given (-m MODE)");
  }
  return status;
}

}  // namespace converter
