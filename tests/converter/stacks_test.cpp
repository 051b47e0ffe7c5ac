/*
 * Checks the converter's operator and fragment stacks, the binding of its input and its operator
 * precedences. The cases share one global `state`, so those that touch it call resetConverter()
 * first and do not depend on their order. The operator stack reports trouble by -1 or a printed
 * message, the fragment stack by a null pointer or 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "converter/converter_state.h"

namespace converter {
namespace {

TEST(OperatorStackTest, PopOnEmptyGivesMinusOneAndStaysEmpty) {
  resetConverter();
  EXPECT_EQ(popOperator(), -1);
  EXPECT_EQ(state.operators.top, -1);
}

TEST(OperatorStackTest, FiftyPushesFillItAndTheFiftyFirstIsRefusedWithAMessage) {
  resetConverter();
  testing::internal::CaptureStdout();
  for (int i = 0; i < 50; ++i) {
    pushOperator(static_cast<char>('A' + i % 26));
  }
  std::string quiet = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  pushOperator('+');
  std::fflush(stdout);
  std::string refused = testing::internal::GetCapturedStdout();
  EXPECT_EQ(quiet, "");
  EXPECT_EQ(refused, "\nStack is full.\n");
  EXPECT_EQ(state.operators.top, 49);
  // The last push accepted had i = 49, and 49 % 26 = 23 makes it 'X': the refused '+' has
  // overwritten nothing.
  EXPECT_EQ(popOperator(), 'A' + 49 % 26);
}

TEST(OperatorStackTest, PopsGiveByteValues) {
  resetConverter();
  pushOperator('\xff');
  pushOperator('(');
  EXPECT_EQ(popOperator(), '(');
  // Where char is signed, '\xff' is -1, the mark of an empty stack; giving it back as 255 keeps
  // the two apart.
  EXPECT_EQ(popOperator(), 0xff);
}

TEST(ConverterStateTest, BindingInputEndsResultLineAtItsLength) {
  resetConverter();
  // With every byte an 'x' beforehand, the terminator at index 3 can only come from bindInput().
  std::memset(state.resultLine, 'x', sizeof state.resultLine);
  char text[] = "ab+";
  bindInput(text);
  EXPECT_EQ(state.inputLength, 3);
  EXPECT_EQ(state.resultLine[3], '\0');
  EXPECT_EQ(state.scanPos, text);
  EXPECT_EQ(state.writePos, state.resultLine);
}

TEST(ConverterStateTest, PrecedenceLevels) {
  const std::string levels[] = {"^", "*/%", "+-"};
  for (int c = -128; c < 128; ++c) {
    char ch = static_cast<char>(c);
    int expected = levels[0].find(ch) != std::string::npos   ? 3
                   : levels[1].find(ch) != std::string::npos ? 2
                   : levels[2].find(ch) != std::string::npos ? 1
                                                             : 0;
    EXPECT_EQ(precedenceOf(ch), expected) << c;
  }
}

TEST(FragmentStackTest, HoldsFortyNineAndPopsNothingWhenEmpty) {
  resetConverter();
  EXPECT_EQ(popFragment(), nullptr);
  const char* one = makeFragment("a");
  for (int i = 0; i < 49; ++i) {
    EXPECT_EQ(pushFragment(one), 1);
  }
  EXPECT_EQ(pushFragment(one), 0);
  // The refused fiftieth push leaves the index where it was.
  EXPECT_EQ(state.fragments.index, 49);
  EXPECT_STREQ(popFragment(), "a");
}

TEST(FragmentStackTest, FragmentsHoldAtMostFortyNineCharacters) {
  resetConverter();
  EXPECT_STREQ(makeFragment(std::string(49, 'a').c_str()), std::string(49, 'a').c_str());
  EXPECT_EQ(makeFragment(std::string(50, 'a').c_str()), nullptr);
}

}  // namespace
}  // namespace converter
