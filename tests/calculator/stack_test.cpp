/*
 * Checks the order and empty state of the one shared working stack, which each stack test clears
 * first, and the digit test over all 8-bit values.
 */
#include <gtest/gtest.h>

#include "calculator/working_stack.h"

namespace calculator {
namespace {

TEST(WorkingStackTest, PeekOnEmptyGivesCloseBracketAndLeavesItEmpty) {
  clearStack();
  EXPECT_EQ(peek(), ')');
  EXPECT_EQ(isEmpty(), 1);
}

TEST(WorkingStackTest, KeepsFullIntegersLastInFirstOut) {
  clearStack();
  push(-1);
  push(2147483647);
  push(-2147483647 - 1);
  EXPECT_EQ(isEmpty(), 0);
  EXPECT_EQ(peek(), -2147483647 - 1);
  EXPECT_EQ(pop(), -2147483647 - 1);
  EXPECT_EQ(pop(), 2147483647);
  EXPECT_EQ(pop(), -1);
  EXPECT_EQ(isEmpty(), 1);
}

TEST(WorkingStackTest, DigitTestTakesOnlyAsciiDigits) {
  // Starts at -128 to cover bytes that are negative where char is signed.
  for (int c = -128; c < 128; ++c) {
    int expected = c >= '0' && c <= '9' ? 1 : 0;
    EXPECT_EQ(isDigitChar(static_cast<char>(c)), expected) << c;
  }
}

}  // namespace
}  // namespace calculator
