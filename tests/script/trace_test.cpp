// The trace of the scripted use, whole: the steps as a person reads them,
// the trees and the records, for a few telling expressions in each program
// and edition, each asserted in full with its messages and status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_run.h"

namespace script {
namespace {

// Runs the command-line programs the way a user would and compares what they print with texts held
// in tables. A row names a program, its arguments and, where needed, its standard input; pathOf
// turns the program into a path, run starts it, and a test checks the Outcome it gives back.
// TraceTest compares both streams whole and the exit status, BeginTest compares the begin records
// that beginRecords picks out of the output, and EscapeTest looks for chosen lines. The tables are
// constant and a test starts its own process, so the rows depend on no order; a new behaviour is
// covered by a new row, not by new test code.
enum class Program { full, basic, transcriber };

// The paths are macros expanded at compile time, so pointing the tests at another binary means
// building them again. The calculator has two binaries and the converter one.
std::string pathOf(Program program) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when Program grows. Without a case of its own, a new enumerator would leave the switch and get
  // the transcriber's path, and its rows would then fail on their output rather than on a missing
  // program.
  switch (program) {
    case Program::full:
      return RECKONER_PATH;
    // The edition is chosen by which binary runs, so no row passes an option for it. That is why
    // the same arguments can stand in a full row and in a basic row with different expected texts.
    case Program::basic:
      return RECKONER_BASIC_PATH;
    case Program::transcriber:
      // Leaves the switch for the return below it, which gives the function a value on every path;
      // returning inside this case instead would leave the end of the function without one as far
      // as the compiler can tell.
      break;
  }
  // Reached for the transcriber, and also for a value of Program that has no case above.
  return TRANSCRIBER_PATH;
}

// One run and what it must give. The rows fill the fields by position, and locale, input, out and
// err are four strings in a row, so two of them swapped still compile and show up just as a
// failing test. A field added in the middle would shift the values of the existing rows; one added
// at the end is value-initialized in rows that do not name it.
struct TraceCase {
  // Decides the binary and with it the ranks of the operators. The text 2+3^2 is in the table for
  // both editions: in the full one ^ ranks above +, so the postfix is 2 3 2 ^ + and the value 2 +
  // 9 = 11; in the basic one ^ ranks below, so + is popped first, the postfix is 2 3 + 2 ^ and the
  // value 5 ^ 2 = 25.
  Program program;
  // One element is one word of the command line. The row with " a " expects both blanks back in
  // the heading and as skipped columns 1 and 3, so elements must reach the program neither split
  // nor trimmed. An expression that starts with a minus sign, such as ---abcd, has "--" before it
  // in its row, because it looks like an option. Two expressions in one row check the blank line
  // between their traces and the numbering of the arguments.
  std::vector<std::string> arguments;
  // Becomes the value after LANG= in runCase. Rows with "C" expect trees drawn with |-- and `--,
  // rows with "C.UTF-8" expect the box-drawing characters. The character set shows in the messages
  // too: under "C" the two bytes of é come out as two question marks in the error text, while the
  // JSON record of the same run keeps the letter.
  std::string locale;  // LANG; the tree's lines depend on its character set
  // The text for standard input. Rows use it with "-f" and "-", or with no expression among the
  // arguments, as the transcriber row with an invalid byte does; the messages then name the place
  // as -:1 instead of argument 1. Rows that give their expressions as arguments leave it empty.
  // The string is made from a literal, so its length ends at the first zero byte.
  std::string input;
  // The whole of standard output, with its last newline. Blanks at the end of a line count: the
  // run on a single blank must end in "result: " with the blank kept, and its heading ends in two,
  // so an editor that strips trailing blanks breaks the expectation. The padding counts as well,
  // since a column is as wide as its widest cell; a longer reason in one row moves the columns to
  // its right in the whole table, header included.
  std::string out;
  // The whole of standard error, one message for a failing expression in the order of the
  // expressions; the empty string asserts silence. The full edition signs as reckoner and the
  // basic one as reckoner-basic, though the records of both say "program":"reckoner".
  // TRANSCRIBER_NAME is joined to its neighbours by literal concatenation, so it has to be a
  // string literal and not a variable or a function call.
  std::string err;
  // In these tables 0 goes with an empty err and 1 with at least one message. One failing
  // expression is enough: the run on 2+3*4, 7/0 and 2+*3 answers 14 for the first, goes on through
  // the other two and still ends with 1.
  int status;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// TraceCase. Without it a failing row would be shown as a dump of the bytes of the struct. The
// program is not printed, so a full and a basic row with the same arguments read alike here; the
// index at the end of the test's name tells them apart.
void PrintTo(const TraceCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.arguments) << " LANG=" << c.locale;
}

// Runs the case's program with only LANG naming the locale, and without
// NO_COLOR, whatever the test's own environment holds.
Outcome runCase(const TraceCase& c) {
  // The order is env's own: first its options, then the assignments, then the command, and what
  // follows the command belongs to the command. LC_ALL outranks LC_CTYPE, and both outrank LANG,
  // so either one left in place could decide the character set in spite of the row's locale. The
  // program's path must hold no equals sign, or env would read it as one more assignment. The
  // result for the first calculator row begins -u LC_ALL and ends LANG=C, the path, -s, 2%3.
  std::vector<std::string> arguments = {
      "-u", "LC_ALL", "-u", "LC_CTYPE", "-u", "NO_COLOR", "LANG=" + c.locale, pathOf(c.program)};
  // Appended after the path, so that an option such as -s reaches the program under test and is
  // not read by env.
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  // env turns into the program it starts, so the exit status is the program's own. When the
  // program cannot be started, env ends with 126 or 127 and a message of its own; the tables
  // expect 0 or 1, so such a row fails on its status as well as on its output.
  return run("/usr/bin/env", arguments, c.input);
}

// Holds no state and no set-up; it ties the test below to TraceCase as its parameter. GoogleTest
// makes a fresh object for a row, so nothing carries over from one row to the next. Five tables
// are bound to it further down, so a change in its one test body changes what is asked of the
// calculator, the converter, the records and the faults at once.
class TraceTest : public testing::TestWithParam<TraceCase> {};

// The three checks are EXPECT and not ASSERT: a changed wording often touches the table and the
// message together, and the report then shows both differences in one run instead of stopping at
// the first.
TEST_P(TraceTest, WritesTheWholeTraceAndTheMessagesAsEver) {
  // A reference to the row that GoogleTest keeps for as long as the test runs, so the long
  // expected texts are not copied.
  const TraceCase& c = GetParam();
  // The program is started once, so output, messages and status compared below come from the same
  // run.
  Outcome outcome = runCase(c);
  // An exact comparison, in which one blank too many is a failure; for texts of several lines
  // GoogleTest adds a line-by-line difference to the report. Colour codes are part of the text:
  // the rows that ask for --color=always with a table expect them, and the row that asks for it
  // together with -j expects records free of them.
  EXPECT_EQ(outcome.out, c.out);
  // Compared even where the row expects nothing, so a warning the program lets slip on standard
  // error fails the row. It also keeps messages out of the wrong stream: a message printed on
  // standard output would fail this check and the one before it.
  EXPECT_EQ(outcome.err, c.err);
  // Checked apart from the messages, because a program can print the right error and still end
  // with 0, which a script calling it would take for success.
  EXPECT_EQ(outcome.exitStatus, c.status);
}

// The calculator's rows. Columns count from 1, and the end of a text stands one past its last
// byte: the end row of 2%3 is at column 4. An expression that passes the token check shows
// conversion and evaluation; one that fails it shows the check's table instead, with neither of
// the others. With 1+2~3*4, ~ lets + go first and then gives way to *, so the run computes 1 + 2 =
// 3, keeps the left 3 of 3 ~ 3, and ends with 3 * 4 = 12.
const TraceCase calculatorTraces[] = {
    // The basic edition's "%" is a power, and its row says so.
    {Program::basic,
     {"-s", "2%3"},
     "C",
     "",
     R"(argument 1: 2%3
conversion to postfix:
step  column  token  done    why                          stack  output
   1       1  2      output  a number goes to the output         2
   2       2  %      push %  the stack is empty           %      2
   3       3  3      output  a number goes to the output  %      2 3
   4       4  end    pop %   end of expression                   2 3 %
postfix form: 2 3 %
evaluation:
step  token  operation                                 stack
   1  2      push 2                                    2
   2  3      push 3                                    2 3
   3  %      2 % 3 = 8 (a power in the basic edition)  8
   4  end    the value left is the answer              8
value: 8
)",
     "",
     0},
    // Every byte the tokenizer drops has its row where it stood.
    {Program::full,
     {"-s", "1+x2."},
     "C",
     "",
     R"(argument 1: 1+x2.
conversion to postfix:
step  column  token  done    why                                 stack  output
   1       1  1      output  a number goes to the output                1
   2       2  +      push +  the stack is empty                  +      1
   3       3  x      drop    a byte that is no token is dropped  +      1
   4       4  2      output  a number goes to the output         +      1 2
   5       5  .      drop    a byte that is no token is dropped  +      1 2
   6       6  end    pop +   end of expression                          1 2 +
postfix form: 1 2 +
evaluation:
step  token  operation                     stack
   1  1      push 1                        1
   2  2      push 2                        1 2
   3  +      1 + 2 = 3                     3
   4  end    the value left is the answer  3
value: 3
)",
     "",
     0},
    // Every operator a token pops has its own clause; the first "^" that
    // pops a "^" says how "^" groups here, once a phase; a bracket that only
    // goes away is discarded.
    {Program::full,
     {"-s", "1+2*3-4", "((2))^2^2^2"},
     "C",
     "",
     R"(argument 1: 1+2*3-4
conversion to postfix:
step  column  token  done             why                                                                                     stack  output
   1       1  1      output           a number goes to the output                                                                    1
   2       2  +      push +           the stack is empty                                                                      +      1
   3       3  2      output           a number goes to the output                                                             +      1 2
   4       4  *      push *           * ranks above +                                                                         + *    1 2
   5       5  3      output           a number goes to the output                                                             + *    1 2 3
   6       6  -      pop * +, push -  pop *: - does not outrank *; pop +: - does not outrank +, equal, left to right; push -  -      1 2 3 * +
   7       7  4      output           a number goes to the output                                                             -      1 2 3 * + 4
   8       8  end    pop -            end of expression                                                                              1 2 3 * + 4 -
postfix form: 1 2 3 * + 4 -
evaluation:
step  token  operation                     stack
   1  1      push 1                        1
   2  2      push 2                        1 2
   3  3      push 3                        1 2 3
   4  *      2 * 3 = 6                     1 6
   5  +      1 + 6 = 7                     7
   6  4      push 4                        7 4
   7  -      7 - 4 = 3                     3
   8  end    the value left is the answer  3
value: 3

argument 2: ((2))^2^2^2
conversion to postfix:
step  column  token  done           why                                                                                                              stack  output
   1       1  (      push (         ( waits for )                                                                                                    (
   2       2  (      push (         ( waits for )                                                                                                    ( (
   3       3  2      output         a number goes to the output                                                                                      ( (    2
   4       4  )      discard (      ) closes its (                                                                                                   (      2
   5       5  )      discard (      ) closes its (                                                                                                          2
   6       6  ^      push ^         the stack is empty                                                                                               ^      2
   7       7  2      output         a number goes to the output                                                                                      ^      2 2
   8       8  ^      pop ^, push ^  pop ^: ^ does not outrank ^, equal, left to right (here ^ groups to the left, unlike in most textbooks); push ^  ^      2 2 ^
   9       9  2      output         a number goes to the output                                                                                      ^      2 2 ^ 2
  10      10  ^      pop ^, push ^  pop ^: ^ does not outrank ^, equal, left to right; push ^                                                        ^      2 2 ^ 2 ^
  11      11  2      output         a number goes to the output                                                                                      ^      2 2 ^ 2 ^ 2
  12      12  end    pop ^          end of expression                                                                                                       2 2 ^ 2 ^ 2 ^
postfix form: 2 2 ^ 2 ^ 2 ^
evaluation:
step  token  operation                     stack
   1  2      push 2                        2
   2  2      push 2                        2 2
   3  ^      2 ^ 2 = 4                     4
   4  2      push 2                        4 2
   5  ^      4 ^ 2 = 16                    16
   6  2      push 2                        16 2
   7  ^      16 ^ 2 = 256                  256
   8  end    the value left is the answer  256
value: 256
)",
     "",
     0},
    {Program::full,
     {"-s", "2+3*4"},
     "C",
     "",
     R"(argument 1: 2+3*4
conversion to postfix:
step  column  token  done     why                          stack  output
   1       1  2      output   a number goes to the output         2
   2       2  +      push +   the stack is empty           +      2
   3       3  3      output   a number goes to the output  +      2 3
   4       4  *      push *   * ranks above +              + *    2 3
   5       5  4      output   a number goes to the output  + *    2 3 4
   6       6  end    pop * +  end of expression                   2 3 4 * +
postfix form: 2 3 4 * +
evaluation:
step  token  operation                     stack
   1  2      push 2                        2
   2  3      push 3                        2 3
   3  4      push 4                        2 3 4
   4  *      3 * 4 = 12                    2 12
   5  +      2 + 12 = 14                   14
   6  end    the value left is the answer  14
value: 14
)",
     "",
     0},
    {Program::basic,
     {"-s", "2+3*4"},
     "C",
     "",
     R"(argument 1: 2+3*4
conversion to postfix:
step  column  token  done     why                          stack  output
   1       1  2      output   a number goes to the output         2
   2       2  +      push +   the stack is empty           +      2
   3       3  3      output   a number goes to the output  +      2 3
   4       4  *      push *   * ranks above +              + *    2 3
   5       5  4      output   a number goes to the output  + *    2 3 4
   6       6  end    pop * +  end of expression                   2 3 4 * +
postfix form: 2 3 4 * +
evaluation:
step  token  operation                     stack
   1  2      push 2                        2
   2  3      push 3                        2 3
   3  4      push 4                        2 3 4
   4  *      3 * 4 = 12                    2 12
   5  +      2 + 12 = 14                   14
   6  end    the value left is the answer  14
value: 14
)",
     "",
     0},
    {Program::full,
     {"-s", "1+2~3*4"},
     "C",
     "",
     R"(argument 1: 1+2~3*4
conversion to postfix:
step  column  token  done           why                                           stack  output
   1       1  1      output         a number goes to the output                          1
   2       2  +      push +         the stack is empty                            +      1
   3       3  2      output         a number goes to the output                   +      1 2
   4       4  ~      pop +, push ~  pop +: ~ ranks below every operator; push ~   ~      1 2 +
   5       5  3      output         a number goes to the output                   ~      1 2 + 3
   6       6  *      pop ~, push *  pop ~: ~ gives way to every operator; push *  *      1 2 + 3 ~
   7       7  4      output         a number goes to the output                   *      1 2 + 3 ~ 4
   8       8  end    pop *          end of expression                                    1 2 + 3 ~ 4 *
postfix form: 1 2 + 3 ~ 4 *
evaluation:
step  token  operation                         stack
   1  1      push 1                            1
   2  2      push 2                            1 2
   3  +      1 + 2 = 3                         3
   4  3      push 3                            3 3
   5  ~      3 ~ 3 = 3 (keeps the left value)  3
   6  4      push 4                            3 4
   7  *      3 * 4 = 12                        12
   8  end    the value left is the answer      12
value: 12
)",
     "",
     0},
    {Program::basic,
     {"-s", "1+2~3*4"},
     "C",
     "",
     R"(argument 1: 1+2~3*4
conversion to postfix:
step  column  token  done           why                                           stack  output
   1       1  1      output         a number goes to the output                          1
   2       2  +      push +         the stack is empty                            +      1
   3       3  2      output         a number goes to the output                   +      1 2
   4       4  ~      pop +, push ~  pop +: ~ ranks below every operator; push ~   ~      1 2 +
   5       5  3      output         a number goes to the output                   ~      1 2 + 3
   6       6  *      pop ~, push *  pop ~: ~ gives way to every operator; push *  *      1 2 + 3 ~
   7       7  4      output         a number goes to the output                   *      1 2 + 3 ~ 4
   8       8  end    pop *          end of expression                                    1 2 + 3 ~ 4 *
postfix form: 1 2 + 3 ~ 4 *
evaluation:
step  token  operation                         stack
   1  1      push 1                            1
   2  2      push 2                            1 2
   3  +      1 + 2 = 3                         3
   4  3      push 3                            3 3
   5  ~      3 ~ 3 = 3 (keeps the left value)  3
   6  4      push 4                            3 4
   7  *      3 * 4 = 12                        12
   8  end    the value left is the answer      12
value: 12
)",
     "",
     0},
    {Program::full,
     {"-s", "8-2-1"},
     "C",
     "",
     R"(argument 1: 8-2-1
conversion to postfix:
step  column  token  done           why                                                        stack  output
   1       1  8      output         a number goes to the output                                       8
   2       2  -      push -         the stack is empty                                         -      8
   3       3  2      output         a number goes to the output                                -      8 2
   4       4  -      pop -, push -  pop -: - does not outrank -, equal, left to right; push -  -      8 2 -
   5       5  1      output         a number goes to the output                                -      8 2 - 1
   6       6  end    pop -          end of expression                                                 8 2 - 1 -
postfix form: 8 2 - 1 -
evaluation:
step  token  operation                     stack
   1  8      push 8                        8
   2  2      push 2                        8 2
   3  -      8 - 2 = 6                     6
   4  1      push 1                        6 1
   5  -      6 - 1 = 5                     5
   6  end    the value left is the answer  5
value: 5
)",
     "",
     0},
    {Program::full,
     {"-s", "2^3^2"},
     "C",
     "",
     R"(argument 1: 2^3^2
conversion to postfix:
step  column  token  done           why                                                                                                              stack  output
   1       1  2      output         a number goes to the output                                                                                             2
   2       2  ^      push ^         the stack is empty                                                                                               ^      2
   3       3  3      output         a number goes to the output                                                                                      ^      2 3
   4       4  ^      pop ^, push ^  pop ^: ^ does not outrank ^, equal, left to right (here ^ groups to the left, unlike in most textbooks); push ^  ^      2 3 ^
   5       5  2      output         a number goes to the output                                                                                      ^      2 3 ^ 2
   6       6  end    pop ^          end of expression                                                                                                       2 3 ^ 2 ^
postfix form: 2 3 ^ 2 ^
evaluation:
step  token  operation                     stack
   1  2      push 2                        2
   2  3      push 3                        2 3
   3  ^      2 ^ 3 = 8                     8
   4  2      push 2                        8 2
   5  ^      8 ^ 2 = 64                    64
   6  end    the value left is the answer  64
value: 64
)",
     "",
     0},
    {Program::basic,
     {"-s", "2^3^2"},
     "C",
     "",
     R"(argument 1: 2^3^2
conversion to postfix:
step  column  token  done           why                                                               stack  output
   1       1  2      output         a number goes to the output                                              2
   2       2  ^      push ^         the stack is empty                                                ^      2
   3       3  3      output         a number goes to the output                                       ^      2 3
   4       4  ^      pop ^, push ^  pop ^: ^ ranks below every operator in the basic edition; push ^  ^      2 3 ^
   5       5  2      output         a number goes to the output                                       ^      2 3 ^ 2
   6       6  end    pop ^          end of expression                                                        2 3 ^ 2 ^
postfix form: 2 3 ^ 2 ^
evaluation:
step  token  operation                     stack
   1  2      push 2                        2
   2  3      push 3                        2 3
   3  ^      2 ^ 3 = 8                     8
   4  2      push 2                        8 2
   5  ^      8 ^ 2 = 64                    64
   6  end    the value left is the answer  64
value: 64
)",
     "",
     0},
    {Program::full,
     {"-s", "(7)"},
     "C",
     "",
     R"(argument 1: (7)
conversion to postfix:
step  column  token  done       why                          stack  output
   1       1  (      push (     ( waits for )                (
   2       2  7      output     a number goes to the output  (      7
   3       3  )      discard (  ) closes its (                      7
   4       4  end               end of expression                   7
postfix form: 7
evaluation:
step  token  operation                     stack
   1  7      push 7                        7
   2  end    the value left is the answer  7
value: 7
)",
     "",
     0},
    {Program::full,
     {"-s", "2+3^2"},
     "C",
     "",
     R"(argument 1: 2+3^2
conversion to postfix:
step  column  token  done     why                          stack  output
   1       1  2      output   a number goes to the output         2
   2       2  +      push +   the stack is empty           +      2
   3       3  3      output   a number goes to the output  +      2 3
   4       4  ^      push ^   ^ ranks above +              + ^    2 3
   5       5  2      output   a number goes to the output  + ^    2 3 2
   6       6  end    pop ^ +  end of expression                   2 3 2 ^ +
postfix form: 2 3 2 ^ +
evaluation:
step  token  operation                     stack
   1  2      push 2                        2
   2  3      push 3                        2 3
   3  2      push 2                        2 3 2
   4  ^      3 ^ 2 = 9                     2 9
   5  +      2 + 9 = 11                    11
   6  end    the value left is the answer  11
value: 11
)",
     "",
     0},
    {Program::basic,
     {"-s", "2+3^2"},
     "C",
     "",
     R"(argument 1: 2+3^2
conversion to postfix:
step  column  token  done           why                                                               stack  output
   1       1  2      output         a number goes to the output                                              2
   2       2  +      push +         the stack is empty                                                +      2
   3       3  3      output         a number goes to the output                                       +      2 3
   4       4  ^      pop +, push ^  pop +: ^ ranks below every operator in the basic edition; push ^  ^      2 3 +
   5       5  2      output         a number goes to the output                                       ^      2 3 + 2
   6       6  end    pop ^          end of expression                                                        2 3 + 2 ^
postfix form: 2 3 + 2 ^
evaluation:
step  token  operation                     stack
   1  2      push 2                        2
   2  3      push 3                        2 3
   3  +      2 + 3 = 5                     5
   4  2      push 2                        5 2
   5  ^      5 ^ 2 = 25                    25
   6  end    the value left is the answer  25
value: 25
)",
     "",
     0},
    {Program::full,
     {"-s", "2+*3", "1234567890", "7/(2-2)", "(1+2"},
     "C",
     "",
     R"(argument 1: 2+*3
token check:
step  column  token  expected  depth  why
   1       1  2      operand       0  an operand was due, and a number is one
   2       2  +      operator      0  an operator was due, and this is one
   3       3  *      operand       0  missing operand
2+*3
  ^ missing operand

argument 2: 1234567890
token check:
step  column  token  expected  depth  why
   1      10  0      operand       0  number too long
1234567890
         ^ number too long

argument 3: 7/(2-2)
conversion to postfix:
step  column  token  done              why                          stack  output
   1       1  7      output            a number goes to the output         7
   2       2  /      push /            the stack is empty           /      7
   3       3  (      push (            ( waits for )                / (    7
   4       4  2      output            a number goes to the output  / (    7 2
   5       5  -      push -            ( stays until )              / ( -  7 2
   6       6  2      output            a number goes to the output  / ( -  7 2 2
   7       7  )      pop -, discard (  ) closes its (               /      7 2 2 -
   8       8  end    pop /             end of expression                   7 2 2 - /
postfix form: 7 2 2 - /
evaluation:
step  token  operation                stack
   1  7      push 7                   7
   2  2      push 2                   7 2
   3  2      push 2                   7 2 2
   4  -      2 - 2 = 0                7 0
   5  /      7 / 0: division by zero  7 0
7/(2-2)
 ^ division by zero

argument 4: (1+2
token check:
step  column  token  expected  depth  why
   1       1  (      operand       0  an operand was due, and ( opens one
   2       2  1      operand       1  an operand was due, and a number is one
   3       3  +      operator      1  an operator was due, and this is one
   4       4  2      operand       1  an operand was due, and a number is one
   5       5  end    operator      1  unbalanced brackets
(1+2
    ^ unbalanced brackets
)",
     R"(reckoner: argument 1: 2+*3: missing operand
reckoner: argument 2: 1234567890: number too long
reckoner: argument 3: 7/(2-2): division by zero
reckoner: argument 4: (1+2: unbalanced brackets
)",
     1},
    {Program::full,
     {"-t", "2+3*4", "2^3^2"},
     "C",
     "",
     R"(+
|-- 2
`-- *
    |-- 3
    `-- 4
14

^
|-- ^
|   |-- 2
|   `-- 3
`-- 2
64
)",
     "",
     0},
    {Program::basic,
     {"-t", "-p", "2^3^2"},
     "C.UTF-8",
     "",
     R"(^
├── ^
│   ├── 2
│   └── 3
└── 2
2 3 ^ 2 ^ = 64
)",
     "",
     0},
    {Program::full,
     {"-s", "-t", "-f", "-"},
     "C.UTF-8",
     R"((1+2)*3
)",
     R"(-:1: (1+2)*3
conversion to postfix:
step  column  token  done              why                          stack  output
   1       1  (      push (            ( waits for )                (
   2       2  1      output            a number goes to the output  (      1
   3       3  +      push +            ( stays until )              ( +    1
   4       4  2      output            a number goes to the output  ( +    1 2
   5       5  )      pop +, discard (  ) closes its (                      1 2 +
   6       6  *      push *            the stack is empty           *      1 2 +
   7       7  3      output            a number goes to the output  *      1 2 + 3
   8       8  end    pop *             end of expression                   1 2 + 3 *
postfix form: 1 2 + 3 *
evaluation:
step  token  operation                     stack
   1  1      push 1                        1
   2  2      push 2                        1 2
   3  +      1 + 2 = 3                     3
   4  3      push 3                        3 3
   5  *      3 * 3 = 9                     9
   6  end    the value left is the answer  9
value: 9
tree:
*
├── +
│   ├── 1
│   └── 2
└── 3
)",
     "",
     0},
    {Program::full,
     {"--color=always", "-s", "2+3"},
     "C",
     "",
     R"xx(argument 1: 2+3)xx"
     "\n"
     R"xx(conversion to postfix:)xx"
     "\n"
     R"xx(step  column  token  done    why                          stack  output)xx"
     "\n"
     "   1       1  \x1b[7m2\x1b[0m      output  a number goes to the output         "
     "\x1b[1;34m2\x1b[0m"
     "\n"
     "   2       2  \x1b[7m+\x1b[0m      push +  the stack is empty           \x1b[1;34m+\x1b[0m   "
     "   2"
     "\n"
     "   3       3  \x1b[7m3\x1b[0m      output  a number goes to the output  +      2 "
     "\x1b[1;34m3\x1b[0m"
     "\n"
     "   4       4  \x1b[7mend\x1b[0m    pop \x1b[1;31m+\x1b[0m   end of expression                "
     "   2 3 \x1b[1;34m+\x1b[0m"
     "\n"
     R"xx(postfix form: 2 3 +)xx"
     "\n"
     R"xx(evaluation:)xx"
     "\n"
     R"xx(step  token  operation                     stack)xx"
     "\n"
     "   1  \x1b[7m2\x1b[0m      push 2                        \x1b[1;34m2\x1b[0m"
     "\n"
     "   2  \x1b[7m3\x1b[0m      push 3                        2 \x1b[1;34m3\x1b[0m"
     "\n"
     "   3  \x1b[7m+\x1b[0m      2 + 3 = 5                     \x1b[1;34m5\x1b[0m"
     "\n"
     "   4  \x1b[7mend\x1b[0m    the value left is the answer  5"
     "\n"
     R"xx(value: 5)xx"
     "\n",
     "",
     0},
};

// One record is one line of JSON, with its newline written outside the raw string. The delimiter
// xx is needed because a record can hold a closing bracket followed by a quote, as "(a+b)" does,
// which would end a plain raw string early. Columns count bytes: in café+1 the letters are
// dropped, é takes columns 4 and 5, and the + that lacks its operand is at 6. Text that is not
// valid UTF-8 is written as an object with "bytes" in place of a string. The input with byte ff is
// split before its 9, since a hex escape would swallow that digit.
const TraceCase recordTraces[] = {
    {Program::full,
     {"-j", "2+3*4", "7/0", "2+*3"},
     "C",
     "",
     R"xx({"v":1,"type":"end","program":"reckoner","expression":"2+3*4","line":1,"postfix":["2","3","4","*","+"],"value":14})xx"
     "\n"
     R"xx({"v":1,"type":"end","program":"reckoner","expression":"7/0","line":2,"postfix":["7","0","/"],"error":{"code":"division-by-zero","message":"division by zero","column":2}})xx"
     "\n"
     R"xx({"v":1,"type":"end","program":"reckoner","expression":"2+*3","line":3,"error":{"code":"missing-operand","message":"missing operand","column":3}})xx"
     "\n",
     R"(reckoner: argument 2: 7/0: division by zero
reckoner: argument 3: 2+*3: missing operand
)",
     1},
    {Program::basic,
     {"-j", "-t", "--color=always", "2+3*4"},
     "C.UTF-8",
     "",
     R"xx({"v":1,"type":"end","program":"reckoner","expression":"2+3*4","line":1,"postfix":["2","3","4","*","+"],"value":14,"tree":{"token":"+","left":{"token":"2"},"right":{"token":"*","left":{"token":"3"},"right":{"token":"4"}}}})xx"
     "\n",
     "",
     0},
    {Program::full,
     {"-j", "-s", "2+3"},
     "C",
     "",
     R"xx({"v":1,"type":"source","arguments":true})xx"
     "\n"
     R"xx({"v":1,"type":"begin","program":"reckoner","edition":"full","expression":"2+3","line":1)xx"
     R"xx(,"offset":0})xx"
     "\n"
     R"xx({"v":1,"type":"phase","phase":"conversion","text":"2+3","direction":"left-to-right"})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"conversion","step":1,"token":"2","column":1,"pushed":null,"popped":[],"stop":null,"written":["2"],"rule":"operand","why":"a number goes to the output","stack":[],"output":["2"]})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"conversion","step":2,"token":"+","column":2,"pushed":"+","popped":[],"stop":"stack-empty","written":[],"rule":"operator","why":"the stack is empty","stack":["+"],"output":["2"]})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"conversion","step":3,"token":"3","column":3,"pushed":null,"popped":[],"stop":null,"written":["3"],"rule":"operand","why":"a number goes to the output","stack":["+"],"output":["2","3"]})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"conversion","step":4,"token":null,"column":null,"pushed":null,"popped":[{"item":"+","rule":"end"}],"stop":null,"written":["+"],"rule":"end","why":"end of expression","stack":[],"output":["2","3","+"]})xx"
     "\n"
     R"xx({"v":1,"type":"phase","phase":"evaluation","text":"2 3 +","direction":"left-to-right"})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"evaluation","step":1,"token":"2","column":1,"pushed":"2","popped":[],"stop":null,"written":[],"rule":"operand","why":"a number goes onto the stack","stack":["2"],"output":[]})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"evaluation","step":2,"token":"3","column":3,"pushed":"3","popped":[],"stop":null,"written":[],"rule":"operand","why":"a number goes onto the stack","stack":["2","3"],"output":[]})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"evaluation","step":3,"token":"+","column":2,"pushed":"5","popped":[{"item":"3","rule":"apply"},{"item":"2","rule":"apply"}],"stop":null,"written":[],"rule":"apply","why":"an operator takes the two values on top","stack":["5"],"output":[],"left":2,"right":3,"result":5})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"evaluation","step":4,"token":null,"column":null,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"end","why":"end of expression","stack":["5"],"output":[]})xx"
     "\n"
     R"xx({"v":1,"type":"end","program":"reckoner","expression":"2+3","line":1,"postfix":["2","3","+"],"value":5})xx"
     "\n",
     "",
     0},
    {Program::full,
     {"-j", "-f", "-"},
     "C",
     "caf\xc3\xa9+1 9\xff"
     "9\n",
     R"xx({"v":1,"type":"end","program":"reckoner","expression":"café+1","line":1,"error":{"code":"missing-operand","message":"missing operand","column":6}})xx"
     "\n"
     R"xx({"v":1,"type":"end","program":"reckoner","expression":{"bytes":"Of85"},"line":1,"error":{"code":"missing-operator","message":"missing operator","column":3}})xx"
     "\n",
     R"(reckoner: -:1: caf??+1: missing operand
reckoner: -:1: 9?9: missing operator
)",
     1},
    {Program::transcriber,
     {"-m", "2", "-j", "a+b*c"},
     "C",
     "",
     R"xx({"v":1,"type":"end","program":"transcriber","expression":"a+b*c","line":1,"result":"abc*+"})xx"
     "\n",
     "",
     0},
    {Program::transcriber,
     {"-m", "3", "-j", "-s", "-t", "ab+"},
     "C",
     "",
     R"xx({"v":1,"type":"source","arguments":true})xx"
     "\n"
     R"xx({"v":1,"type":"begin","program":"transcriber","mode":"postfix-to-infix","expression":"ab+","line":1})xx"
     "\n"
     R"xx({"v":1,"type":"phase","phase":"rebuild","text":"ab+","direction":"left-to-right"})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"rebuild","step":1,"token":"a","column":1,"pushed":"a","popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand is a fragment of its own","stack":["a"],"output":[]})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"rebuild","step":2,"token":"b","column":2,"pushed":"b","popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand is a fragment of its own","stack":["a","b"],"output":[]})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"rebuild","step":3,"token":"+","column":3,"pushed":"(a+b)","popped":[{"item":"b","rule":"combine"},{"item":"a","rule":"combine"}],"stop":null,"written":[],"rule":"combine","why":"an operator takes the two fragments on top","stack":["(a+b)"],"output":[],"left_fragment":"a","right_fragment":"b"})xx"
     "\n"
     R"xx({"v":1,"type":"step","phase":"rebuild","step":4,"token":null,"column":null,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"end","why":"the fragment left is the infix","stack":["(a+b)"],"output":[]})xx"
     "\n"
     R"xx({"v":1,"type":"end","program":"transcriber","expression":"ab+","line":1,"result":"(a+b)","tree":{"token":"+","left":{"token":"a"},"right":{"token":"b"}}})xx"
     "\n",
     "",
     0},
    {Program::transcriber,
     {"-m", "2", "-j"},
     "C",
     "a+\xe9\n"
     "\"\\\n",
     R"xx({"v":1,"type":"end","program":"transcriber","expression":{"bytes":"YSvp"},"line":1,"error":{"code":"invalid-character","message":"invalid character","column":3}})xx"
     "\n"
     R"xx({"v":1,"type":"end","program":"transcriber","expression":"\"\\","line":2,"error":{"code":"invalid-character","message":"invalid character","column":1}})xx"
     "\n",
     TRANSCRIBER_NAME R"(: -:1: invalid character
)" TRANSCRIBER_NAME R"(: -:2: invalid character
)",
     1},
};

// The faults whole, each kind in each phase that finds it, with its record
// at the step where it is found, and as each format writes them.
const TraceCase faultTraces[] =
    {
        {Program::full,
         {"--format=markdown", "-s", "1+2)", "7/0"},
         "C",
         "",
         R"xx(## argument 1: 1+2))xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(**token check**)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(| step | column | token | expected | depth | why |)xx"
         "\n"
         R"xx(| ---: | ---: | --- | --- | ---: | --- |)xx"
         "\n"
         R"xx(| 1 | 1 | **1** | operand | 0 | an operand was due, and a number is one |)xx"
         "\n"
         R"xx(| 2 | 2 | **+** | operator | 0 | an operator was due, and this is one |)xx"
         "\n"
         R"xx(| 3 | 3 | **2** | operand | 0 | an operand was due, and a number is one |)xx"
         "\n"
         R"xx(| 4 | 4 | **)** | operator | 0 | **unbalanced brackets** |)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(unbalanced brackets at column 4 of 1+2))xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(## argument 2: 7/0)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(**conversion to postfix**)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(| step | column | token | done | why | stack | output |)xx"
         "\n"
         R"xx(| ---: | ---: | --- | --- | --- | --- | --- |)xx"
         "\n"
         R"xx(| 1 | 1 | **7** | output | a number goes to the output |  | **7** |)xx"
         "\n"
         R"xx(| 2 | 2 | **/** | push / | the stack is empty | **/** | 7 |)xx"
         "\n"
         R"xx(| 3 | 3 | **0** | output | a number goes to the output | / | 7 **0** |)xx"
         "\n"
         R"xx(| 4 | 4 | **end** | pop ~~/~~ | end of expression |  | 7 0 **/** |)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(postfix form: 7 0 /)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(**evaluation**)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(| step | token | operation | stack |)xx"
         "\n"
         R"xx(| ---: | --- | --- | --- |)xx"
         "\n"
         R"xx(| 1 | **7** | push 7 | **7** |)xx"
         "\n"
         R"xx(| 2 | **0** | push 0 | 7 **0** |)xx"
         "\n"
         R"xx(| 3 | **/** | **7 / 0: division by zero** | 7 0 |)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(division by zero at column 2 of 7/0)xx"
         "\n"
         R"xx()xx"
         "\n",
         R"xx(reckoner: argument 1: 1+2): unbalanced brackets)xx"
         "\n"
         R"xx(reckoner: argument 2: 7/0: division by zero)xx"
         "\n",
         1},
        {Program::transcriber,
         {"-m", "4", "--format=markdown", "-s", "+abc"},
         "C",
         "",
         R"xx(## argument 1: +abc, mode 4, prefix-to-infix)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(**rebuild, right to left: +abc**)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(| step | column | char | done | why | fragments |)xx"
         "\n"
         R"xx(| ---: | ---: | --- | --- | --- | --- |)xx"
         "\n"
         R"xx(| 1 | 4 | **c** | push c | an operand is a fragment of its own | **c** |)xx"
         "\n"
         R"xx(| 2 | 3 | **b** | push b | an operand is a fragment of its own | c **b** |)xx"
         "\n"
         R"xx(| 3 | 2 | **a** | push a | an operand is a fragment of its own | c b **a** |)xx"
         "\n"
         R"xx(| 4 | 1 | **+** | left a, right b: push (a+b) | an operator takes the two fragments on top: the top one, read last, is its left operand | c **(a+b)** |)xx"
         "\n"
         R"xx(| 5 | 0 | **end** | ~~stop~~ | **missing operator** | c (a+b) |)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(missing operator at column 5 of +abc)xx"
         "\n"
         R"xx()xx"
         "\n",
         TRANSCRIBER_NAME R"xx(: argument 1: missing operator)xx"
                          "\n",
         1},
        {Program::full,
         {"--format=latex", "-s", "2+*3", "7/0"},
         "C",
         "",
         R"xx(\subsection*{\texttt{argument 1: 2+*3}})xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(\noindent\textbf{\texttt{token check}}\par\smallskip)xx"
         "\n"
         R"xx(\noindent{\small\ttfamily\begin{tabular}{rrllrl})xx"
         "\n"
         R"xx(\toprule)xx"
         "\n"
         R"xx(step & column & token & expected & depth & why \\)xx"
         "\n"
         R"xx(\midrule)xx"
         "\n"
         R"xx(1 & 1 & \underline{2} & operand & 0 & an operand was due, and a number is one \\)xx"
         "\n"
         R"xx(2 & 2 & \underline{+} & operator & 0 & an operator was due, and this is one \\)xx"
         "\n"
         R"xx(3 & 3 & \underline{*} & operand & 0 & \textbf{missing operand} \\)xx"
         "\n"
         R"xx(\bottomrule)xx"
         "\n"
         R"xx(\end{tabular}}\par\medskip)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(\noindent\texttt{missing operand at column 3 of 2+*3}\par\medskip)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(\subsection*{\texttt{argument 2: 7/0}})xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(\noindent\textbf{\texttt{conversion to postfix}}\par\smallskip)xx"
         "\n"
         R"xx(\noindent{\small\ttfamily\begin{tabular}{rrlllll})xx"
         "\n"
         R"xx(\toprule)xx"
         "\n"
         R"xx(step & column & token & done & why & stack & output \\)xx"
         "\n"
         R"xx(\midrule)xx"
         "\n"
         R"xx(1 & 1 & \underline{7} & output & a number goes to the output &  & \textbf{7} \\)xx"
         "\n"
         R"xx(2 & 2 & \underline{/} & push / & the stack is empty & \textbf{/} & 7 \\)xx"
         "\n"
         R"xx(3 & 3 & \underline{0} & output & a number goes to the output & / & 7 \textbf{0} \\)xx"
         "\n"
         R"xx(4 & 4 & \underline{end} & pop \textsl{/} & end of expression &  & 7 0 \textbf{/} \\)xx"
         "\n"
         R"xx(\bottomrule)xx"
         "\n"
         R"xx(\end{tabular}}\par\medskip)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(\noindent\texttt{postfix form: 7 0 /}\par\medskip)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(\noindent\textbf{\texttt{evaluation}}\par\smallskip)xx"
         "\n"
         R"xx(\noindent{\small\ttfamily\begin{tabular}{rlll})xx"
         "\n"
         R"xx(\toprule)xx"
         "\n"
         R"xx(step & token & operation & stack \\)xx"
         "\n"
         R"xx(\midrule)xx"
         "\n"
         R"xx(1 & \underline{7} & push 7 & \textbf{7} \\)xx"
         "\n"
         R"xx(2 & \underline{0} & push 0 & 7 \textbf{0} \\)xx"
         "\n"
         R"xx(3 & \underline{/} & \textbf{7 / 0: division by zero} & 7 0 \\)xx"
         "\n"
         R"xx(\bottomrule)xx"
         "\n"
         R"xx(\end{tabular}}\par\medskip)xx"
         "\n"
         R"xx()xx"
         "\n"
         R"xx(\noindent\texttt{division by zero at column 2 of 7/0}\par\medskip)xx"
         "\n"
         R"xx()xx"
         "\n",
         R"xx(reckoner: argument 1: 2+*3: missing operand)xx"
         "\n"
         R"xx(reckoner: argument 2: 7/0: division by zero)xx"
         "\n",
         1},
        {Program::transcriber,
         {"-m", "1", "--format=html", "-s", "(a+b"},
         "C",
         "",
         R"xx(<!DOCTYPE html>)xx"
         "\n"
         R"xx(<html lang="en">)xx"
         "\n"
         R"xx(<head>)xx"
         "\n"
         R"xx(<meta charset="utf-8">)xx"
         "\n"
         R"xx(<title>trace</title>)xx"
         "\n"
         R"xx(<style>)xx"
         "\n"
         R"xx(body { font-family: sans-serif; margin: 2em; })xx"
         "\n"
         R"xx(table { border-collapse: collapse; margin: 0.5em 0 1em; })xx"
         "\n"
         R"xx(th, td { padding: 0.15em 0.6em; text-align: left; font-family: monospace; })xx"
         "\n"
         R"xx(th { border-bottom: 1px solid #444; })xx"
         "\n"
         R"xx(td.number, th.number { text-align: right; })xx"
         "\n"
         R"xx(.current { background: #222; color: #fff; })xx"
         "\n"
         R"xx(.added { color: #005a9c; font-weight: bold; text-decoration: underline; })xx"
         "\n"
         R"xx(.removed { color: #a94400; text-decoration: line-through; })xx"
         "\n"
         R"xx(svg text { font-family: monospace; font-size: 14px; })xx"
         "\n"
         R"xx(@media print { * { print-color-adjust: exact; -webkit-print-color-adjust: exact; } })xx"
         "\n"
         R"xx(</style>)xx"
         "\n"
         R"xx(</head>)xx"
         "\n"
         R"xx(<body>)xx"
         "\n"
         R"xx(<h2>argument 1: (a+b, mode 1, infix-to-prefix</h2>)xx"
         "\n"
         R"xx(<h3>scan of the text reversed, ) opening, ( closing, only a higher level popping: b+a(</h3>)xx"
         "\n"
         R"xx(<table>)xx"
         "\n"
         R"xx(<thead><tr><th class="number">step</th><th class="number">column</th><th>char</th><th>done</th><th>why</th><th>stack</th><th>output</th></tr></thead>)xx"
         "\n"
         R"xx(<tbody>)xx"
         "\n"
         R"xx(<tr><td class="number">1</td><td class="number">4</td><td><span class="current">b</span></td><td>output</td><td>operands go to the output</td><td></td><td><span class="added">b</span></td></tr>)xx"
         "\n"
         R"xx(<tr><td class="number">2</td><td class="number">3</td><td><span class="current">+</span></td><td>push +</td><td>the stack is empty</td><td><span class="added">+</span></td><td>b</td></tr>)xx"
         "\n"
         R"xx(<tr><td class="number">3</td><td class="number">2</td><td><span class="current">a</span></td><td>output</td><td>operands go to the output</td><td>+</td><td>b<span class="added">a</span></td></tr>)xx"
         "\n"
         R"xx(<tr><td class="number">4</td><td class="number">1</td><td><span class="current">(</span></td><td><span class="removed">stop</span></td><td><span class="added">unbalanced brackets</span></td><td>+</td><td>ba</td></tr>)xx"
         "\n"
         R"xx(</tbody>)xx"
         "\n"
         R"xx(</table>)xx"
         "\n"
         R"xx(<p>the reversed scan stops: a scan left to right finds the first fault</p>)xx"
         "\n"
         R"xx(<h3>scan, left to right: (a+b</h3>)xx"
         "\n"
         R"xx(<table>)xx"
         "\n"
         R"xx(<thead><tr><th class="number">step</th><th class="number">column</th><th>char</th><th>done</th><th>why</th><th>stack</th><th>output</th></tr></thead>)xx"
         "\n"
         R"xx(<tbody>)xx"
         "\n"
         R"xx(<tr><td class="number">1</td><td class="number">1</td><td><span class="current">(</span></td><td>push (</td><td>( waits for )</td><td><span class="added">(</span></td><td></td></tr>)xx"
         "\n"
         R"xx(<tr><td class="number">2</td><td class="number">2</td><td><span class="current">a</span></td><td>output</td><td>operands go to the output</td><td>(</td><td><span class="added">a</span></td></tr>)xx"
         "\n"
         R"xx(<tr><td class="number">3</td><td class="number">3</td><td><span class="current">+</span></td><td>push +</td><td>( stays until )</td><td>( <span class="added">+</span></td><td>a</td></tr>)xx"
         "\n"
         R"xx(<tr><td class="number">4</td><td class="number">4</td><td><span class="current">b</span></td><td>output</td><td>operands go to the output</td><td>( +</td><td>a<span class="added">b</span></td></tr>)xx"
         "\n"
         R"xx(<tr><td class="number">5</td><td class="number">5</td><td><span class="current">end</span></td><td><span class="removed">stop</span></td><td><span class="added">unbalanced brackets</span></td><td>( +</td><td>ab</td></tr>)xx"
         "\n"
         R"xx(</tbody>)xx"
         "\n"
         R"xx(</table>)xx"
         "\n"
         R"xx(<p>unbalanced brackets at column 5 of (a+b</p>)xx"
         "\n"
         R"xx(</body>)xx"
         "\n"
         R"xx(</html>)xx"
         "\n",
         TRANSCRIBER_NAME R"xx(: argument 1: unbalanced brackets)xx"
                          "\n",
         1},
        {Program::full,
         {"-s", "-j", "1+2)", "2+*3"},
         "C",
         "",
         R"xx({"v":1,"type":"source","arguments":true})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"reckoner","edition":"full","expression":"1+2)","line":1)xx"
         R"xx(,"offset":0})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"check","text":"1+2)","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":1,"token":"1","column":1,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand was due, and a number is one","stack":[],"output":[],"expected":"operand","depth":0})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":2,"token":"+","column":2,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"operator","why":"an operator was due, and this is one","stack":[],"output":[],"expected":"operator","depth":0})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":3,"token":"2","column":3,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand was due, and a number is one","stack":[],"output":[],"expected":"operand","depth":0})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":4,"token":")","column":4,"pushed":null,"popped":[],"stop":null,"written":[],"rule":null,"why":"unbalanced brackets","stack":[],"output":[],"expected":"operator","depth":0,"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"check","step":4,"column":4,"code":"unbalanced-brackets","message":"unbalanced brackets"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"reckoner","expression":"1+2)","line":1,"error":{"code":"unbalanced-brackets","message":"unbalanced brackets","column":4}})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"reckoner","edition":"full","expression":"2+*3","line":2)xx"
         R"xx(,"offset":0})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"check","text":"2+*3","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":1,"token":"2","column":1,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand was due, and a number is one","stack":[],"output":[],"expected":"operand","depth":0})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":2,"token":"+","column":2,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"operator","why":"an operator was due, and this is one","stack":[],"output":[],"expected":"operator","depth":0})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":3,"token":"*","column":3,"pushed":null,"popped":[],"stop":null,"written":[],"rule":null,"why":"missing operand","stack":[],"output":[],"expected":"operand","depth":0,"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"check","step":3,"column":3,"code":"missing-operand","message":"missing operand"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"reckoner","expression":"2+*3","line":2,"error":{"code":"missing-operand","message":"missing operand","column":3}})xx"
         "\n",
         R"xx(reckoner: argument 1: 1+2): unbalanced brackets)xx"
         "\n"
         R"xx(reckoner: argument 2: 2+*3: missing operand)xx"
         "\n",
         1},
        {Program::full,
         {"-s", "-j", "12345678901", "(1+2"},
         "C",
         "",
         R"xx({"v":1,"type":"source","arguments":true})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"reckoner","edition":"full","expression":"12345678901","line":1)xx"
         R"xx(,"offset":0})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"check","text":"12345678901","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":1,"token":"0","column":10,"pushed":null,"popped":[],"stop":null,"written":[],"rule":null,"why":"number too long","stack":[],"output":[],"expected":"operand","depth":0,"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"check","step":1,"column":10,"code":"number-too-long","message":"number too long"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"reckoner","expression":"12345678901","line":1,"error":{"code":"number-too-long","message":"number too long","column":10}})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"reckoner","edition":"full","expression":"(1+2","line":2)xx"
         R"xx(,"offset":0})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"check","text":"(1+2","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":1,"token":"(","column":1,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"opening-bracket","why":"an operand was due, and ( opens one","stack":[],"output":[],"expected":"operand","depth":0})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":2,"token":"1","column":2,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand was due, and a number is one","stack":[],"output":[],"expected":"operand","depth":1})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":3,"token":"+","column":3,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"operator","why":"an operator was due, and this is one","stack":[],"output":[],"expected":"operator","depth":1})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":4,"token":"2","column":4,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand was due, and a number is one","stack":[],"output":[],"expected":"operand","depth":1})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"check","step":5,"token":null,"column":null,"pushed":null,"popped":[],"stop":null,"written":[],"rule":null,"why":"unbalanced brackets","stack":[],"output":[],"expected":"operator","depth":1,"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"check","step":5,"column":5,"code":"unbalanced-brackets","message":"unbalanced brackets"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"reckoner","expression":"(1+2","line":2,"error":{"code":"unbalanced-brackets","message":"unbalanced brackets","column":5}})xx"
         "\n",
         R"xx(reckoner: argument 1: 12345678901: number too long)xx"
         "\n"
         R"xx(reckoner: argument 2: (1+2: unbalanced brackets)xx"
         "\n",
         1},
        {Program::full,
         {"-s", "-j", "7/0"},
         "C",
         "",
         R"xx({"v":1,"type":"source","arguments":true})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"reckoner","edition":"full","expression":"7/0","line":1)xx"
         R"xx(,"offset":0})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"conversion","text":"7/0","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":1,"token":"7","column":1,"pushed":null,"popped":[],"stop":null,"written":["7"],"rule":"operand","why":"a number goes to the output","stack":[],"output":["7"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":2,"token":"/","column":2,"pushed":"/","popped":[],"stop":"stack-empty","written":[],"rule":"operator","why":"the stack is empty","stack":["/"],"output":["7"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":3,"token":"0","column":3,"pushed":null,"popped":[],"stop":null,"written":["0"],"rule":"operand","why":"a number goes to the output","stack":["/"],"output":["7","0"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":4,"token":null,"column":null,"pushed":null,"popped":[{"item":"/","rule":"end"}],"stop":null,"written":["/"],"rule":"end","why":"end of expression","stack":[],"output":["7","0","/"]})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"evaluation","text":"7 0 /","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"evaluation","step":1,"token":"7","column":1,"pushed":"7","popped":[],"stop":null,"written":[],"rule":"operand","why":"a number goes onto the stack","stack":["7"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"evaluation","step":2,"token":"0","column":3,"pushed":"0","popped":[],"stop":null,"written":[],"rule":"operand","why":"a number goes onto the stack","stack":["7","0"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"evaluation","step":3,"token":"/","column":2,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"apply","why":"division by zero","stack":["7","0"],"output":[],"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"evaluation","step":3,"column":2,"code":"division-by-zero","message":"division by zero"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"reckoner","expression":"7/0","line":1,"postfix":["7","0","/"],"error":{"code":"division-by-zero","message":"division by zero","column":2}})xx"
         "\n",
         R"xx(reckoner: argument 1: 7/0: division by zero)xx"
         "\n",
         1},
        {Program::basic,
         {"-s", "-j", "0%(0-1)"},
         "C",
         "",
         R"xx({"v":1,"type":"source","arguments":true})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"reckoner","edition":"basic","expression":"0%(0-1)","line":1)xx"
         R"xx(,"offset":0})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"conversion","text":"0%(0-1)","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":1,"token":"0","column":1,"pushed":null,"popped":[],"stop":null,"written":["0"],"rule":"operand","why":"a number goes to the output","stack":[],"output":["0"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":2,"token":"%","column":2,"pushed":"%","popped":[],"stop":"stack-empty","written":[],"rule":"operator","why":"the stack is empty","stack":["%"],"output":["0"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":3,"token":"(","column":3,"pushed":"(","popped":[],"stop":null,"written":[],"rule":"opening-bracket","why":"( waits for )","stack":["%","("],"output":["0"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":4,"token":"0","column":4,"pushed":null,"popped":[],"stop":null,"written":["0"],"rule":"operand","why":"a number goes to the output","stack":["%","("],"output":["0","0"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":5,"token":"-","column":5,"pushed":"-","popped":[],"stop":"opening-bracket","written":[],"rule":"operator","why":"( stays until )","stack":["%","(","-"],"output":["0","0"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":6,"token":"1","column":6,"pushed":null,"popped":[],"stop":null,"written":["1"],"rule":"operand","why":"a number goes to the output","stack":["%","(","-"],"output":["0","0","1"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":7,"token":")","column":7,"pushed":null,"popped":[{"item":"-","rule":"closing-bracket"}],"stop":null,"dropped":"(","written":["-"],"rule":"closing-bracket","why":") closes its (","stack":["%"],"output":["0","0","1","-"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"conversion","step":8,"token":null,"column":null,"pushed":null,"popped":[{"item":"%","rule":"end"}],"stop":null,"written":["%"],"rule":"end","why":"end of expression","stack":[],"output":["0","0","1","-","%"]})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"evaluation","text":"0 0 1 - %","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"evaluation","step":1,"token":"0","column":1,"pushed":"0","popped":[],"stop":null,"written":[],"rule":"operand","why":"a number goes onto the stack","stack":["0"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"evaluation","step":2,"token":"0","column":4,"pushed":"0","popped":[],"stop":null,"written":[],"rule":"operand","why":"a number goes onto the stack","stack":["0","0"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"evaluation","step":3,"token":"1","column":6,"pushed":"1","popped":[],"stop":null,"written":[],"rule":"operand","why":"a number goes onto the stack","stack":["0","0","1"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"evaluation","step":4,"token":"-","column":5,"pushed":"-1","popped":[{"item":"1","rule":"apply"},{"item":"0","rule":"apply"}],"stop":null,"written":[],"rule":"apply","why":"an operator takes the two values on top","stack":["0","-1"],"output":[],"left":0,"right":1,"result":-1})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"evaluation","step":5,"token":"%","column":2,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"apply","why":"0 to a negative power, a division by zero","stack":["0","-1"],"output":[],"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"evaluation","step":5,"column":2,"code":"division-by-zero","message":"division by zero"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"reckoner","expression":"0%(0-1)","line":1,"postfix":["0","0","1","-","%"],"error":{"code":"division-by-zero","message":"division by zero","column":2}})xx"
         "\n",
         R"xx(reckoner-basic: argument 1: 0%(0-1): division by zero)xx"
         "\n",
         1},
        {Program::transcriber,
         {"-m", "2", "-s", "-j", "a+*b"},
         "C",
         "",
         R"xx({"v":1,"type":"source","arguments":true})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"transcriber","mode":"infix-to-postfix","expression":"a+*b","line":1})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"scan","text":"a+*b","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":1,"token":"a","column":1,"pushed":null,"popped":[],"stop":null,"written":["a"],"rule":"operand","why":"operands go to the output","stack":[],"output":["a"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":2,"token":"+","column":2,"pushed":"+","popped":[],"stop":"stack-empty","written":[],"rule":"operator","why":"the stack is empty","stack":["+"],"output":["a"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":3,"token":"*","column":3,"pushed":null,"popped":[],"stop":null,"written":[],"rule":null,"why":"missing operand","stack":["+"],"output":["a"],"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"scan","step":3,"column":3,"code":"missing-operand","message":"missing operand"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"transcriber","expression":"a+*b","line":1,"error":{"code":"missing-operand","message":"missing operand","column":3}})xx"
         "\n",
         TRANSCRIBER_NAME R"xx(: argument 1: missing operand)xx"
                          "\n",
         1},
        {Program::transcriber,
         {"-m", "1", "-s", "-j", "(a+b"},
         "C",
         "",
         R"xx({"v":1,"type":"source","arguments":true})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"transcriber","mode":"infix-to-prefix","expression":"(a+b","line":1})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"mirrored-scan","text":"b+a(","direction":"right-to-left"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-scan","step":1,"token":"b","column":4,"phase_column":1,"pushed":null,"popped":[],"stop":null,"written":["b"],"rule":"operand","why":"operands go to the output","stack":[],"output":["b"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-scan","step":2,"token":"+","column":3,"phase_column":2,"pushed":"+","popped":[],"stop":"stack-empty","written":[],"rule":"operator","why":"the stack is empty","stack":["+"],"output":["b"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-scan","step":3,"token":"a","column":2,"phase_column":3,"pushed":null,"popped":[],"stop":null,"written":["a"],"rule":"operand","why":"operands go to the output","stack":["+"],"output":["b","a"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-scan","step":4,"token":"(","column":1,"phase_column":4,"pushed":null,"popped":[],"stop":null,"written":[],"rule":null,"why":"unbalanced brackets","stack":["+"],"output":["b","a"],"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"mirrored-scan","step":4,"column":1,"phase_column":4,"code":"unbalanced-brackets","message":"unbalanced brackets"})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"scan","text":"(a+b","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":1,"token":"(","column":1,"pushed":"(","popped":[],"stop":null,"written":[],"rule":"opening-bracket","why":"( waits for )","stack":["("],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":2,"token":"a","column":2,"pushed":null,"popped":[],"stop":null,"written":["a"],"rule":"operand","why":"operands go to the output","stack":["("],"output":["a"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":3,"token":"+","column":3,"pushed":"+","popped":[],"stop":"opening-bracket","written":[],"rule":"operator","why":"( stays until )","stack":["(","+"],"output":["a"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":4,"token":"b","column":4,"pushed":null,"popped":[],"stop":null,"written":["b"],"rule":"operand","why":"operands go to the output","stack":["(","+"],"output":["a","b"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":5,"token":null,"column":5,"pushed":null,"popped":[],"stop":null,"written":[],"rule":null,"why":"unbalanced brackets","stack":["(","+"],"output":["a","b"],"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"scan","step":5,"column":5,"code":"unbalanced-brackets","message":"unbalanced brackets"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"transcriber","expression":"(a+b","line":1,"error":{"code":"unbalanced-brackets","message":"unbalanced brackets","column":5}})xx"
         "\n",
         TRANSCRIBER_NAME R"xx(: argument 1: unbalanced brackets)xx"
                          "\n",
         1},
        {Program::transcriber,
         {"-m", "3", "-s", "-j", "ab+c"},
         "C",
         "",
         R"xx({"v":1,"type":"source","arguments":true})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"transcriber","mode":"postfix-to-infix","expression":"ab+c","line":1})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"rebuild","text":"ab+c","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"rebuild","step":1,"token":"a","column":1,"pushed":"a","popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand is a fragment of its own","stack":["a"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"rebuild","step":2,"token":"b","column":2,"pushed":"b","popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand is a fragment of its own","stack":["a","b"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"rebuild","step":3,"token":"+","column":3,"pushed":"(a+b)","popped":[{"item":"b","rule":"combine"},{"item":"a","rule":"combine"}],"stop":null,"written":[],"rule":"combine","why":"an operator takes the two fragments on top","stack":["(a+b)"],"output":[],"left_fragment":"a","right_fragment":"b"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"rebuild","step":4,"token":"c","column":4,"pushed":"c","popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand is a fragment of its own","stack":["(a+b)","c"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"rebuild","step":5,"token":null,"column":5,"pushed":null,"popped":[],"stop":null,"written":[],"rule":null,"why":"missing operator","stack":["(a+b)","c"],"output":[],"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"rebuild","step":5,"column":5,"code":"missing-operator","message":"missing operator"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"transcriber","expression":"ab+c","line":1,"error":{"code":"missing-operator","message":"missing operator","column":5}})xx"
         "\n",
         TRANSCRIBER_NAME R"xx(: argument 1: missing operator)xx"
                          "\n",
         1},
        {Program::transcriber,
         {"-m", "4", "-s", "-j", "+abc"},
         "C",
         "",
         R"xx({"v":1,"type":"source","arguments":true})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"transcriber","mode":"prefix-to-infix","expression":"+abc","line":1})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"mirrored-rebuild","text":"cba+","direction":"right-to-left"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-rebuild","step":1,"token":"c","column":4,"phase_column":1,"pushed":"c","popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand is a fragment of its own","stack":["c"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-rebuild","step":2,"token":"b","column":3,"phase_column":2,"pushed":"b","popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand is a fragment of its own","stack":["c","b"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-rebuild","step":3,"token":"a","column":2,"phase_column":3,"pushed":"a","popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand is a fragment of its own","stack":["c","b","a"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-rebuild","step":4,"token":"+","column":1,"phase_column":4,"pushed":"(a+b)","popped":[{"item":"a","rule":"combine"},{"item":"b","rule":"combine"}],"stop":null,"written":[],"rule":"combine","why":"an operator takes the two fragments on top","stack":["c","(a+b)"],"output":[],"left_fragment":"a","right_fragment":"b"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-rebuild","step":5,"token":null,"column":5,"phase_column":5,"pushed":null,"popped":[],"stop":null,"written":[],"rule":null,"why":"missing operator","stack":["c","(a+b)"],"output":[],"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"mirrored-rebuild","step":5,"column":5,"phase_column":5,"code":"missing-operator","message":"missing operator"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"transcriber","expression":"+abc","line":1,"error":{"code":"missing-operator","message":"missing operator","column":5}})xx"
         "\n",
         TRANSCRIBER_NAME R"xx(: argument 1: missing operator)xx"
                          "\n",
         1},
        {Program::transcriber,
         {"-m", "5", "-s", "-j", "&ab"},
         "C",
         "",
         R"xx({"v":1,"type":"source","arguments":true})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"transcriber","mode":"prefix-to-postfix","expression":"&ab","line":1})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"mirrored-rebuild","text":"ba&","direction":"right-to-left"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-rebuild","step":1,"token":"b","column":3,"phase_column":1,"pushed":"b","popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand is a fragment of its own","stack":["b"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-rebuild","step":2,"token":"a","column":2,"phase_column":2,"pushed":"a","popped":[],"stop":null,"written":[],"rule":"operand","why":"an operand is a fragment of its own","stack":["b","a"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-rebuild","step":3,"token":"&","column":1,"phase_column":3,"pushed":"(a&b)","popped":[{"item":"a","rule":"combine"},{"item":"b","rule":"combine"}],"stop":null,"written":[],"rule":"combine","why":"an operator takes the two fragments on top","stack":["(a&b)"],"output":[],"left_fragment":"a","right_fragment":"b"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"mirrored-rebuild","step":4,"token":null,"column":null,"phase_column":4,"pushed":null,"popped":[],"stop":null,"written":[],"rule":"end","why":"the fragment left is the infix","stack":["(a&b)"],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"phase","phase":"scan","text":"(a&b)","direction":"left-to-right"})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":1,"token":"(","column":null,"phase_column":1,"pushed":"(","popped":[],"stop":null,"written":[],"rule":"opening-bracket","why":"( waits for )","stack":["("],"output":[]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":2,"token":"a","column":2,"phase_column":2,"pushed":null,"popped":[],"stop":null,"written":["a"],"rule":"operand","why":"operands go to the output","stack":["("],"output":["a"]})xx"
         "\n"
         R"xx({"v":1,"type":"step","phase":"scan","step":3,"token":"&","column":1,"phase_column":3,"pushed":null,"popped":[],"stop":null,"written":[],"rule":null,"why":"invalid character","stack":["("],"output":["a"],"fault":true})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"scan","step":3,"column":1,"phase_column":3,"code":"invalid-character","message":"invalid character"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"transcriber","expression":"&ab","line":1,"error":{"code":"invalid-character","message":"invalid character","column":1}})xx"
         "\n",
         TRANSCRIBER_NAME R"xx(: argument 1: invalid character)xx"
                          "\n",
         1},
        {Program::transcriber,
         {"-m", "2", "-s", "-j", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
         "C",
         "",
         R"xx({"v":1,"type":"source","arguments":true})xx"
         "\n"
         R"xx({"v":1,"type":"begin","program":"transcriber","mode":"infix-to-postfix","expression":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","line":1})xx"
         "\n"
         R"xx({"v":1,"type":"fault","phase":"reading","step":0,"column":50,"code":"expression-too-long","message":"expression too long"})xx"
         "\n"
         R"xx({"v":1,"type":"end","program":"transcriber","expression":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","line":1,"error":{"code":"expression-too-long","message":"expression too long","column":50}})xx"
         "\n",
         TRANSCRIBER_NAME R"xx(: argument 1: expression too long)xx"
                          "\n",
         1},  // The fault first in reading order, whichever stage finds it:
        // the unmatched ")" before the number too long.
        {Program::full,
         {"-j", "--", "1+2)+1234567890"},
         "C",
         "",
         R"xx({"v":1,"type":"end","program":"reckoner","expression":"1+2)+1234567890","line":1,"error":{"code":"unbalanced-brackets","message":"unbalanced brackets","column":4}})xx"
         "\n",
         "reckoner: argument 1: 1+2)+1234567890: unbalanced brackets\n",
         1},
};

// Each fault in the text table, in each phase and mode that finds it.
const TraceCase faultTables[] = {
    // The token check's table, where it finds a fault: an unmatched ")", an
    // operator at the end, an operator missing before "(".
    {Program::full,
     {"-s", "1+2)", "1+", "2(3"},
     "C",
     "",
     R"(argument 1: 1+2)
token check:
step  column  token  expected  depth  why
   1       1  1      operand       0  an operand was due, and a number is one
   2       2  +      operator      0  an operator was due, and this is one
   3       3  2      operand       0  an operand was due, and a number is one
   4       4  )      operator      0  unbalanced brackets
1+2)
   ^ unbalanced brackets

argument 2: 1+
token check:
step  column  token  expected  depth  why
   1       1  1      operand       0  an operand was due, and a number is one
   2       2  +      operator      0  an operator was due, and this is one
   3       3  end    operand       0  missing operand
1+
  ^ missing operand

argument 3: 2(3
token check:
step  column  token  expected  depth  why
   1       1  2      operand       0  an operand was due, and a number is one
   2       2  (      operator      0  missing operator
2(3
 ^ missing operator
)",
     R"(reckoner: argument 1: 1+2): unbalanced brackets
reckoner: argument 2: 1+: missing operand
reckoner: argument 3: 2(3: missing operator
)",
     1},
    // The operator the evaluation cannot apply has its row, with its two
    // values: a power of 0 that divides by zero says so.
    {Program::full,
     {"-s", "0^(0-1)"},
     "C",
     "",
     R"(argument 1: 0^(0-1)
conversion to postfix:
step  column  token  done              why                          stack  output
   1       1  0      output            a number goes to the output         0
   2       2  ^      push ^            the stack is empty           ^      0
   3       3  (      push (            ( waits for )                ^ (    0
   4       4  0      output            a number goes to the output  ^ (    0 0
   5       5  -      push -            ( stays until )              ^ ( -  0 0
   6       6  1      output            a number goes to the output  ^ ( -  0 0 1
   7       7  )      pop -, discard (  ) closes its (               ^      0 0 1 -
   8       8  end    pop ^             end of expression                   0 0 1 - ^
postfix form: 0 0 1 - ^
evaluation:
step  token  operation                                          stack
   1  0      push 0                                             0
   2  0      push 0                                             0 0
   3  1      push 1                                             0 0 1
   4  -      0 - 1 = -1                                         0 -1
   5  ^      0 ^ -1: 0 to a negative power, a division by zero  0 -1
0^(0-1)
 ^ division by zero
)",
     R"(reckoner: argument 1: 0^(0-1): division by zero
)",
     1},
    // The scan of the text reversed stops at its fault, a line says what
    // follows, and the scan left to right finds the fault reported.
    {Program::transcriber,
     {"-m", "1", "-s", "(a+b", "a+*b"},
     "C",
     "",
     R"(argument 1: (a+b
mode 1, infix-to-prefix
scan of the text reversed, ) opening, ( closing, only a higher level popping: b+a(
step  column  char  done    why                        stack  output
   1       4  b     output  operands go to the output         b
   2       3  +     push +  the stack is empty         +      b
   3       2  a     output  operands go to the output  +      ba
   4       1  (     stop    unbalanced brackets        +      ba
the reversed scan stops: a scan left to right finds the first fault
scan, left to right: (a+b
step  column  char  done    why                        stack  output
   1       1  (     push (  ( waits for )              (
   2       2  a     output  operands go to the output  (      a
   3       3  +     push +  ( stays until )            ( +    a
   4       4  b     output  operands go to the output  ( +    ab
   5       5  end   stop    unbalanced brackets        ( +    ab
(a+b
    ^ unbalanced brackets

argument 2: a+*b
mode 1, infix-to-prefix
scan of the text reversed, ) opening, ( closing, only a higher level popping: b*+a
step  column  char  done    why                        stack  output
   1       4  b     output  operands go to the output         b
   2       3  *     push *  the stack is empty         *      b
   3       2  +     stop    missing operand            *      b
the reversed scan stops: a scan left to right finds the first fault
scan, left to right: a+*b
step  column  char  done    why                        stack  output
   1       1  a     output  operands go to the output         a
   2       2  +     push +  the stack is empty         +      a
   3       3  *     stop    missing operand            +      a
a+*b
  ^ missing operand
)",
     TRANSCRIBER_NAME R"(: argument 1: unbalanced brackets
)" TRANSCRIBER_NAME R"(: argument 2: missing operand
)",
     1},
    // A rebuild that succeeds keeps its line; the scan after it stops where
    // it finds its fault, in mode 5 and, reversed then forward, in mode 6.
    {Program::transcriber,
     {"-m", "5", "-s", "&ab"},
     "C",
     "",
     R"xx(argument 1: &ab)xx"
     "\n"
     R"xx(mode 5, prefix-to-postfix)xx"
     "\n"
     R"xx(rebuild, right to left: &ab)xx"
     "\n"
     R"xx(step  column  char  done                         why                                                                                      fragments)xx"
     "\n"
     R"xx(   1       3  b     push b                       an operand is a fragment of its own                                                      b)xx"
     "\n"
     R"xx(   2       2  a     push a                       an operand is a fragment of its own                                                      b a)xx"
     "\n"
     R"xx(   3       1  &     left a, right b: push (a&b)  an operator takes the two fragments on top: the top one, read last, is its left operand  (a&b))xx"
     "\n"
     R"xx(   4       0  end                                the fragment left is the infix                                                           (a&b))xx"
     "\n"
     R"xx(scan, left to right: (a&b))xx"
     "\n"
     R"xx(step  column  char  done    why                        stack  output)xx"
     "\n"
     R"xx(   1       1  (     push (  ( waits for )              ()xx"
     "\n"
     R"xx(   2       2  a     output  operands go to the output  (      a)xx"
     "\n"
     R"xx(   3       3  &     stop    invalid character          (      a)xx"
     "\n"
     R"xx((a&b))xx"
     "\n"
     R"xx(  ^ invalid character)xx"
     "\n",
     TRANSCRIBER_NAME R"(: argument 1: invalid character
)",
     1},
    {Program::transcriber,
     {"-m", "6", "-s", "ab&"},
     "C",
     "",
     R"xx(argument 1: ab&)xx"
     "\n"
     R"xx(mode 6, postfix-to-prefix)xx"
     "\n"
     R"xx(rebuild, left to right: ab&)xx"
     "\n"
     R"xx(step  column  char  done                         why                                                                                     fragments)xx"
     "\n"
     R"xx(   1       1  a     push a                       an operand is a fragment of its own                                                     a)xx"
     "\n"
     R"xx(   2       2  b     push b                       an operand is a fragment of its own                                                     a b)xx"
     "\n"
     R"xx(   3       3  &     left a, right b: push (a&b)  an operator takes the two fragments on top: the lower, read first, is its left operand  (a&b))xx"
     "\n"
     R"xx(   4       4  end                                the fragment left is the infix                                                          (a&b))xx"
     "\n"
     R"xx(scan of the text reversed, ) opening, ( closing, only a higher level popping: )b&a()xx"
     "\n"
     R"xx(step  column  char  done    why                        stack  output)xx"
     "\n"
     R"xx(   1       5  )     push )  ) waits for (              ))xx"
     "\n"
     R"xx(   2       4  b     output  operands go to the output  )      b)xx"
     "\n"
     R"xx(   3       3  &     stop    invalid character          )      b)xx"
     "\n"
     R"xx(the reversed scan stops: a scan left to right finds the first fault)xx"
     "\n"
     R"xx(scan, left to right: (a&b))xx"
     "\n"
     R"xx(step  column  char  done    why                        stack  output)xx"
     "\n"
     R"xx(   1       1  (     push (  ( waits for )              ()xx"
     "\n"
     R"xx(   2       2  a     output  operands go to the output  (      a)xx"
     "\n"
     R"xx(   3       3  &     stop    invalid character          (      a)xx"
     "\n"
     R"xx((a&b))xx"
     "\n"
     R"xx(  ^ invalid character)xx"
     "\n",
     TRANSCRIBER_NAME R"(: argument 1: invalid character
)",
     1},
    // A rebuild that would pass the limit stops at the operator that would
    // pass it, and says that the limit is the rebuilt infix's.
    {
        Program::transcriber,
        {"-m", "3", "-s", "ab+c+d+e+f+g+h+i+j+k+l+m+n+"},
        "C",
        "",
        R"xx(argument 1: ab+c+d+e+f+g+h+i+j+k+l+m+n+)xx"
        "\n"
        R"xx(mode 3, postfix-to-infix)xx"
        "\n"
        R"xx(rebuild, left to right: ab+c+d+e+f+g+h+i+j+k+l+m+n+)xx"
        "\n"
        R"xx(step  column  char  done                                                                                                                 why                                                                                     fragments)xx"
        "\n"
        R"xx(   1       1  a     push a                                                                                                               an operand is a fragment of its own                                                     a)xx"
        "\n"
        R"xx(   2       2  b     push b                                                                                                               an operand is a fragment of its own                                                     a b)xx"
        "\n"
        R"xx(   3       3  +     left a, right b: push (a+b)                                                                                          an operator takes the two fragments on top: the lower, read first, is its left operand  (a+b))xx"
        "\n"
        R"xx(   4       4  c     push c                                                                                                               an operand is a fragment of its own                                                     (a+b) c)xx"
        "\n"
        R"xx(   5       5  +     left (a+b), right c: push ((a+b)+c)                                                                                  an operator takes the two fragments on top: the lower, read first, is its left operand  ((a+b)+c))xx"
        "\n"
        R"xx(   6       6  d     push d                                                                                                               an operand is a fragment of its own                                                     ((a+b)+c) d)xx"
        "\n"
        R"xx(   7       7  +     left ((a+b)+c), right d: push (((a+b)+c)+d)                                                                          an operator takes the two fragments on top: the lower, read first, is its left operand  (((a+b)+c)+d))xx"
        "\n"
        R"xx(   8       8  e     push e                                                                                                               an operand is a fragment of its own                                                     (((a+b)+c)+d) e)xx"
        "\n"
        R"xx(   9       9  +     left (((a+b)+c)+d), right e: push ((((a+b)+c)+d)+e)                                                                  an operator takes the two fragments on top: the lower, read first, is its left operand  ((((a+b)+c)+d)+e))xx"
        "\n"
        R"xx(  10      10  f     push f                                                                                                               an operand is a fragment of its own                                                     ((((a+b)+c)+d)+e) f)xx"
        "\n"
        R"xx(  11      11  +     left ((((a+b)+c)+d)+e), right f: push (((((a+b)+c)+d)+e)+f)                                                          an operator takes the two fragments on top: the lower, read first, is its left operand  (((((a+b)+c)+d)+e)+f))xx"
        "\n"
        R"xx(  12      12  g     push g                                                                                                               an operand is a fragment of its own                                                     (((((a+b)+c)+d)+e)+f) g)xx"
        "\n"
        R"xx(  13      13  +     left (((((a+b)+c)+d)+e)+f), right g: push ((((((a+b)+c)+d)+e)+f)+g)                                                  an operator takes the two fragments on top: the lower, read first, is its left operand  ((((((a+b)+c)+d)+e)+f)+g))xx"
        "\n"
        R"xx(  14      14  h     push h                                                                                                               an operand is a fragment of its own                                                     ((((((a+b)+c)+d)+e)+f)+g) h)xx"
        "\n"
        R"xx(  15      15  +     left ((((((a+b)+c)+d)+e)+f)+g), right h: push (((((((a+b)+c)+d)+e)+f)+g)+h)                                          an operator takes the two fragments on top: the lower, read first, is its left operand  (((((((a+b)+c)+d)+e)+f)+g)+h))xx"
        "\n"
        R"xx(  16      16  i     push i                                                                                                               an operand is a fragment of its own                                                     (((((((a+b)+c)+d)+e)+f)+g)+h) i)xx"
        "\n"
        R"xx(  17      17  +     left (((((((a+b)+c)+d)+e)+f)+g)+h), right i: push ((((((((a+b)+c)+d)+e)+f)+g)+h)+i)                                  an operator takes the two fragments on top: the lower, read first, is its left operand  ((((((((a+b)+c)+d)+e)+f)+g)+h)+i))xx"
        "\n"
        R"xx(  18      18  j     push j                                                                                                               an operand is a fragment of its own                                                     ((((((((a+b)+c)+d)+e)+f)+g)+h)+i) j)xx"
        "\n"
        R"xx(  19      19  +     left ((((((((a+b)+c)+d)+e)+f)+g)+h)+i), right j: push (((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)                          an operator takes the two fragments on top: the lower, read first, is its left operand  (((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j))xx"
        "\n"
        R"xx(  20      20  k     push k                                                                                                               an operand is a fragment of its own                                                     (((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j) k)xx"
        "\n"
        R"xx(  21      21  +     left (((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j), right k: push ((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)                  an operator takes the two fragments on top: the lower, read first, is its left operand  ((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k))xx"
        "\n"
        R"xx(  22      22  l     push l                                                                                                               an operand is a fragment of its own                                                     ((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k) l)xx"
        "\n"
        R"xx(  23      23  +     left ((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k), right l: push (((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)+l)          an operator takes the two fragments on top: the lower, read first, is its left operand  (((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)+l))xx"
        "\n"
        R"xx(  24      24  m     push m                                                                                                               an operand is a fragment of its own                                                     (((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)+l) m)xx"
        "\n"
        R"xx(  25      25  +     left (((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)+l), right m: push ((((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)+l)+m)  an operator takes the two fragments on top: the lower, read first, is its left operand  ((((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)+l)+m))xx"
        "\n"
        R"xx(  26      26  n     push n                                                                                                               an operand is a fragment of its own                                                     ((((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)+l)+m) n)xx"
        "\n"
        R"xx(  27      27  +     stop                                                                                                                 expression too long: the rebuilt infix would pass 49 characters                         ((((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)+l)+m) n)xx"
        "\n"
        R"xx(ab+c+d+e+f+g+h+i+j+k+l+m+n+)xx"
        "\n"
        R"xx(                          ^ expression too long)xx"
        "\n",
        TRANSCRIBER_NAME R"(: argument 1: expression too long
)",
        1},
};

// The converter's rows, by mode: 1 and 2 scan an infix, 3 and 4 rebuild one, 5 and 6 rebuild one
// and then scan it. Mode 1 scans the text reversed and reverses what it wrote: a+(b*c^d)-e gives
// edc^b*a+-, which read backwards is -+a*b^cde. There an operator of equal rank stays on the
// stack; in this example + leaves - below it, so - is written last and comes first in the result.
// A scan from right to left counts columns down and shows its end at 0.
const TraceCase converterTraces[] = {
    // A line of blanks rebuilds to nothing, and the end says so.
    {Program::transcriber,
     {"-m", "3", "-s", " "},
     "C",
     "",
     R"(argument 1:  
mode 3, postfix-to-infix
rebuild, left to right:  
step  column  char   done  why                                      fragments
   1       1  blank  skip  blanks are skipped
   2       2  end          no fragment is left: the infix is empty
result: 
)",
     "",
     0},
    {Program::transcriber,
     {"-m", "1", "-s", "a+(b*c^d)-e"},
     "C",
     "",
     R"(argument 1: a+(b*c^d)-e
mode 1, infix-to-prefix
scan of the text reversed, ) opening, ( closing, only a higher level popping: e-)d^c*b(+a
step  column  char  done              why                                                     stack  output
   1      11  e     output            operands go to the output                                      e
   2      10  -     push -            the stack is empty                                      -      e
   3       9  )     push )            ) waits for (                                           - )    e
   4       8  d     output            operands go to the output                               - )    ed
   5       7  ^     push ^            ) stays until (                                         - ) ^  ed
   6       6  c     output            operands go to the output                               - ) ^  edc
   7       5  *     pop ^, push *     pop ^: * does not outrank ^; ) stays until (; push *    - ) *  edc^
   8       4  b     output            operands go to the output                               - ) *  edc^b
   9       3  (     pop *, discard )  ( closes its )                                          -      edc^b*
  10       2  +     push +            + does not pop -: equal, only a higher level pops here  - +    edc^b*
  11       1  a     output            operands go to the output                               - +    edc^b*a
  12       0  end   pop + -           end of expression                                              edc^b*a+-
reversed: -+a*b^cde
result: -+a*b^cde
)",
     "",
     0},
    {Program::transcriber,
     {"-m", "6", "-s", "ab+cd-*"},
     "C",
     "",
     R"(argument 1: ab+cd-*
mode 6, postfix-to-prefix
rebuild, left to right: ab+cd-*
step  column  char  done                                         why                                                                                     fragments
   1       1  a     push a                                       an operand is a fragment of its own                                                     a
   2       2  b     push b                                       an operand is a fragment of its own                                                     a b
   3       3  +     left a, right b: push (a+b)                  an operator takes the two fragments on top: the lower, read first, is its left operand  (a+b)
   4       4  c     push c                                       an operand is a fragment of its own                                                     (a+b) c
   5       5  d     push d                                       an operand is a fragment of its own                                                     (a+b) c d
   6       6  -     left c, right d: push (c-d)                  an operator takes the two fragments on top: the lower, read first, is its left operand  (a+b) (c-d)
   7       7  *     left (a+b), right (c-d): push ((a+b)*(c-d))  an operator takes the two fragments on top: the lower, read first, is its left operand  ((a+b)*(c-d))
   8       8  end                                                the fragment left is the infix                                                          ((a+b)*(c-d))
scan of the text reversed, ) opening, ( closing, only a higher level popping: ))d-c(*)b+a((
step  column  char  done              why                        stack    output
   1      13  )     push )            ) waits for (              )
   2      12  )     push )            ) waits for (              ) )
   3      11  d     output            operands go to the output  ) )      d
   4      10  -     push -            ) stays until (            ) ) -    d
   5       9  c     output            operands go to the output  ) ) -    dc
   6       8  (     pop -, discard )  ( closes its )             )        dc-
   7       7  *     push *            ) stays until (            ) *      dc-
   8       6  )     push )            ) waits for (              ) * )    dc-
   9       5  b     output            operands go to the output  ) * )    dc-b
  10       4  +     push +            ) stays until (            ) * ) +  dc-b
  11       3  a     output            operands go to the output  ) * ) +  dc-ba
  12       2  (     pop +, discard )  ( closes its )             ) *      dc-ba+
  13       1  (     pop *, discard )  ( closes its )                      dc-ba+*
  14       0  end                     end of expression                   dc-ba+*
