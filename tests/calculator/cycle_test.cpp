// Whole cycles up to the continue prompt, byte for byte, on piped input.

#include "calculator/cycle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calculator/edition.h"
#include "streams.h"

namespace calculator {
namespace {

// Spelled out for each edition, so that the cycles built on it pin the wording itself; the cases
// where the input ends take expressionPrompt() instead.
const std::string prompt =
    basicEdition ? "Ebarat riazi ra vared konid ...................... : "
                 : "Ebarat riazi ra vared konid ( * / % + - ^) ...................... : ";

// A cycle ends right after its question, with no newline, so the expected text of several cycles
// is their plain concatenation.
std::string valueCycle(const std::string& postfix, const std::string& value) {
  return prompt + "\nPostfix Form ......... : " + postfix +
         "\nNatije .......................... : " + value + "\n continue(y/n):";
}

// Has no postfix line: these errors are reported in its place.
std::string errorCycle(const std::string& reason) {
  return prompt + "\nError ........................... : " + reason + "\n continue(y/n):";
}

// Here the postfix form is already written when evaluation fails, so both lines appear: "10/0"
// shows "100/" and then the error.
std::string failedEvaluationCycle(const std::string& postfix, const std::string& reason) {
  return prompt + "\nPostfix Form ......... : " + postfix +
         "\nError ........................... : " + reason + "\n continue(y/n):";
}

// Runs up to `cycles` cycles on `input` as standard input, as the dialogue
// does: until one finds the input ended. Returns what they wrote.
std::string runCycles(const std::string& input, int cycles) {
  // One stream serves all the cycles, so the words a cycle leaves unread feed the next; a new pipe
  // for each cycle would start the input over.
  support::PipedInput in(input);
  return support::written([&](std::FILE* out) {
    for (int i = 0; i < cycles; ++i) {
      // The cycle that ends the loop has already written its prompt, which stays in the returned
      // text.
      if (runCycle(*in.stream, out, {}) != CycleEnd::answered) {
        break;
      }
    }
  });
}

// `cycles` is an upper limit, not a count: "1+2" with 3 gives one full cycle, then a lone prompt.
struct CycleCase {
  std::string name;
  std::string input;
  int cycles;
  std::string output;
};

// GoogleTest finds this overload by its argument's type and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const CycleCase& c, std::ostream* os) {
  *os << c.name;
}

class CycleTest : public testing::TestWithParam<CycleCase> {};

TEST_P(CycleTest, WritesTheDialogueByteForByte) {
  const CycleCase& c = GetParam();
  EXPECT_EQ(runCycles(c.input, c.cycles), c.output);
}

// Several cases stand in pairs on both sides of a limit: nine digits pass and ten fail, a word of
// 4096 characters passes and one of 4097 fails. Postfix forms run numbers together, so 999999999+1
// reads "9999999991+". The overlong word checks that its rest is not taken for the next
// expression: the second cycle must read 1+2.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, CycleTest,
    testing::ValuesIn(std::vector<CycleCase>{
        {"ValueAndPostfix", "2+3*4\n", 1, valueCycle("234*+", "14")},
        {"NegativeValue", "7-10", 1, valueCycle("710-", "-3")},
        {"LaterWordsFeedLaterCycles", "  1+2 3*4\n\t(5)\n", 3,
         valueCycle("12+", "3") + valueCycle("34*", "12") + valueCycle("5", "5")},
        // The end of input is no word: the prompt is all its cycle writes.
        {"EndOfInputEndsTheCycles", "1+2", 3, valueCycle("12+", "3") + expressionPrompt()},
        {"NoInputAtAll", "", 1, expressionPrompt()},
        {"OnlyWhiteSpace", " \n\t\n", 2, expressionPrompt()},
        {"MissingOperand", "5+", 1, errorCycle("missing operand")},
        {"MissingOperator", "2(3)", 1, errorCycle("missing operator")},
        {"UnbalancedBrackets", "(1+2", 1, errorCycle("unbalanced brackets")},
        {"NumberTooLong", "1234567890+1", 1, errorCycle("number too long")},
        {"NineDigits", "999999999+1", 1, valueCycle("9999999991+", "1000000000")},
        {"DivisionByZeroAfterPostfix", "10/0", 1,
         failedEvaluationCycle("100/", "division by zero")},
        {"WordOf4096Characters", std::string(4095, 'x') + "7", 1, valueCycle("7", "7")},
        {"WordOf4097Characters", std::string(4096, 'x') + "7", 1,
         errorCycle("expression too long")},
        {"OverlongWordThenNextWord", std::string(20000, '1') + " 1+2", 2,
         errorCycle("expression too long") + valueCycle("12+", "3")},
    }),
    [](const testing::TestParamInfo<CycleCase>& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace calculator
