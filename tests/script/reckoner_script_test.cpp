// reckoner and reckoner-basic as Unix tools: words from operands, files and
// standard input, one answer line each, failures on standard error with
// their places, and the exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "process_run.h"

namespace script {
namespace {

struct Edition {
  std::string name;
  std::string path;
};

const Edition fullEdition = {"reckoner", RECKONER_PATH};
const Edition basicEdition = {"reckoner-basic", RECKONER_BASIC_PATH};
const Edition editions[] = {fullEdition, basicEdition};

void PrintTo(const Edition& edition, std::ostream* os) {
  *os << edition.name;
}

std::string editionName(const testing::TestParamInfo<Edition>& info) {
  return info.param.name == "reckoner" ? "full" : "basic";
}

// 49 tokens of nine digits each: the longest expression there is, and the
// longest answer line with -p.
const std::string longestSum = repeated("999999999+", 24) + "999999999";
const std::string longestSumAnswer =
    "999999999" + repeated(" 999999999 +", 24) + " = -769803801";  // 25 * 999999999, wrapped

// A word with a value in both editions, and its -p line in each.
struct Answered {
  std::string word;
  std::string full;
  std::string basic;
};

// In one process and in this order: long words ahead of short ones, so
// that anything a word leaves behind shows in the next answer.
const std::vector<Answered> answeredWords = {
    {longestSum, longestSumAnswer, longestSumAnswer},
    {"1+2", "1 2 + = 3", "1 2 + = 3"},
    {"123456789+1", "123456789 1 + = 123456790", "123456789 1 + = 123456790"},
    {"7", "7 = 7", "7 = 7"},
    {"2+3*4", "2 3 4 * + = 14", "2 3 4 * + = 14"},
    {"(1+2)^2", "1 2 + 2 ^ = 9", "1 2 + 2 ^ = 9"},
    // The editions part where ^ and % meet the other operators.
    {"2+3^2", "2 3 2 ^ + = 11", "2 3 + 2 ^ = 25"},
    {"2*3^2", "2 3 2 ^ * = 18", "2 3 * 2 ^ = 36"},
    {"7%3", "7 3 % = 1", "7 3 % = 343"},
    {"2^3%2", "2 3 ^ 2 % = 0", "2 3 ^ 2 % = 64"},
    {"2^3^2", "2 3 ^ 2 ^ = 64", "2 3 ^ 2 ^ = 64"},
    {"10-2-3", "10 2 - 3 - = 5", "10 2 - 3 - = 5"},
    {"100/7", "100 7 / = 14", "100 7 / = 14"},
    {"3~4", "3 4 ~ = 3", "3 4 ~ = 3"},
    {"2^31", "2 31 ^ = -2147483648", "2 31 ^ = -2147483648"},
    {"2^40", "2 40 ^ = 0", "2 40 ^ = 0"},
    {"2^(0-1)", "2 0 1 - ^ = 0", "2 0 1 - ^ = 0"},
    {"999999999*3", "999999999 3 * = -1294967299", "999999999 3 * = -1294967299"},
    {"0-1", "0 1 - = -1", "0 1 - = -1"},
    // Letters are dropped; brackets leave no blank slot in the postfix line.
    {"a1+2b", "1 2 + = 3", "1 2 + = 3"},
    {"((1))", "1 = 1", "1 = 1"},
    {"(1+2)", "1 2 + = 3", "1 2 + = 3"},
    // The longest word that is kept whole.
    {repeated("a", 4095) + "5", "5 = 5", "5 = 5"},
};

// The value alone, as the line shows it without -p.
std::string valueOf(const std::string& postfixLine) {
  return postfixLine.substr(postfixLine.rfind(" = ") + 3);
}

class ReckonerScriptTest : public testing::TestWithParam<Edition> {
 protected:
  const std::string& answerFor(const Answered& answered) const {
    return GetParam().name == "reckoner" ? answered.full : answered.basic;
  }
};

TEST_P(ReckonerScriptTest, AnswersEveryOperandOneLineEachInOrder) {
  std::vector<std::string> arguments = {"--"};
  std::vector<std::string> postfixLines;
  std::vector<std::string> values;
  for (const Answered& answered : answeredWords) {
    arguments.push_back(answered.word);
    postfixLines.push_back(answerFor(answered));
    values.push_back(valueOf(answerFor(answered)));
  }
  Outcome plain = run(GetParam().path, arguments);
  EXPECT_EQ(plain.out, joinedLines(values));
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(plain.exitStatus, 0);

  arguments.insert(arguments.begin(), "-p");
  Outcome postfix = run(GetParam().path, arguments);
  EXPECT_EQ(postfix.out, joinedLines(postfixLines));
  EXPECT_EQ(postfix.err, "");
  EXPECT_EQ(postfix.exitStatus, 0);
}

TEST_P(ReckonerScriptTest, LongPostfixOptionAndWordsOfOneOperandSplitAtWhiteSpace) {
  for (const char* option : {"--postfix", "--post"}) {
    SCOPED_TRACE(option);
    Outcome outcome = run(GetParam().path, {option, " 1+1\t2*3\n\v\f\r4 ", "", "  "});
    EXPECT_EQ(outcome.out, "1 1 + = 2\n2 3 * = 6\n4 = 4\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitStatus, 0);
  }
}

// Each word of a run answers as it would alone: nothing of the longer,
// failing words before it may reach it.
TEST_P(ReckonerScriptTest, AWordAfterOthersIsAnsweredAsIfAlone) {
  const std::vector<std::string> words = {
      longestSum,
      "1+2",
      repeated("1+", 25),
      "(1)",
      "1234567890",
      "7",
      "((((1+2)*3)-4)/5)",
      "6",
      "(1+2",
      "8",
      "7/0",
      "9",
      "1+",
      "2",
      "123456789*2",
      "3",
      // Twelve slots, then sixteen, then more: each size the reset zeroes
      // differently, with a shorter word after it.
      "1+2*3-4/5%66",
      "4",
      "1+2*3-4/5%6^7+8",
      "5",
      "(1+2)*(3-4)/(5%6)^7",
      "6",
  };
  std::string allWords;
  std::string aloneOut;
  std::string aloneErr;
  for (const std::string& word : words) {
    allWords += word + " ";
    Outcome alone = run(GetParam().path, {"-p", word});
    aloneOut += alone.out;
    aloneErr += alone.err;
  }
  // One operand for all, so that every message names argument 1 as alone.
  Outcome together = run(GetParam().path, {"-p", allWords});
  EXPECT_EQ(together.out, aloneOut);
  EXPECT_EQ(together.err, aloneErr);
  EXPECT_EQ(together.exitStatus, 1);
}

// Standard input is split into words eight bytes at a time where it can
// be: a control byte, which is below the blank and yet part of a word, must
// split nothing wherever it lies in a word or its block, and the words must
// come out as the same words given as one operand do.
TEST_P(ReckonerScriptTest, AControlByteInAWordSplitsNothingWhereverItLies) {
  const std::string pattern = "12+34*5-6+78/9%3+4^2";
  std::string stream;
  std::string operand;
  for (std::size_t length = 1; length <= pattern.size(); ++length) {
    for (std::size_t control :
         {length, std::size_t{0}, std::size_t{7}, std::size_t{8}, length - 1}) {
      std::string word = pattern.substr(0, length);
      if (control < length) {
        word[control] = '\x01';
      }
      stream += word + (length % 3 == 0 ? " \t " : "\n");
      operand += word + " ";
    }
  }
  Outcome read = run(GetParam().path, {"-p", "-f", "-"}, stream);
  Outcome given = run(GetParam().path, {"-p", operand});
  EXPECT_EQ(read.out, given.out);
  EXPECT_EQ(read.exitStatus, given.exitStatus);
  // "12+34" whole, and "12+3" with the control byte after it.
  EXPECT_NE(read.out.find("\n12 34 + = 46\n12 3 + = 15\n"), std::string::npos) << read.out;
}

// An endless word is read to its end without being kept: it is too long,
// the word after it is answered, and the memory stays that of a short run.
TEST_P(ReckonerScriptTest, AnEndlessWordIsTooLongAndCostsNoMemory) {
  Outcome baseline = run(GetParam().path, {"-f", "-"}, "1 2+3\n");
  ASSERT_EQ(baseline.out, "1\n5\n");

  Invocation invocation;
  invocation.arguments = {"-f", "-"};
  invocation.stream = {"1", 64 << 20, " 2+3\n"};
  Outcome endless = run(GetParam().path, invocation);
  EXPECT_EQ(endless.out, "5\n");
  EXPECT_EQ(endless.err,
            messages(GetParam().name, {"-:1: " + repeated("1", 40) + "...: expression too long"}));
  EXPECT_EQ(endless.exitStatus, 1);
  EXPECT_LE(endless.peakKiB, baseline.peakKiB + 4096) << "baseline " << baseline.peakKiB << " KiB";
}

INSTANTIATE_TEST_SUITE_P(Editions, ReckonerScriptTest, testing::ValuesIn(editions), editionName);

// A word without a value, as its message shows it, and why.
struct Failed {
  std::string word;
  std::string shown;
  std::string reason;
};

void PrintTo(const Failed& failed, std::ostream* os) {
  *os << failed.shown << " (" << failed.reason << ")";
}

const std::vector<Failed> failedWords = {
    {"5+", "5+", "missing operand"},
    {"-5", "-5", "missing operand"},
    {"()", "()", "missing operand"},
    {"x", "x", "missing operand"},
    {"12a34", "12a34", "missing operator"},
    {"2(3)", "2(3)", "missing operator"},
    {"1+2)", "1+2)", "unbalanced brackets"},
    {"(1+2", "(1+2", "unbalanced brackets"},
    {"1234567890", "1234567890", "number too long"},
    // 51 tokens; and 50 that end with an operator, which leave no room for
    // the empty slot behind them.
    {repeated("1+", 25) + "1", repeated("1+", 20) + "...", "expression too long"},
    {repeated("1+", 25), repeated("1+", 20) + "...", "expression too long"},
    // One byte more than a word may hold.
    {repeated("a", 4096) + "5", repeated("a", 40) + "...", "expression too long"},
    {"7/0", "7/0", "division by zero"},
    {"0^(0-1)", "0^(0-1)", "division by zero"},
    // A word is shown up to 40 bytes, and bytes that are not printable as "?".
    {repeated("(", 40), repeated("(", 40), "missing operand"},
    {repeated("(", 41), repeated("(", 40) + "...", "missing operand"},
    {"1\x01+", "1?+", "missing operand"},
    {"\xff\x7f", "??", "missing operand"},
};

class ReckonerFailureTest : public testing::TestWithParam<Failed> {};

TEST_P(ReckonerFailureTest, NamesTheOperandOrLineAndGoesOn) {
  const Failed& failed = GetParam();
  for (const Edition& edition : editions) {
    SCOPED_TRACE(edition.name);
    Outcome operand = run(edition.path, {"--", "1+1", failed.word, "2+2"});
    EXPECT_EQ(operand.out, "2\n4\n");
    EXPECT_EQ(operand.err,
              messages(edition.name, {"argument 2: " + failed.shown + ": " + failed.reason}));
    EXPECT_EQ(operand.exitStatus, 1);

    Outcome line = run(edition.path, {"-f", "-"}, "1+1\n" + failed.word + "\n2+2\n");
    EXPECT_EQ(line.out, "2\n4\n");
    EXPECT_EQ(line.err, messages(edition.name, {"-:2: " + failed.shown + ": " + failed.reason}));
    EXPECT_EQ(line.exitStatus, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Reasons, ReckonerFailureTest, testing::ValuesIn(failedWords));

// Standard input read as words, and the lines they stand on.
struct Reading {
  std::string name;
  std::string input;
  Stream stream;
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

// Thousands of short words in a row, so that words straddle the ends of
// the input buffer; and the longest word kept whole right after them.
Reading wordsAcrossBuffers() {
  std::string input;
  std::string out;
  for (int k = 0; k < 5000; ++k) {
    input += std::to_string(k) + "+1" + (k % 7 == 0 ? "\n" : " ");
    out += std::to_string(k + 1) + "\n";
  }
  std::string line = std::to_string(1 + std::count(input.begin(), input.end(), '\n'));
  input += repeated("a", 4095) + "7 " + repeated("a", 4096) + "8 9";
  out += "7\n9\n";
  return {"WordsAcrossBufferEnds",
          input,
          {},
          out,
          {"-:" + line + ": " + repeated("a", 40) + "...: expression too long"},
          1};
}

const std::vector<Reading> readings = {
    {"BlankLinesAndCarriageReturns",
     "1+1\n\n\n  2*3 x\r\n7/0\t4\n",
     {},
     "2\n6\n4\n",
     {"-:4: x: missing operand", "-:5: 7/0: division by zero"},
     1},
    {"WordsOfALineShareItsNumber",
     "x 1 y\n2\v3\f4 z",
     {},
     "1\n2\n3\n4\n",
     {"-:1: x: missing operand", "-:1: y: missing operand", "-:2: z: missing operand"},
     1},
    // Dropped as a letter is, so it still parts the numbers around it.
    {"NulByteSeparatesNumbers",
     "2" + std::string(1, '\0') + "3 4\n",
     {},
     "4\n",
     {"-:1: 2?3: missing operator"},
     1},
    {"LastLineWithoutLineBreak", "\n\n5*5", {}, "25\n", {}, 0},
    {"OnlyWhiteSpace", " \t\r\n\v\f\n", {}, "", {}, 0},
    {"NoInput", "", {}, "", {}, 0},
    {"AMebibyteOfBlankLines",
     "",
     {"\n", 1 << 20, "x\n1+1"},
     "2\n",
     {"-:1048577: x: missing operand"},
     1},
    wordsAcrossBuffers(),
};

class ReckonerReadingTest : public testing::TestWithParam<Reading> {};

TEST_P(ReckonerReadingTest, AnswersEachWordOfStandardInputInOrder) {
  const Reading& reading = GetParam();
  for (const Edition& edition : editions) {
    SCOPED_TRACE(edition.name);
    Invocation invocation;
    invocation.arguments = {"-f", "-"};
    invocation.input = reading.input;
    invocation.stream = reading.stream;
    Outcome outcome = run(edition.path, invocation);
    EXPECT_EQ(outcome.out, reading.out);
    EXPECT_EQ(outcome.err, messages(edition.name, reading.messages));
    EXPECT_EQ(outcome.exitStatus, reading.status);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReckonerReadingTest, testing::ValuesIn(readings), readingName);

class ReckonerFilesTest : public testing::TestWithParam<Edition> {
 protected:
  ScratchFolder folder;
};

TEST_P(ReckonerFilesTest, OperandsFirstThenEachFileInItsOrder) {
  std::string first = folder.write("first", "1+1\nx\n");
  std::string second = folder.write("second", "\n2*2\n");
  Outcome outcome =
      run(GetParam().path, {"-f", first, "3+3", "--file=" + second, "-f", "-", "z 4+4"}, "5+5\ny");
  EXPECT_EQ(outcome.out, "6\n8\n2\n4\n10\n");
  EXPECT_EQ(outcome.err, messages(GetParam().name,
                                  {"argument 2: z: missing operand",
                                   first + ":2: x: missing operand", "-:2: y: missing operand"}));
  EXPECT_EQ(outcome.exitStatus, 1);
}

// Trouble with one file is status 2 even where words failed too, and the
// files after it are still read.
TEST_P(ReckonerFilesTest, AFileThatCannotBeReadIsTroubleAndTheRestIsRead) {
  std::string words = folder.write("words", "x\n1+1\n");
  std::string missing = folder.path() + "/missing";
  Outcome outcome = run(GetParam().path, {"-f", missing, "-f", folder.path(), "-f", words, "y"});
  EXPECT_EQ(outcome.out, "2\n");
  EXPECT_EQ(outcome.err, messages(GetParam().name, {"argument 1: y: missing operand",
                                                    missing + ": No such file or directory",
                                                    folder.path() + ": read error: Is a directory",
                                                    words + ":1: x: missing operand"}));
  EXPECT_EQ(outcome.exitStatus, 2);
}

TEST_P(ReckonerFilesTest, StandardInputIsReadOnlyWithoutOperandsAndFiles) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  const Case cases[] = {
      {{"-p"}, "2 3 4 * + = 14\n"},  // options alone: standard input
      {{"-p", "1+1"}, "1 1 + = 2\n"},
      {{"-f", folder.write("sum", "1+1")}, "2\n"},
      {{""}, ""},  // an operand without a word is still an operand
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    Outcome outcome = run(GetParam().path, c.arguments, "2+3*4\n");
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitStatus, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, ReckonerFilesTest, testing::ValuesIn(editions), editionName);

// % is the remainder only in the full edition; in the basic one it is the
// power, and x to the power 0 is 1.
TEST(ReckonerEditions, PercentByZeroFailsOnlyAsTheRemainder) {
  Outcome full = run(fullEdition.path, {"-p", "7%0", "7%(2-2)"});
  EXPECT_EQ(full.out, "");
  EXPECT_EQ(full.err, messages("reckoner", {"argument 1: 7%0: division by zero",
                                            "argument 2: 7%(2-2): division by zero"}));
  EXPECT_EQ(full.exitStatus, 1);

  Outcome basic = run(basicEdition.path, {"-p", "7%0", "7%(2-2)"});
  EXPECT_EQ(basic.out, "7 0 % = 1\n7 2 2 - % = 1\n");
  EXPECT_EQ(basic.err, "");
  EXPECT_EQ(basic.exitStatus, 0);
}

}  // namespace
}  // namespace script