reversed: *+ab-cd
result: *+ab-cd
)",
     "",
     0},
    {Program::transcriber,
     {"-m", "2", "-s", "a-b-c"},
     "C",
     "",
     R"(argument 1: a-b-c
mode 2, infix-to-postfix
scan, left to right: a-b-c
step  column  char  done           why                                                        stack  output
   1       1  a     output         operands go to the output                                         a
   2       2  -     push -         the stack is empty                                         -      a
   3       3  b     output         operands go to the output                                  -      ab
   4       4  -     pop -, push -  pop -: - does not outrank -, equal, left to right; push -  -      ab-
   5       5  c     output         operands go to the output                                  -      ab-c
   6       6  end   pop -          end of expression                                                 ab-c-
result: ab-c-
)",
     "",
     0},
    {Program::transcriber,
     {"-m", "3", "-s", "-t", "ab+c*"},
     "C.UTF-8",
     "",
     R"(argument 1: ab+c*
mode 3, postfix-to-infix
rebuild, left to right: ab+c*
step  column  char  done                                 why                                                                                     fragments
   1       1  a     push a                               an operand is a fragment of its own                                                     a
   2       2  b     push b                               an operand is a fragment of its own                                                     a b
   3       3  +     left a, right b: push (a+b)          an operator takes the two fragments on top: the lower, read first, is its left operand  (a+b)
   4       4  c     push c                               an operand is a fragment of its own                                                     (a+b) c
   5       5  *     left (a+b), right c: push ((a+b)*c)  an operator takes the two fragments on top: the lower, read first, is its left operand  ((a+b)*c)
   6       6  end                                        the fragment left is the infix                                                          ((a+b)*c)
result: ((a+b)*c)
tree:
*
├── +
│   ├── a
│   └── b
└── c
)",
     "",
     0},
    {Program::transcriber,
     {"-m", "2", "-s", "a+*b", "a b"},
     "C",
     "",
     R"(argument 1: a+*b
mode 2, infix-to-postfix
scan, left to right: a+*b
step  column  char  done    why                        stack  output
   1       1  a     output  operands go to the output         a
   2       2  +     push +  the stack is empty         +      a
   3       3  *     stop    missing operand            +      a
a+*b
  ^ missing operand

argument 2: a b
mode 2, infix-to-postfix
scan, left to right: a b
step  column  char   done    why                        stack  output
   1       1  a      output  operands go to the output         a
   2       2  blank  skip    blanks are skipped                a
   3       3  b      stop    missing operator                  a
a b
  ^ missing operator
)",
     TRANSCRIBER_NAME R"(: argument 1: missing operand
)" TRANSCRIBER_NAME R"(: argument 2: missing operator
)",
     1},
    {Program::transcriber,
     {"-m", "3", "-s", "ab+c"},
     "C",
     "",
     R"xx(argument 1: ab+c)xx"
     "\n"
     R"xx(mode 3, postfix-to-infix)xx"
     "\n"
     R"xx(rebuild, left to right: ab+c)xx"
     "\n"
     R"xx(step  column  char  done                         why                                                                                     fragments)xx"
     "\n"
     R"xx(   1       1  a     push a                       an operand is a fragment of its own                                                     a)xx"
     "\n"
     R"xx(   2       2  b     push b                       an operand is a fragment of its own                                                     a b)xx"
     "\n"
     R"xx(   3       3  +     left a, right b: push (a+b)  an operator takes the two fragments on top: the lower, read first, is its left operand  (a+b))xx"
     "\n"
     R"xx(   4       4  c     push c                       an operand is a fragment of its own                                                     (a+b) c)xx"
     "\n"
     R"xx(   5       5  end   stop                         missing operator                                                                        (a+b) c)xx"
     "\n"
     R"xx(ab+c)xx"
     "\n"
     R"xx(    ^ missing operator)xx"
     "\n",
     TRANSCRIBER_NAME R"(: argument 1: missing operator
)",
     1},
    {Program::transcriber,
     {"-m", "4", "-t", "--", "-*ab/cd"},
     "C",
     "",
     R"(-
|-- *
|   |-- a
|   `-- b
`-- /
    |-- c
    `-- d
((a*b)-(c/d))
)",
     "",
     0},
    {Program::transcriber,
     {"-m", "5", "--color=always", "-s", "--", "+ab"},
     "C",
     "",
     R"xx(argument 1: +ab)xx"
     "\n"
     R"xx(mode 5, prefix-to-postfix)xx"
     "\n"
     R"xx(rebuild, right to left: +ab)xx"
     "\n"
     R"xx(step  column  char  done                         why                                                                                      fragments)xx"
     "\n"
     "   1       3  \x1b[7mb\x1b[0m     push b                       an operand is a fragment of "
     "its own                                                      \x1b[1;34mb\x1b[0m"
     "\n"
     "   2       2  \x1b[7ma\x1b[0m     push a                       an operand is a fragment of "
     "its own                                                      b \x1b[1;34ma\x1b[0m"
     "\n"
     "   3       1  \x1b[7m+\x1b[0m     left a, right b: push (a+b)  an operator takes the two "
     "fragments on top: the top one, read last, is its left operand  \x1b[1;34m(a+b)\x1b[0m"
     "\n"
     "   4       0  \x1b[7mend\x1b[0m                                the fragment left is the "
     "infix                                                           (a+b)"
     "\n"
     R"xx(scan, left to right: (a+b))xx"
     "\n"
     R"xx(step  column  char  done              why                        stack  output)xx"
     "\n"
     "   1       1  \x1b[7m(\x1b[0m     push (            ( waits for )              "
     "\x1b[1;34m(\x1b[0m"
     "\n"
     "   2       2  \x1b[7ma\x1b[0m     output            operands go to the output  (      "
     "\x1b[1;34ma\x1b[0m"
     "\n"
     "   3       3  \x1b[7m+\x1b[0m     push +            ( stays until )            ( "
     "\x1b[1;34m+\x1b[0m    a"
     "\n"
     "   4       4  \x1b[7mb\x1b[0m     output            operands go to the output  ( +    "
     "a\x1b[1;34mb\x1b[0m"
     "\n"
     "   5       5  \x1b[7m)\x1b[0m     pop \x1b[1;31m+\x1b[0m, discard (  ) closes its (          "
     "          ab\x1b[1;34m+\x1b[0m"
     "\n"
     "   6       6  \x1b[7mend\x1b[0m                     end of expression                 ab+"
     "\n"
     R"xx(result: ab+)xx"
     "\n",
     "",
     0},
    // A lone operand, between blanks: the prefix is read from its right end.
    {Program::transcriber,
     {"-m", "4", "-s", " a "},
     "C",
     "",
     R"(argument 1:  a 
mode 4, prefix-to-infix
rebuild, right to left:  a 
step  column  char   done    why                                  fragments
   1       3  blank  skip    blanks are skipped
   2       2  a      push a  an operand is a fragment of its own  a
   3       1  blank  skip    blanks are skipped                   a
   4       0  end            the fragment left is the infix       a
result: a
)",
     "",
     0},
    // A chain: each operator's left operand is the fragment on top, the one read last.
    {Program::transcriber,
     {"-m", "4", "-s", "--", "---abcd"},
     "C",
     "",
     R"(argument 1: ---abcd
mode 4, prefix-to-infix
rebuild, right to left: ---abcd
step  column  char  done                                         why                                                                                      fragments
   1       7  d     push d                                       an operand is a fragment of its own                                                      d
   2       6  c     push c                                       an operand is a fragment of its own                                                      d c
   3       5  b     push b                                       an operand is a fragment of its own                                                      d c b
   4       4  a     push a                                       an operand is a fragment of its own                                                      d c b a
   5       3  -     left a, right b: push (a-b)                  an operator takes the two fragments on top: the top one, read last, is its left operand  d c (a-b)
   6       2  -     left (a-b), right c: push ((a-b)-c)          an operator takes the two fragments on top: the top one, read last, is its left operand  d ((a-b)-c)
   7       1  -     left ((a-b)-c), right d: push (((a-b)-c)-d)  an operator takes the two fragments on top: the top one, read last, is its left operand  (((a-b)-c)-d)
   8       0  end                                                the fragment left is the infix                                                           (((a-b)-c)-d)
result: (((a-b)-c)-d)
)",
     "",
     0},
    // A right operand made of its own operator, then the scan of the infix made.
    {Program::transcriber,
     {"-m", "5", "-s", "--", "-a/bc"},
     "C",
     "",
     R"(argument 1: -a/bc
mode 5, prefix-to-postfix
rebuild, right to left: -a/bc
step  column  char  done                                 why                                                                                      fragments
   1       5  c     push c                               an operand is a fragment of its own                                                      c
   2       4  b     push b                               an operand is a fragment of its own                                                      c b
   3       3  /     left b, right c: push (b/c)          an operator takes the two fragments on top: the top one, read last, is its left operand  (b/c)
   4       2  a     push a                               an operand is a fragment of its own                                                      (b/c) a
   5       1  -     left a, right (b/c): push (a-(b/c))  an operator takes the two fragments on top: the top one, read last, is its left operand  (a-(b/c))
   6       0  end                                        the fragment left is the infix                                                           (a-(b/c))
scan, left to right: (a-(b/c))
step  column  char  done              why                        stack    output
   1       1  (     push (            ( waits for )              (
   2       2  a     output            operands go to the output  (        a
   3       3  -     push -            ( stays until )            ( -      a
   4       4  (     push (            ( waits for )              ( - (    a
   5       5  b     output            operands go to the output  ( - (    ab
   6       6  /     push /            ( stays until )            ( - ( /  ab
   7       7  c     output            operands go to the output  ( - ( /  abc
   8       8  )     pop /, discard (  ) closes its (             ( -      abc/
   9       9  )     pop -, discard (  ) closes its (                      abc/-
  10      10  end                     end of expression                   abc/-
result: abc/-
)",
     "",
     0},
    // An operator that finds one fragment: read from the right, then from the left.
    {Program::transcriber,
     {"-m", "4", "-s", "--", "+a"},
     "C",
     "",
     R"xx(argument 1: +a)xx"
     "\n"
     R"xx(mode 4, prefix-to-infix)xx"
     "\n"
     R"xx(rebuild, right to left: +a)xx"
     "\n"
     R"xx(step  column  char  done    why                                  fragments)xx"
     "\n"
     R"xx(   1       2  a     push a  an operand is a fragment of its own  a)xx"
     "\n"
     R"xx(   2       1  +     stop    missing operand                      a)xx"
     "\n"
     R"xx(+a)xx"
     "\n"
     R"xx(^ missing operand)xx"
     "\n",
     TRANSCRIBER_NAME R"(: argument 1: missing operand
)",
     1},
    {Program::transcriber,
     {"-m", "6", "-s", "ab+*"},
     "C",
     "",
     R"xx(argument 1: ab+*)xx"
     "\n"
     R"xx(mode 6, postfix-to-prefix)xx"
     "\n"
     R"xx(rebuild, left to right: ab+*)xx"
     "\n"
     R"xx(step  column  char  done                         why                                                                                     fragments)xx"
     "\n"
     R"xx(   1       1  a     push a                       an operand is a fragment of its own                                                     a)xx"
     "\n"
     R"xx(   2       2  b     push b                       an operand is a fragment of its own                                                     a b)xx"
     "\n"
     R"xx(   3       3  +     left a, right b: push (a+b)  an operator takes the two fragments on top: the lower, read first, is its left operand  (a+b))xx"
     "\n"
     R"xx(   4       4  *     stop                         missing operand                                                                         (a+b))xx"
     "\n"
     R"xx(ab+*)xx"
     "\n"
     R"xx(   ^ missing operand)xx"
     "\n",
     TRANSCRIBER_NAME R"(: argument 1: missing operand
)",
     1},
    // Two fragments left at the end: no scan follows the failed rebuild.
    {Program::transcriber,
     {"-m", "5", "-s", "ab"},
     "C",
     "",
     R"xx(argument 1: ab)xx"
     "\n"
     R"xx(mode 5, prefix-to-postfix)xx"
     "\n"
     R"xx(rebuild, right to left: ab)xx"
     "\n"
     R"xx(step  column  char  done    why                                  fragments)xx"
     "\n"
     R"xx(   1       2  b     push b  an operand is a fragment of its own  b)xx"
     "\n"
     R"xx(   2       1  a     push a  an operand is a fragment of its own  b a)xx"
     "\n"
     R"xx(   3       0  end   stop    missing operator                     b a)xx"
     "\n"
     R"xx(ab)xx"
     "\n"
     R"xx(  ^ missing operator)xx"
     "\n",
     TRANSCRIBER_NAME R"(: argument 1: missing operator
)",
     1},
};

// The first name becomes the prefix of the tests, as in Calculator/TraceTest, and the row's index
// their suffix, so a row inserted in the middle renumbers those after it. ValuesIn takes the size
// from the array, so a new row needs no other change. A fault found late keeps the work before it:
// 7/(2-2) converts to 7 2 2 - /, computes 2 - 2 = 0 and stops at the division with 7 0 still on
// the stack, its caret at column 2, the place of the operator and not of the zero.
INSTANTIATE_TEST_SUITE_P(Calculator, TraceTest, testing::ValuesIn(calculatorTraces));
// Runs with -j alone expect just an end record for an expression; with -s the source, begin, phase
// and step records come before it. Steps keep the column of the source, so evaluating 2 3 + made
// from 2+3 reports columns 1, 3 and 2. The popped list is in the order the items leave the stack:
// 3 first, then 2, with 2 as "left" and 3 as "right". A wrong order of operands would not change
// this sum, but it would change these fields.
INSTANTIATE_TEST_SUITE_P(Records, TraceTest, testing::ValuesIn(recordTraces));
// In modes 5 and 6 the second table counts its columns in the rebuilt infix and not in the
// argument. For ab+cd-* the rebuild gives ((a+b)*(c-d)), thirteen characters, so the reversed scan
// starts at column 13 although the argument has seven. It writes dc-ba+*, and reversing that gives
// *+ab-cd. When the rebuild fails, as with ab in mode 5, no second table follows, since there is
// no single infix to scan.
INSTANTIATE_TEST_SUITE_P(Converter, TraceTest, testing::ValuesIn(converterTraces));
// The fault reported is the first in reading order. In 1+2)+1234567890 the unmatched bracket is at
// column 4 and the tenth digit at column 15, so the bracket is named. When a second phase works on
// a rebuilt text, records carry two places: for &ab in mode 5 the bad & has column 1 in the source
// and phase_column 3 in (a&b), while the opening bracket, which the source lacks, has a null
// column. The HTML row holds the page's style rules too, so a change of style has to be made here
// as well.
INSTANTIATE_TEST_SUITE_P(Faults, TraceTest, testing::ValuesIn(faultTraces));
// The last row of this table meets the length limit. A step with + adds two brackets, the sign and
// a letter, so (a+b) has 5 characters, ((a+b)+c) has 9, and the infix that reaches m has 13
// letters and 12 times 3 signs, 49 in all. Joining n would make 53, so the trace stops at column
// 27, the + that would pass the limit, with both fragments still on the stack.
INSTANTIATE_TEST_SUITE_P(FaultTables, TraceTest, testing::ValuesIn(faultTables));

// Where each expression begins, as its begin record says: its line, the
// word's offset in that line, and for a long expression its first bytes
// with its whole length, whether it came from a file or an argument.
struct BeginCase {
  // Also settles which helper writes the expected records: reckonerBegin names the full edition
  // and transcriberBegin mode 2, so a row for the basic edition or for another mode would need its
  // records written differently.
  Program program;
  // The rows pass both -s and -j, because begin records belong to the trace in JSON; with -j alone
  // the output holds end records. The transcriber's rows add -m 2, which is the mode
  // transcriberBegin writes into its records.
  std::vector<std::string> arguments;
  // Used by the rows with "-f" and "-", and empty where the expressions are arguments. Blanks,
  // tabs, empty lines, line ends with a carriage return and a last line without a newline are put
  // in on purpose, as they decide the lines and offsets expected.
  std::string input;
  // Held without their newlines, since beginRecords cuts them off. The list must be complete: a
  // begin record the program writes beyond these fails the row just as a lacking one does.
  std::vector<std::string> begins;  // the begin records, one a line, in order
};

// Prints the arguments and not the input, so the two calculator rows that read standard input look
// the same in a report; the index in the test's name tells them apart.
void PrintTo(const BeginCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.arguments);
}

// Gives the lines of a run's output that are begin records, in the order written, so that
// BeginTest need not spell out the steps between them. It searches the text instead of parsing the
// JSON. That is enough because quotes inside a JSON string are escaped: an expression that spelled
// out the same words would appear with backslashes and would not match.
std::vector<std::string> beginRecords(const std::string& out) {
  // Stays empty for an empty output or one without begin records, and then the comparison fails,
  // as each row of beginCases expects at least two.
  std::vector<std::string> begins;
  // The start of the line being looked at. It equals the size of the text once the last newline
  // has been passed, a position from which find may still be called and which gives npos.
  std::size_t at = 0;
  // The step of the loop searches from the position the body has just set, so the body must move
  // it before the loop comes round. With "ab\ncd\n" the newlines are found at 2 and 5, the lines
  // cut are "ab" and "cd", and the search from 6 ends the loop. Text after the last newline is not
  // looked at, so a record cut off before its newline counts as lacking.
  for (std::size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', at)) {
    // The length leaves the newline out, so the line can be compared with the expected record as
    // it stands. An empty line gives an empty string, which matches nothing below.
    std::string line = out.substr(at, end - at);
    // Matches the exact spelling without blanks around the colon; should the records ever be
    // written with blanks there, no line would be picked and the rows of beginCases would fail
    // together. Source, phase, step and end records carry another type and are passed over.
    if (line.find(R"("type":"begin")") != std::string::npos) {
      // Keeps the whole line and not just the place, so the program's name, the edition or mode
      // and the order of the fields are compared too.
      begins.push_back(line);
    }
    // One past the newline. Without the 1 the search would find the same newline again and the
    // loop would not end.
    at = end + 1;
  }
  return begins;
}

// Four bytes longer than the 4096 that a begin record keeps, so its records are cut and must give
// the whole length. It has no blank inside, so the calculator reads it as one word. It is far too
// long for a number or for a converter's expression, which does no harm here: the begin record is
// expected for an expression that goes on to fail as well.
const std::string longLine = std::string(4100, '7');
// What a begin record keeps of longLine. As the line repeats one digit, its first 4096 bytes are
// the same as this string, and a record with one byte more or fewer would differ from it.
const std::string longKept = std::string(4096, '7');

// Builds the record expected from the full edition for an expression short enough to be kept
// whole; a cut one has "length" between expression and line and is written out in its row. The
// expression goes in as it is, so it must hold nothing that JSON escapes, such as a quote, a
// backslash or a tab. The line counts from 1 and the offset from 0, unlike the columns of the
// steps, which count from 1.
std::string reckonerBegin(const std::string& expression, int line, int offset) {
  // The quotes around the expression are split over two pieces: the first raw string ends with the
  // opening one and the next begins with the closing one. For "3*4", 1 and 5 the end of the record
  // reads "expression":"3*4","line":1,"offset":5 and the closing brace. The order of the fields
  // matters, because the records are compared as text and not as JSON.
  return R"({"v":1,"type":"begin","program":"reckoner","edition":"full","expression":")" +
         expression + R"(","line":)" + std::to_string(line) + R"(,"offset":)" +
         std::to_string(offset) + "}";
}

// The converter's counterpart. It has no offset, since the transcriber takes a whole line or
// argument as one expression, blanks included, where the calculator splits at them: "a b" is one
// expression there, with an operator missing. The second parameter is placed between expression
// and line, so it must be empty or start with a comma, as the "length" field for a cut expression
// does.
std::string transcriberBegin(const std::string& expression, const std::string& more, int line) {
  // The quote that closes the expression is a piece of its own here, unlike in reckonerBegin,
  // because the extra field has to come after it and before the line.
  return R"({"v":1,"type":"begin","program":"transcriber","mode":"infix-to-postfix","expression":")" +
         expression + "\"" + more + R"(,"line":)" + std::to_string(line) + "}";
}

const BeginCase beginCases[] = {
    {Program::full,
     {"-s", "-j", "-f", "-"},
     "1+2  3*4\n\n \t7/0 x\r\n9",
     {reckonerBegin("1+2", 1, 0), reckonerBegin("3*4", 1, 5), reckonerBegin("7/0", 3, 2),
      reckonerBegin("x", 3, 6), reckonerBegin("9", 4, 0)}},
    {Program::full,
     {"-s", "-j", " 5+1   9", "2"},
     "",
     {reckonerBegin("5+1", 1, 1), reckonerBegin("9", 1, 7), reckonerBegin("2", 2, 0)}},
    {Program::full,
     {"-s", "-j", "-f", "-"},
     "1 " + longLine + " 2\n",
     {reckonerBegin("1", 1, 0),
      R"({"v":1,"type":"begin","program":"reckoner","edition":"full","expression":")" + longKept +
          R"(","length":4100,"line":1,"offset":2})",
      reckonerBegin("2", 1, 4103)}},
    {Program::transcriber,
     {"-m", "2", "-s", "-j", "-f", "-"},
     std::string(60, 'a') + "\r\n" + longLine + "\na+b\n",
     {transcriberBegin(std::string(60, 'a'), "", 1),
      transcriberBegin(longKept, R"(,"length":4100)", 2), transcriberBegin("a+b", "", 3)}},
    {Program::transcriber,
     {"-m", "2", "-s", "-j", std::string(60, 'a'), longLine},
     "",
     {transcriberBegin(std::string(60, 'a'), "", 1),
      transcriberBegin(longKept, R"(,"length":4100)", 2)}},
};

// A fixture of its own because a parameterized fixture has one type of parameter, and these rows
// hold a list of records where TraceCase holds whole texts.
class BeginTest : public testing::TestWithParam<BeginCase> {};

// Looks at the begin records alone. The other records, the messages and the status are left to
// TraceTest, so expressions that fail, such as 7/0 or the 4100 digits, can stand in these rows
// without their errors being written out.
TEST_P(BeginTest, NamesTheLineTheOffsetAndTheWholeLength) {
  const BeginCase& c = GetParam();
  // Starts the program itself without the env step of runCase, so no locale is set for it here.
  // The expected records hold plain ASCII for that reason: a row with other letters should go
  // through a run that fixes the locale.
  Outcome outcome = run(pathOf(c.program), c.arguments, c.input);
  // Compares order and number as well as the texts; a record that is lost, doubled or out of place
  // fails the row even when the others are right.
  EXPECT_EQ(beginRecords(outcome.out), c.begins);
}

INSTANTIATE_TEST_SUITE_P(Records, BeginTest, testing::ValuesIn(beginCases));

// Each table of steps is escaped by the bytes of its own expression: one
// that holds none that the format escapes, before one that does, leaves
// the second escaped; and the table of answers escapes the file's name,
// which no expression holds.
struct EscapeCase {
  // Both programs are covered, since their tables differ: the calculator separates the items of
  // its output with blanks, where the converter writes them together, which changes what stands
  // next to an escaped character.
  Program program;
  // Where a row has two expressions their order matters: the first holds nothing the format
  // escapes and the second does, so an escape decision carried over from the first table would
  // show in the second. The rows with one expression look at several steps of a single table
  // instead.
  std::vector<std::string> arguments;
  // Written without the newlines around them, which the test adds. They are searched for one by
  // one in the whole output, so their order here does not matter. The search needs a newline on
  // both sides, so the very first line of the output cannot be asked for.
  std::vector<std::string> lines;  // each found whole in the output
};

// The overload is chosen by the type of the row, beside those for TraceCase and BeginCase. The
// arguments include the format, which is enough to run the failing case by hand.
void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.arguments);
}

// Markdown writes * as \*, so it is not taken for emphasis, and leaves + alone; LaTeX writes % as
// \% and ^ as {\char94}. The marks are added around the escaped text, as in **\*** for a star in
// bold. In a*b+c*d the output ab* followed by the new c becomes ab\***c**: the first star belongs
// to the backslash, and the next two open the bold. In the full edition % is a remainder, so
// 2^(3%4) shows 3 \% 4 = 3 above the waiting 2.
const EscapeCase escapeCases[] = {
    {Program::full,
     {"-s", "--format=markdown", "1+2", "2*3"},
     {"| 2 | 2 | **+** | push + | the stack is empty | **+** | 1 |",
      R"(| 2 | 2 | **\*** | push \* | the stack is empty | **\*** | 2 |)",
      R"(| 3 | **\*** | 2 \* 3 = 6 | **6** |)"}},
    {Program::full,
     {"-s", "--format=latex", "1+2", "2^3"},
     {R"(2 & 2 & \underline{+} & push + & the stack is empty & \textbf{+} & 1 \\)",
      R"(2 & 2 & \underline{{\char94}} & push {\char94} & the stack is empty & \textbf{{\char94}} & 2 \\)"}},
    {Program::transcriber,
     {"-m", "2", "-s", "--format=markdown", "a+b", "a*b"},
     {"| 2 | 2 | **+** | push + | the stack is empty | **+** | a |",
      R"(| 2 | 2 | **\*** | push \* | the stack is empty | **\*** | a |)"}},
    {Program::transcriber,
     {"-m", "2", "-s", "--format=latex", "a+b", "a%b"},
     {R"(2 & 2 & \underline{\%} & push \% & the stack is empty & \textbf{\%} & a \\)"}},
    // A stack's or an output's items escaped in the rows before stay escaped
    // below what a row changed, its mark opening after them; a list whose
    // first items are the row before's and that only lost its top is not marked.
    {Program::full,
     {"-s", "--format=markdown", "2*(3+4)*5"},
     {R"(| 5 | 5 | **+** | push + | ( stays until ) | \* ( **+** | 2 3 |)",
      R"(| 8 | 8 | **\*** | pop ~~\*~~, push \* | pop \*: \* does not outrank \*, equal, left to right; push \* | \* | 2 3 4 + **\*** |)",
      R"(| 10 | 10 | **end** | pop ~~\*~~ | end of expression |  | 2 3 4 + \* 5 **\*** |)",
      R"(| 5 | **\*** | 2 \* 7 = 14 | **14** |)"}},
    {Program::transcriber,
     {"-m", "2", "-s", "--format=markdown", "a*b+c*d"},
     {R"(| 5 | 5 | **c** | output | operands go to the output | + | ab\***c** |)",
      R"(| 8 | 8 | **end** | pop ~~\* +~~ | end of expression |  | ab\*cd**\*+** |)"}},
    {Program::full,
     {"-s", "--format=latex", "2^(3%4)"},
     {R"(5 & 5 & \underline{\%} & push \% & ( stays until ) & {\char94} ( \textbf{\%} & 2 3 \\)",
      R"(4 & \underline{\%} & 3 \% 4 = 3 & 2 3 \\)"}},
};

// Its tests get the prefix Handouts when bound to the table, so their suite is
// Handouts/EscapeTest. That leaves the bare name EscapeTest free for the plain test further down,
// which does not use this class; a filter on EscapeTest.* picks that plain test and not the rows.
class EscapeTest : public testing::TestWithParam<EscapeCase> {};

// Checks single lines instead of whole outputs, so a row stays valid when headings or other steps
// change and fails when the escaping of its own lines does.
TEST_P(EscapeTest, EscapesEachTableByTheBytesOfItsOwnExpression) {
  const EscapeCase& c = GetParam();
  // No input is given, since the expressions all stand in the arguments. The status and the
  // messages are not looked at.
  Outcome outcome = run(pathOf(c.program), c.arguments);
  // Goes on after a line that is not found, so one run reports every line of the row that is
  // wrong. A row with an empty list would pass without checking anything.
  for (const std::string& line : c.lines) {
    // The newlines on both sides make the match a whole line. Without them, the LaTeX line that
    // starts with "4 &" would also be found inside a longer one starting with "14 &", and text
    // added after the expected end would go unseen. On failure the line is printed first and then
    // the whole output, as the comparison itself can say no more than that nothing was found.
    EXPECT_NE(outcome.out.find("\n" + line + "\n"), std::string::npos) << line << "\n"
                                                                       << outcome.out;
  }
}

// Markdown and LaTeX are the formats in this table; the HTML page is compared in full by a row of
// faultTraces.
INSTANTIATE_TEST_SUITE_P(Handouts, EscapeTest, testing::ValuesIn(escapeCases));

// A plain test and not a row of the table, because it needs a file on disk whose path is not known
// until it runs.
TEST(EscapeTest, EscapesTheFileNameInTheTableOfAnswers) {
  // Declared before the path and the run, so it is in scope until the test ends and the file is
  // still there when the program reads it.
  ScratchFolder folder;
  // The underscore in the name is the character under test, as Markdown can take it for emphasis.
  // The expression in the file holds nothing to escape, so the backslash expected below can come
  // from the name alone.
  std::string path = folder.write("a_b", "1+2\n");
  // Without -s there are no tables of steps, and the answers come as one table with the place, the
  // expression and the value. Reading through -f with a path puts the file's name into the place,
  // where "-" would leave nothing to escape.
  Outcome outcome = run(RECKONER_PATH, {"--format=markdown", "-f", path});
  EXPECT_NE(outcome.out.find(R"(a\_b:1 | 1+2 | 3 |)"), std::string::npos) << outcome.out;
}

}  // namespace
}  // namespace script
