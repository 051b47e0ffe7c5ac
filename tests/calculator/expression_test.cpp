// The way from a word to its value, in the edition this test is built for.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "calculator/cycle.h"
#include "calculator/decimal.h"
#include "calculator/edition.h"
#include "calculator/postfix.h"
#include "calculator/tokenizer.h"
#include "calculator/working_stack.h"
#include "streams.h"

namespace calculator {
namespace {

std::string printedPostfix() {
  return support::written([](std::FILE* out) { printPostfix(cycle.postfixTable, out); });
}

struct ExpressionCase {
  std::string expression;
  std::string postfix;
  std::int32_t value;
  Error error = Error::none;  // from the evaluation, after the postfix form
};

void PrintTo(const ExpressionCase& c, std::ostream* os) {
  *os << c.expression;
}

class ExpressionTest : public testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionTest, PrintsPostfixFormAndValue) {
  const ExpressionCase& c = GetParam();
  takeExpression(c.expression);
  Answer answer = answerExpression();
  ASSERT_EQ(answer.hasPostfix, 1) << errorText(answer.error);
  EXPECT_EQ(printedPostfix(), c.postfix);
  EXPECT_EQ(answer.error, c.error) << errorText(answer.error);
  if (c.error == Error::none) {
    EXPECT_EQ(answer.value, c.value);
  }
}

constexpr std::int32_t smallest = -2147483647 - 1;

INSTANTIATE_TEST_SUITE_P(BothEditions, ExpressionTest,
                         testing::ValuesIn(std::vector<ExpressionCase>{
                             {"2+3*4", "234*+", 14},
                             {"2*3+4", "23*4+", 10},
                             {"(1+2)*3", "12+3*", 9},
                             {"2*(3+4)", "234+*", 14},
                             {"9-(2-1)", "921--", 8},
                             {"((2+3)*(4-1))^2", "23+41-*2^", 225},
                             {"100-2-3", "1002-3-", 95},
                             {"8/2/2", "82/2/", 2},
                             {"10/3", "103/", 3},
                             {"7-10", "710-", -3},
                             {"5~3", "53~", 5},
                             {"1a+b2", "12+", 3},
                             // Numbers of every length, and with leading zeros, each
                             // worth what its digits say wherever the conversion puts it.
                             {"123456789-12345678-1234567-123456-12345-1234-123-12-1",
                              "12345678912345678-1234567-123456-12345-1234-123-12-1-", 109739373},
                             {"007*(0010+2)", "00700102+*", 84},
                             {"(((9)))-(8-(7-(6)))", "9876---", 2},
                             // Every operator groups to the left, "^" too.
                             {"2^3^2", "23^2^", 64},
                             // A bracket around a single number is only a bracket.
                             {"(7)", "7", 7},
                             {"2*(3)", "23*", 6},
                             {"(1)+(2)", "12+", 3},
                             {"((1+2))", "12+", 3},
                             // 32-bit wrapping, never a trap.
                             {"99999*99999", "9999999999*", 1409865409},
                             {"2^31-1+1", "231^1-1+", smallest},
                             {"0-(2^31)-1", "0231^-1-", 2147483647},
                             {"(2^31)/(0-1)", "231^01-/", smallest},
                             {"(0-7)/2", "07-2/", -3},
                             {"1/0", "10/", 0, Error::divisionByZero},
                             {"1+2*(3/(2-2))", "12322-/*+", 0, Error::divisionByZero},
                             // Powers: the low 32 bits of the exact power, for every exponent.
                             {"0^0", "00^", 1},
                             {"2^31", "231^", smallest},
                             {"2^40", "240^", 0},
                             {"2^63", "263^", 0},
                             {"3^39", "339^", -1201670133},
                             {"3^40", "340^", 689956897},
                             {"7^20", "720^", -1199696159},
                             {"3^999999999", "3999999999^", -1170373973},
                             {"(0-3)^3", "03-3^", -27},
                             // Negative exponents truncate the real power toward zero.
                             {"2^(1-2)", "212-^", 0},
                             {"(0-2)^(0-1)", "02-01-^", 0},
                             {"1^(0-5)", "105-^", 1},
                             {"(0-1)^(0-3)", "01-03-^", -1},
                             {"(0-1)^(0-2)", "01-02-^", 1},
                             {"0^(0-1)", "001-^", 0, Error::divisionByZero},
                         }));

// Where the editions differ: "%" and the precedence levels.
INSTANTIATE_TEST_SUITE_P(
    ThisEdition, ExpressionTest,
    testing::ValuesIn(basicEdition
                          ? std::vector<ExpressionCase>{
                                {"2+3^2", "23+2^", 25},
                                {"2%3^2", "23%2^", 64},
                                {"6/(1+1)^2", "611+/2^", 9},
                                {"10%3", "103%", 1000},
                                {"4%2*3", "42%3*", 48},
                                {"2+3%2", "23+2%", 25},
                                {"2%40", "240%", 0},
                                {"5%0", "50%", 1},
                                {"0%(0-1)", "001-%", 0, Error::divisionByZero},
                            }
                          : std::vector<ExpressionCase>{
                                {"2+3^2", "232^+", 11},
                                {"2%3^2", "232^%", 2},
                                {"6/(1+1)^2", "611+2^/", 1},
                                {"10%3", "103%", 1},
                                {"4%2*3", "42%3*", 0},
                                {"(0-7)%3", "07-3%", -1},
                                {"7%(0-3)", "703-%", 1},
                                {"(2^31)%(0-1)", "231^01-%", 0},
                                {"5%0", "50%", 0, Error::divisionByZero},
                            }));

TEST(OutranksTest, MatchesThePrecedenceTableOfThisEdition) {
  // Columns: the stack top; rows: the incoming token. "\0" is the empty slot.
  const std::string tops = "()*/%+-^~";
  struct Row {
    char incoming;
    const char* full;
    const char* basic;
  };
  const Row rows[] = {
      {'(', "111111111", "111111111"}, {')', "100000000", "100000000"},
      {'*', "100001100", "100001100"}, {'/', "100001100", "100001100"},
      {'%', "100001100", "100000000"}, {'+', "100000000", "100000000"},
      {'-', "100000000", "100000000"}, {'^', "101111100", "100000000"},
      {'~', "100000000", "100000000"}, {'\0', "100000000", "100000000"},
  };
  for (const Row& row : rows) {
    const char* expected = basicEdition ? row.basic : row.full;
    for (std::size_t k = 0; k < tops.size(); ++k) {
      EXPECT_EQ(outranks(row.incoming, tops[k]), expected[k] - '0')
          << "incoming " << row.incoming << " on " << tops[k];
    }
    EXPECT_EQ(outranks(row.incoming, 0), row.incoming == '(' ? 1 : 0);
  }
}

// A cycle converts on an empty stack into an empty table. The conversion
// on anything else, which only a caller of its own can leave, still ranks
// each stacked value as outranks does and writes no slot past the table.
TEST(ToPostfixTest, RanksLeftOverValuesAndStopsAtTheTableEnd) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> stacked;  // pushed before, bottom first
    std::int32_t written;               // postfix slots taken before
    std::vector<std::string> slots;     // from slot `written` on
  };
  const Case cases[] = {
      {"an operator below outranks the incoming one", {'*'}, 0, {"1", "*", "2", "+"}},
      // 296 is no character, though its low byte is "(": popped, then dropped.
      {"a value that is no character ranks as unranked", {256 + '('}, 0, {"1", "2", "+"}},
      {"the last two slots take the numbers, the operator finds none", {}, 48, {"1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetCycle();
    for (std::int32_t value : c.stacked) {
      push(value);
    }
    cycle.postfixCount = c.written;
    ASSERT_EQ(tokenize(cycle.tokenTable, "1+2"), Error::none);
    toPostfix(cycle.tokenTable, cycle.postfixTable);
    ASSERT_EQ(cycle.postfixCount, c.written + static_cast<std::int32_t>(c.slots.size()));
    for (std::size_t k = 0; k < c.slots.size(); ++k) {
      EXPECT_EQ(std::string(cycle.postfixTable.slot[static_cast<std::size_t>(c.written) + k]),
                c.slots[k]);
    }
    EXPECT_EQ(isEmpty(), 1);
  }
  resetCycle();
}

// The answer's digits are made ten at a time and their length looked up:
// every length, sign and edge of a power of ten must still come out as
// std::to_chars writes it, with nothing past the room asked for.
TEST(WriteDecimalTest, WritesWhatToCharsWrites) {
  std::vector<std::int32_t> values = {0, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()};
  for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
    for (std::int64_t near = power - 2; near <= power + 1; ++near) {
      values.push_back(static_cast<std::int32_t>(near));
      values.push_back(static_cast<std::int32_t>(-near));
    }
  }
  // Across the whole range, in steps that are no round number.
  for (std::int64_t value = std::numeric_limits<std::int32_t>::min();
       value <= std::numeric_limits<std::int32_t>::max(); value += 7919 * 1009) {
    values.push_back(static_cast<std::int32_t>(value));
  }
  for (std::int32_t value : values) {
    char expected[16];
    const char* end = std::to_chars(expected, expected + sizeof expected, value).ptr;
    char room[decimalRoom + 1];
    room[decimalRoom] = '#';
    const std::size_t length = writeDecimal(room, value);
    EXPECT_EQ(std::string(room, length),
              std::string(expected, static_cast<std::size_t>(end - expected)))
        << value;
    EXPECT_EQ(room[decimalRoom], '#') << value;
  }
}

}  // namespace
}  // namespace calculator
