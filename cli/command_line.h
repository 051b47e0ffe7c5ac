#pragma once

// What both programs do alike when they run as Unix tools: the exit
// statuses, messages on standard error, the version, checked output and the
// opening of input files.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/input.h"
#include "trace/output.h"

namespace cli {

inline constexpr int statusAnswered = 0;    // every expression gave a result
inline constexpr int statusSomeFailed = 1;  // at least one did not
inline constexpr int statusTrouble = 2;     // a bad command line, unreadable input, a lost write

// Where parseCommandLine leaves it when the program is to go on running.
inline constexpr int statusGoOn = -1;

// The name every message starts with, the one the program is installed
// under (the converter's is set at build time, RECKONER_TRANSCRIBER_NAME);
// main sets it before anything else. A trace record names its program by
// the program's own identity (transcriber), never by this.
extern const char* programName;

// Where messages go: standard error, unless a test or fuzz target that
// wants to read them sets another stream.
extern std::FILE* messageStream;

// The cells of a worksheet's step tables that can be left for the learner,
// as bits of Practice::blanks: the trace's own, which its tables read.
using trace::Blank;
using trace::blankAction;
using trace::blankOutput;
using trace::blankStack;
using trace::blankValue;
using trace::blankWhy;

// What a run gives a learner in place of the answers: a step-through at the
// terminal (--walk), one that asks before each step (--quiz), or a sheet of
// exercises (--exercise). At most one of the three.
struct Practice {
  int walk = 0;
  int quiz = 0;
  std::uint32_t exercises = 0;  // the sheet's expressions; 0 for no sheet
  unsigned blanks = blankStack | blankOutput;
  int answers = 0;  // the sheet filled in
  std::uint64_t seed = 0;
  int seedGiven = 0;
  int level = 1;
  // 1 once any of --blank, --answers, --seed and --level is given, which
  // only a sheet takes.
  int sheetOptionGiven = 0;
};

// The most expressions one sheet holds.
inline constexpr std::uint32_t mostExercises = 10000;

// What a command line gives besides the program's own options.
struct Arguments {
  // 1 when there is no option and no operand: the dialogue, as ever.
  int dialogue = 1;
  std::vector<const char*> files;        // of -f and --file, in order
  std::vector<const char*> expressions;  // the operands
  trace::Show show;                      // the trace's options
  int formatGiven = 0;                   // 1 once --format, -j or --dot is given
  Practice practice;
};

// An option of one program's own: its letter, its long name, and 1 when it
// takes an argument.
struct OwnOption {
  char letter;
  const char* name;
  int takesArgument;
};

// Parses the command line with getopt_long into `arguments`: -f/--file,
// -h/--help (through `writeHelp`), -V/--version, the trace's -s/--steps,
// -t/--tree, --format=FORMAT, -j/--json (--format=json), --dot (--tree
// --format=dot), the last of these three winning, and --color[=WHEN], and
// the operands, in any order. The dot format draws trees only: with -s it
// is a usage error. Also the practice's --walk (-w), --quiz, --exercise=N,
// --blank=WHAT, --answers, --seed=S and --level=L, each a usage error
// where it cannot be met: --walk and --quiz with -s, -t or a format,
// --quiz with -f - (standard input holds its answers), --exercise with
// operands or -f, the sheet's options without --exercise, more than one of
// the three. The `own` options go to
// `take(letter, argument)`, which returns statusGoOn or the status to end with. Returns statusGoOn,
// or the status to end with after --help, --version or a usage error.
int parseArguments(int argc, char** argv, std::span<const OwnOption> own,
                   void (*writeHelp)(std::FILE*), Arguments& arguments,
                   const std::function<int(char, const char*)>& take);

// Makes sure descriptors 0, 1 and 2 are open, so that nothing opened later
// (an input file, the console) takes the place of a closed standard stream.
// The stand-in is opened the wrong way round, so every use of it fails as
// the use of the closed descriptor would have.
void reserveStandardDescriptors();

// Writes "NAME: ", the pieces and a line break to the messages in one go.
void report(std::initializer_list<std::string_view> pieces);

// Reports `problem` (unless it is empty: getopt_long has said it already),
// then where to find the usage. Returns statusTrouble.
int usageError(std::string_view problem);

// "NAME (PACKAGE) VERSION", then the copyright and licence.
void writeVersion(std::FILE* out);

// Writes `text` to `out`; a failure shows in the stream's error flag, which
// outputFailed reads. The programs write plain text through fwrite alone:
// every C library function a program calls is bound when it starts, which a
// one-line run pays for.
inline void writeText(std::FILE* out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

// 1 when a write to `out` has failed, after saying so once on standard
// error as "NAME: write error: REASON"; else 0. Call it right after writing,
// while errno still tells why.
int outputFailed(std::FILE* out);

// Reports a failed read of `path` ("-" for standard input) with the errno
// `error`.
void reportReadError(const char* path, int error);

// Reports "NAME: FILE: REASON" for a file of the dialogue's own (the line
// editor's settings) that it cannot use, or "NAME: FILE:LINE: REASON" for
// its line `line` when that is not 0.
void reportFileProblem(const char* file, std::uint64_t line, const char* reason);

// `name` as a message shows a file's name, as GNU tools quote it: as it is
// when it holds only letters, digits and "%+,-./@_]{}" (and no "#" or "~"
// first); else in single quotes, a single quote as '\'', or in double
// quotes when a single quote is all there is to quote; a character beyond
// ASCII that the user's character set prints (é in a UTF-8 locale) counts
// as a letter, and every other byte that is no printable ASCII (a line
// break, a control byte, a byte that is no character) shows as $'\n' or
// $'\ooo' outside the quotes. So no name breaks a message's line or sends
// a control byte to the terminal, and the shell reads the name back. The
// locale is read the first time a name holds a byte beyond ASCII.
std::string quotedName(std::string_view name);

// Hands the gathered lines over, flushes `out` and returns `status`, or
// statusTrouble when anything written to `out` or to standard error was lost.
int finish(std::FILE* out, int status);

// Answer lines on their way to standard output, gathered a block at a time
// in a buffer of their own: a stdio call for each short line would cost
// more than most answers. Handed over at each line instead where a person
// watches: while answers are read from a terminal, so that each shows when
// its line is typed, or written to one; and before every message, so that
// answers and messages keep their order.
struct LineWriter {
  std::FILE* out = nullptr;  // the stream the lines gathered are for
  int inputIsTerminal = 0;
  int outputIsTerminal = 0;
  std::size_t length = 0;
  char buffer[8192];
};

extern LineWriter answers;

// The longest line lineSpace gives room for.
inline constexpr std::size_t longestLine = 1024;

// Room for a line to `out` of at most `size` (at most longestLine) bytes,
// handing what is gathered over first when there is not enough, or when it
// was gathered for another stream.
char* lineSpace(std::FILE* out, std::size_t size);

// Ends the line of `size` bytes written into the room lineSpace gave.
void endLine(std::size_t size);

// Writes `text`, whole lines of any length, to `out` as lineSpace and
// endLine write a line: after the lines gathered before it.
void writeLines(std::FILE* out, std::string_view text);

// Hands every gathered line to its stream; finish does it too.
void handOverLines();

// Where an expression came from, for its message.
struct Place {
  // "-" for standard input, nullptr for an argument, exerciseSource for a
  // worksheet's own
  const char* file;
  std::uint64_t index;  // the line in `file`, or the argument's or exercise's position
};

// What a worksheet's expressions come from: not a file.
extern const char exerciseSource[];

// "FILE:LINE: " (the name quoted), "argument N: " or "exercise N: ".
std::string placeText(const Place& place);

// "FILE:LINE", "argument N" or "exercise N", as a record names where an
// expression came from.
std::string sourceText(const Place& place);
// What sourceText puts before the number: "FILE:", "argument " or "exercise ".
std::string sourcePrefix(const char* file);

// The worse of two statuses.
inline int worse(int status, int other) {
  return other > status ? other : status;
}

// Attaches `in` to `path` ("-" is standard input) and returns 1, or returns
// 0 after reporting why it cannot be opened. At a terminal, answers are
// handed over line by line; elsewhere, before every read that would wait.
int openInputFile(console::InputStream& in, const char* path);

// Closes what openInputFile opened (standard input stays open).
void closeInputFile(console::InputStream& in);

// The files to read: those given, or standard input when there are neither
// files nor expressions.
std::vector<const char*> inputFiles(const std::vector<const char*>& files,
                                    const std::vector<const char*>& expressions);

// 1 once a practice has ended before its expressions did (a quiz whose
// answers ran out): the loops over expressions stop at the next one.
extern int practiceOver;

// Reads each file of `files` through `in` with `answerStream(in, file)`,
// which returns a status, and returns the worst status met, `status`
// included. A file that cannot be opened is trouble; a failed write stops,
// and so does the end of a practice.
template <typename AnswerStream>
int answerFiles(const std::vector<const char*>& files, console::InputStream& in, std::FILE* out,
                int status, AnswerStream answerStream) {
  for (const char* file : files) {
    if (openInputFile(in, file) != 1) {
      status = statusTrouble;
      continue;
    }
    status = worse(status, answerStream(in, file));
    closeInputFile(in);
    if (outputFailed(out) == 1 || practiceOver == 1) {
      break;
    }
  }
  return status;
}

// `text` as a message shows it: at most `longest` bytes, each byte that is
// not printable ASCII shown as "?", and "..." behind it when cut short.
std::string shownText(std::string_view text, std::size_t longest);

}  // namespace cli
