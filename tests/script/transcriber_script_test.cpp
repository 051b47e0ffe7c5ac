// transcriber as a Unix tool: one expression per operand or line, one
// result line each, failures on standard error with their places, the
// modes by digit and by name, and the exit status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_run.h"

namespace script {
namespace {

const std::string transcriber = TRANSCRIBER_PATH;

// An expression and what it comes to in one mode.
struct Converted {
  std::string digit;
  std::string name;
  std::string input;
  std::string output;
};

void PrintTo(const Converted& converted, std::ostream* os) {
  *os << converted.digit << ": " << converted.input;
}

// One good expression for each mode, "1" to "6" in turn: the examples of
// the README.
const Converted goodOne[] = {
    {"1", "infix-to-prefix", "a+b*c", "+a*bc"},
    {"2", "infix-to-postfix", "a+b*c", "abc*+"},
    {"3", "postfix-to-infix", "ab+c*", "((a+b)*c)"},
    {"4", "prefix-to-infix", "*+abc", "((a+b)*c)"},
    {"5", "prefix-to-postfix", "-*ab/cd", "ab*cd/-"},
    {"6", "postfix-to-prefix", "ab+cd-*", "*+ab-cd"},
};

const std::vector<Converted> conversions = {
    {"1", "infix-to-prefix", "a+(b*c^d)-e", "-+a*b^cde"},
    {"1", "infix-to-prefix", "a-b-c", "--abc"},
    {"1", "infix-to-prefix", "a^b^c", "^^abc"},
    {"2", "infix-to-postfix", "12+34*5", "12345*+"},
    {"2", "infix-to-postfix", "\ta - b\t- c ", "ab-c-"},
    {"3", "postfix-to-infix", "ab&", "(a&b)"},
    {"3", "postfix-to-infix", "a b\t+", "(a+b)"},
    {"4", "prefix-to-infix", "+a*bc", "(a+(b*c))"},
    {"5", "prefix-to-postfix", "+a*bc", "abc*+"},
    {"6", "postfix-to-prefix", "abc*+", "+a*bc"},
    // The longest infix that may be rebuilt: 13 operands fully bracketed
    // are 49 characters.
    {"3", "postfix-to-infix", "ab+c+d+e+f+g+h+i+j+k+l+m+",
     "((((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)+l)+m)"},
    // The longest line, 49 characters, in and out.
    {"2", "infix-to-postfix", "a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w+x+y",
     "ab+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w+x+y+"},
    // An empty line has an empty result in every mode.
    {"1", "infix-to-prefix", "", ""},
    {"2", "infix-to-postfix", "", ""},
    {"3", "postfix-to-infix", "", ""},
    {"4", "prefix-to-infix", "", ""},
    {"5", "prefix-to-postfix", "", ""},
    {"6", "postfix-to-prefix", "", ""},
};

class TranscriberConversionTest : public testing::TestWithParam<Converted> {
 protected:
  ScratchFolder folder;
};

// The same result whichever way the mode and the expression are given.
TEST_P(TranscriberConversionTest, EveryWayOfGivingModeAndExpressionAgrees) {
  const Converted& converted = GetParam();
  std::string file = folder.write("expression", converted.input + "\n");
  struct Way {
    std::vector<std::string> arguments;
    std::string input;
  };
  const Way ways[] = {
      {{"-m", converted.digit, "--", converted.input}, ""},
      {{"--mode=" + converted.name, "--", converted.input}, ""},
      {{"--mode", converted.digit, "-f", file}, ""},
      {{"--mo=" + converted.digit, "--fi", file}, ""},
      {{"-m", converted.name}, converted.input + "\r\n"},
      {{"-f", "-", "-m" + converted.digit}, converted.input + "\n"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(testing::PrintToString(way.arguments));
    Outcome outcome = run(transcriber, way.arguments, way.input);
    EXPECT_EQ(outcome.out, converted.output + "\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitStatus, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(GoodOnes, TranscriberConversionTest, testing::ValuesIn(goodOne));
INSTANTIATE_TEST_SUITE_P(More, TranscriberConversionTest, testing::ValuesIn(conversions));

// An expression that has no result in one mode, and why.
struct Failed {
  std::string digit;
  std::string input;
  std::string reason;
};

void PrintTo(const Failed& failed, std::ostream* os) {
  *os << failed.digit << ": " << failed.input;
}

const std::vector<Failed> failures = {
    {"1", "a$b", "invalid character"},
    {"2", "a.b", "invalid character"},
    {"1", "a+", "missing operand"},
    {"2", "a*-b", "missing operand"},
    {"2", "a b", "missing operator"},
    {"1", "a)", "unbalanced brackets"},
    {"2", "(a", "unbalanced brackets"},
    {"3", "+", "missing operand"},
    {"3", "ab+c", "missing operator"},
    {"4", "+a", "missing operand"},
    {"4", "+abc", "missing operator"},
    // What the first step of modes 5 and 6 rebuilds is infix again, and
    // only the infix operators may stand in it.
    {"5", "&ab", "invalid character"},
    {"6", "ab&", "invalid character"},
    {"5", "-*ab/c", "missing operand"},
    {"6", "ab", "missing operator"},
    // 14 operands fully bracketed would be 53 characters.
    {"3", "ab+c+d+e+f+g+h+i+j+k+l+m+n+", "expression too long"},
    {"6", "ab+c+d+e+f+g+h+i+j+k+l+m+n+", "expression too long"},
    {"5", "+++++++++++++abcdefghijklmn", "expression too long"},
    // 50 characters that would be a good expression with room for them.
    {"2", "a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w+x+yz", "expression too long"},
};

class TranscriberFailureTest : public testing::TestWithParam<Failed> {
 protected:
  ScratchFolder folder;
};

TEST_P(TranscriberFailureTest, NamesTheOperandOrLineAndGoesOn) {
  const Failed& failed = GetParam();
  const Converted& good = goodOne[failed.digit[0] - '1'];
  ASSERT_EQ(good.digit, failed.digit);
  Outcome operand =
      run(transcriber, {"-m", failed.digit, "--", good.input, failed.input, good.input});
  EXPECT_EQ(operand.out, good.output + "\n" + good.output + "\n");
  EXPECT_EQ(operand.err, messages(TRANSCRIBER_NAME, {"argument 2: " + failed.reason}));
  EXPECT_EQ(operand.exitStatus, 1);

  std::string file = folder.write("lines", good.input + "\n" + failed.input + "\n" + good.input);
  Outcome line = run(transcriber, {"-m", failed.digit, "-f", file});
  EXPECT_EQ(line.out, good.output + "\n" + good.output + "\n");
  EXPECT_EQ(line.err, messages(TRANSCRIBER_NAME, {file + ":2: " + failed.reason}));
  EXPECT_EQ(line.exitStatus, 1);
}

INSTANTIATE_TEST_SUITE_P(Reasons, TranscriberFailureTest, testing::ValuesIn(failures));

// A NUL byte cannot be seen by the conversions, which stop at it, so it
// fails the line in every mode, also behind an expression that is good.
TEST(TranscriberReading, ANulByteIsAnInvalidCharacterInEveryMode) {
  for (const Converted& good : goodOne) {
    SCOPED_TRACE(good.digit);
    std::string nul(1, '\0');
    Outcome outcome =
        run(transcriber, {"-m", good.digit},
            good.input + nul + "\n" + nul + good.input + "\n" + good.input + "\n" + nul + "\n");
    EXPECT_EQ(outcome.out, good.output + "\n");
    EXPECT_EQ(outcome.err,
              messages(TRANSCRIBER_NAME, {"-:1: invalid character", "-:2: invalid character",
                                          "-:4: invalid character"}));
    EXPECT_EQ(outcome.exitStatus, 1);
  }
}

// Standard input read as lines, and their numbers.
struct Reading {
  std::string name;
  std::string digit;
  std::string input;
  std::string out;
  std::vector<std::string> messages;  // without the program's name
  int status;
};

void PrintTo(const Reading& reading, std::ostream* os) {
  *os << reading.name;
}

std::string readingName(const testing::TestParamInfo<Reading>& info) {
  return info.param.name;
}

const std::string line49 = "a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w+x+y";
const std::string line49Result = "ab+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w+x+y+";

// Thousands of lines in a row, so that lines straddle the ends of the
// input buffer; each result must come back whole and in its place.
Reading linesAcrossBuffers() {
  std::string input;
  std::string out;
  for (int k = 0; k < 5000; ++k) {
    input += std::to_string(k) + "+x\n";
    out += std::to_string(k) + "x+\n";
  }
  return {"LinesAcrossBufferEnds", "2", input, out, {}, 0};
}

const std::vector<Reading> readings = {
    // In postfix a carriage return would be an operator, so only a line
    // end that drops it gives these results.
    {"CarriageReturnLineEnds",
     "3",
     "ab+\r\ncd*\r\n\r\nab\r\n",
     "(a+b)\n(c*d)\n\n",
     {"-:4: missing operator"},
     1},
    // Only a line feed ends a line: a carriage return at the very end of
    // the input is part of the last line, an operator in postfix.
    {"CarriageReturnAtTheEndOfInputStays", "3", "ab+\r", "", {"-:1: missing operand"}, 1},
    {"BlankLinesKeepTheirNumbers",
     "2",
     "a+b\n\n\na b\nc*d",
     "ab+\n\n\ncd*\n",
     {"-:4: missing operator"},
     1},
    // The line break is not counted in the length, and neither is the
    // carriage return before it.
    {"LongestLines",
     "2",
     line49 + "\n" + line49 + "z\n" + line49 + "\r\n" + line49 + "z\r\n" + "a+b",
     line49Result + "\n" + line49Result + "\nab+\n",
     {"-:2: expression too long", "-:4: expression too long"},
     1},
    {"FarTooLongLines",
     "2",
     repeated("a", 5000) + "\n" + repeated("(", 100) + "\na+b\n",
     "ab+\n",
     {"-:1: expression too long", "-:2: expression too long"},
     1},
    {"NoInput", "2", "", "", {}, 0},
    linesAcrossBuffers(),
};

class TranscriberReadingTest : public testing::TestWithParam<Reading> {};

TEST_P(TranscriberReadingTest, ConvertsEachLineOfStandardInputInOrder) {
  const Reading& reading = GetParam();
  Outcome outcome = run(transcriber, {"-m", reading.digit}, reading.input);
  EXPECT_EQ(outcome.out, reading.out);
  EXPECT_EQ(outcome.err, messages(TRANSCRIBER_NAME, reading.messages));
  EXPECT_EQ(outcome.exitStatus, reading.status);
}

INSTANTIATE_TEST_SUITE_P(Inputs, TranscriberReadingTest, testing::ValuesIn(readings), readingName);

TEST(TranscriberReading, AnOperandOfFiftyCharactersIsTooLong) {
  Outcome outcome = run(transcriber, {"-m", "2", line49, line49 + "z", "", "a+b"});
  EXPECT_EQ(outcome.out, line49Result + "\n\nab+\n");
  EXPECT_EQ(outcome.err, messages(TRANSCRIBER_NAME, {"argument 2: expression too long"}));
  EXPECT_EQ(outcome.exitStatus, 1);
}

TEST(TranscriberReading, OperandsFirstThenEachFileInItsOrder) {
  ScratchFolder folder;
  std::string first = folder.write("first", "a+b\na b\n");
  std::string second = folder.write("second", "\nc*d\n");
  std::string missing = folder.path() + "/missing";
  Outcome outcome = run(
      transcriber,
      {"-f", first, "-m", "2", "e-f", "-f", missing, "--file=" + second, "-f", "-", "(g"}, "h/i\n");
  EXPECT_EQ(outcome.out, "ef-\nab+\n\ncd*\nhi/\n");
  EXPECT_EQ(outcome.err, messages(TRANSCRIBER_NAME, {"argument 2: unbalanced brackets",
                                                     first + ":2: missing operator",
                                                     missing + ": No such file or directory"}));
  // The file that cannot be opened is trouble, which outweighs the failures.
  EXPECT_EQ(outcome.exitStatus, 2);
}

// An endless line is read to its end without being kept: it is too long,
// the line after it is converted, and the memory stays that of a short run.
TEST(TranscriberReading, AnEndlessLineIsTooLongAndCostsNoMemory) {
  Outcome baseline = run(transcriber, {"-m", "2"}, "a+b\n");
  ASSERT_EQ(baseline.out, "ab+\n");

  Invocation invocation;
  invocation.arguments = {"-m", "2"};
  invocation.stream = {"a", 64 << 20, "\na+b\n"};
  Outcome endless = run(transcriber, invocation);
  EXPECT_EQ(endless.out, "ab+\n");
  EXPECT_EQ(endless.err, messages(TRANSCRIBER_NAME, {"-:1: expression too long"}));
  EXPECT_EQ(endless.exitStatus, 1);
  EXPECT_LE(endless.peakKiB, baseline.peakKiB + 4096) << "baseline " << baseline.peakKiB << " KiB";
}

// Expressions need a mode, and a mode must be one of the six.
struct ModeProblem {
  std::vector<std::string> arguments;
  std::string message;
};

void PrintTo(const ModeProblem& problem, std::ostream* os) {
  *os << testing::PrintToString(problem.arguments);
}

const std::vector<ModeProblem> modeProblems = {
    {{"a+b"}, "no mode given (-m MODE)"},
    {{"-f", "-"}, "no mode given (-m MODE)"},
    {{""}, "no mode given (-m MODE)"},
    {{"-m", "x", "a+b"}, "invalid mode 'x'"},
    {{"--mode=7", "a+b"}, "invalid mode '7'"},
    {{"-m", "0", "a+b"}, "invalid mode '0'"},
    {{"--mode=", "a+b"}, "invalid mode ''"},
    {{"-m", "1x", "a+b"}, "invalid mode '1x'"},
    {{"-m", "infix-to", "a+b"}, "invalid mode 'infix-to'"},
    {{"-m", "2", "--mode=bogus", "a+b"}, "invalid mode 'bogus'"},
};

class TranscriberModeTest : public testing::TestWithParam<ModeProblem> {};

TEST_P(TranscriberModeTest, ConvertsNothingAndTellsWhereToLook) {
  Outcome outcome = run(transcriber, GetParam().arguments, "a+b\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, TRANSCRIBER_NAME ": " + GetParam().message +
                             "\nTry '" TRANSCRIBER_NAME " --help' for more information.\n");
  EXPECT_EQ(outcome.exitStatus, 2);
}

INSTANTIATE_TEST_SUITE_P(Problems, TranscriberModeTest, testing::ValuesIn(modeProblems));

}  // namespace
}  // namespace script
