#include "calculator/tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calculator/cycle.h"
#include "calculator/cycle_state.h"

namespace calculator {
namespace {

std::string repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

struct TokenizeCase {
  std::string expression;
  std::vector<std::string> slots;  // the non-empty slots from slot 0
  int tokenCount;
};

void PrintTo(const TokenizeCase& c, std::ostream* os) {
  *os << c.expression.substr(0, 40);
}

class TokenizeTest : public testing::TestWithParam<TokenizeCase> {};

TEST_P(TokenizeTest, FillsSlotsAndLeavesTokenCountWhereTheLaterStagesStop) {
  const TokenizeCase& c = GetParam();
  resetCycle();
  ASSERT_EQ(tokenize(cycle.tokenTable, c.expression), Error::none);
  EXPECT_EQ(cycle.tokenCount, c.tokenCount);
  for (int i = 0; i < slotCount; ++i) {
    std::size_t at = static_cast<std::size_t>(i);
    std::string expected = at < c.slots.size() ? c.slots[at] : "";
    EXPECT_EQ(std::string(cycle.tokenTable.slot[i]), expected) << "slot " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Words, TokenizeTest,
                         testing::ValuesIn(std::vector<TokenizeCase>{
                             {"12+(3)", {"12", "+", "(", "3", ")"}, 5},
                             {"12+3", {"12", "+", "3"}, 2},
                             {"12a34", {"12", "34"}, 1},
                             {"1.5+2", {"1", "5", "+", "2"}, 3},
                             {"-5", {"-", "5"}, 1},
                             {"5~3%2^1/4", {"5", "~", "3", "%", "2", "^", "1", "/", "4"}, 8},
                             {"abc", {}, 0},
                             {"", {}, 0},
                             {"123456789", {"123456789"}, 0},
                             {"x123456789y", {"123456789"}, 1},
                             {repeat("a", 4000) + "7", {"7"}, 0},
                         }));

// Slot 49 is the last: a number may end there, and a word ending in a
// non-digit may end with slot 49 as its empty slot.
TEST(TokenizeBoundaryTest, UsesEveryOneOfTheFiftySlots) {
  resetCycle();
  ASSERT_EQ(tokenize(cycle.tokenTable, "(" + repeat("1+", 24) + "2"), Error::none);
  EXPECT_EQ(cycle.tokenCount, 49);
  EXPECT_STREQ(cycle.tokenTable.slot[49], "2");

  resetCycle();
  ASSERT_EQ(tokenize(cycle.tokenTable, "(" + repeat("1+", 23) + "1)"), Error::none);
  EXPECT_EQ(cycle.tokenCount, 49);
  EXPECT_STREQ(cycle.tokenTable.slot[48], ")");
  EXPECT_STREQ(cycle.tokenTable.slot[49], "");
}

// A number is read eight bytes at a time and its end told from the bytes
// after it: every length, before every kind of byte (the end of the word,
// those around the digits, an operator, one that carries when the digits
// are told apart, the highest), must lay its digits alone and their value,
// where the word's text lies in memory and where it lies in the cycle's
// expression with the word's last byte at the buffer's end.
TEST(TokenizeNumberTest, LaysEveryLengthBeforeEveryByte) {
  const std::string followers[] = {"", "/", ":", "+", ")", "a", "\x8a", "\xff"};
  for (std::size_t length = 1; length <= 9; ++length) {
    const std::string digits = std::string("987654321").substr(9 - length);
    const std::string whole = digits + std::string(slotSize - length, '\0');  // the slot
    for (const std::string& after : followers) {
      const std::string word = "(" + digits + after;
      SCOPED_TRACE(word);
      const std::string longest = std::string(longestExpression - word.size(), 'a') + word;
      for (const std::string& text : {word, longest}) {
        resetCycle();
        ASSERT_EQ(tokenize(cycle.tokenTable, text), Error::none);
        EXPECT_EQ(std::string(cycle.tokenTable.slot[1], slotSize), whole);
        EXPECT_EQ(valueOf(SlotsOf::tokens, &cycle.tokenTable.slot[1]), std::stoi(digits));
        takeExpression(text);
        cycle.expression[cycle.expressionLength] = '\0';
        tokenizeAndCheck(cycle.tokenTable, {cycle.expression, text.size()});
        EXPECT_EQ(std::string(cycle.tokenTable.slot[1], slotSize), whole);
        EXPECT_EQ(valueOf(SlotsOf::tokens, &cycle.tokenTable.slot[1]), std::stoi(digits));
      }
    }
  }
  resetCycle();
}

struct LimitCase {
  std::string name;
  std::string expression;
  Error error;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class TokenizeLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(TokenizeLimitTest, ReportsTheFirstLimitReachedAndStaysInTheTable) {
  const LimitCase& c = GetParam();
  resetCycle();
  EXPECT_EQ(tokenize(cycle.tokenTable, c.expression), c.error);
  EXPECT_LE(cycle.tokenCount, slotCount);
  EXPECT_LE(cycle.digitCount, longestNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TokenizeLimitTest,
    testing::ValuesIn(std::vector<LimitCase>{
        {"TenDigits", "1234567890", Error::numberTooLong},
        {"TenDigitsAfterOperator", "1+1234567890", Error::numberTooLong},
        {"FiftyOneTokens", "((" + repeat("1+", 24) + "1", Error::expressionTooLong},
        {"FiftyTokensNoEmptySlot", repeat("1+", 25), Error::expressionTooLong},
        {"FiftyTokensClosedByLetter", "(" + repeat("1+", 24) + "1x", Error::expressionTooLong},
        {"SlotsRunOutBeforeLongNumber", repeat("1+", 25) + "1234567890", Error::expressionTooLong},
        {"LongNumberBeforeSlotsRunOut", "1234567890" + repeat("+1", 30), Error::numberTooLong},
        {"ManyOperatorsOnly", repeat("+", 4096), Error::expressionTooLong},
    }),
    [](const testing::TestParamInfo<LimitCase>& testInfo) { return testInfo.param.name; });

struct CheckCase {
  std::string expression;
  Error error;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.expression;
}

class CheckTokensTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckTokensTest, ReportsTheFirstRuleBroken) {
  const CheckCase& c = GetParam();
  resetCycle();
  ASSERT_EQ(tokenize(cycle.tokenTable, c.expression), Error::none);
  EXPECT_EQ(checkTokens(cycle.tokenTable), c.error) << "expected \"" << errorText(c.error) << "\"";
}

INSTANTIATE_TEST_SUITE_P(Expressions, CheckTokensTest,
                         testing::ValuesIn(std::vector<CheckCase>{
                             {"2+3*4", Error::none},
                             {"(7)", Error::none},
                             {"((1+2))*(3)", Error::none},
                             {"5~3", Error::none},
                             {"1a+b2", Error::none},
                             {"5+", Error::missingOperand},
                             {"-5", Error::missingOperand},
                             {"3*-2", Error::missingOperand},
                             {"+", Error::missingOperand},
                             {"()", Error::missingOperand},
                             {"5+(", Error::missingOperand},
                             {"abc", Error::missingOperand},
                             {"", Error::missingOperand},
                             {"(+1)", Error::missingOperand},
                             {"12a34", Error::missingOperator},
                             {"1.5+2", Error::missingOperator},
                             {"2(3)", Error::missingOperator},
                             {"(1)(2)", Error::missingOperator},
                             {"1+2)", Error::unbalancedBrackets},
                             {"(1+2", Error::unbalancedBrackets},
                             {")", Error::missingOperand},
                             {"1)+(2", Error::unbalancedBrackets},
                             // The first rule broken wins, reading left to right.
                             {"(1 2", Error::missingOperator},
                             {"1+2)3", Error::unbalancedBrackets},
                         }));

// What tokenizing whole and then checking finds, with the fault first in
// reading order: where the tokenizer stops, a rule that the tokens before
// that place broke is the word's fault.
Error tokenizeThenCheck(const std::string& word) {
  Error apart = tokenize(cycle.tokenTable, word);
  if (apart == Error::none) {
    return checkTokens(cycle.tokenTable);
  }
  TokenCheck check;
  for (std::int32_t i = 0; i < cycle.tokenCount; ++i) {
    checkToken(check, kindOf(cycle.tokenTable.slot[i][0]));
  }
  return check.error != Error::none ? check.error : apart;
}

// The answer reads a word once, checking each token as it is laid; that
// must find what tokenizing whole and then checking finds, for every word.
TEST(TokenizeAndCheckTest, FindsWhatTokenizingThenCheckingFinds) {
  const std::string alphabet = "0123456789+-*/%^~()a ";
  std::mt19937 random(20261222);
  std::vector<std::string> words = {"",
                                    "1234567890",
                                    "(((",
                                    "9)",
                                    "1+2)3",
                                    "(1 2",
                                    "123456789",
                                    "1+123456789",
                                    "123456789+1",
                                    "1+1234567890",
                                    "12345678901+1",
                                    "1+2)+1234567890",
                                    "1 1234567890"};
  for (int i = 0; i < 20000; ++i) {
    std::string word(random() % 70, ' ');
    for (char& c : word) {
      c = alphabet[random() % alphabet.size()];
    }
    words.push_back(word);
  }
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    resetCycle();
    Error apart = tokenizeThenCheck(word);
    TokenTable laid = cycle.tokenTable;
    std::int32_t laidCount = cycle.tokenCount;
    // Read where the answer reads it: in the cycle's expression, with the
    // NUL after it and the room behind that.
    takeExpression(word);
    cycle.expression[cycle.expressionLength] = '\0';
    ASSERT_EQ(tokenizeAndCheck(cycle.tokenTable, {cycle.expression, word.size()}), apart);
    ASSERT_EQ(std::memcmp(&laid, &cycle.tokenTable, sizeof laid), 0);
    ASSERT_EQ(cycle.tokenCount, laidCount);
  }
}

}  // namespace
}  // namespace calculator
