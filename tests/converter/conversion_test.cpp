// Each mode's chain on one line, with the label and result it prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converter/converter_state.h"
#include "converter/flow.h"
#include "converter/infix_scan.h"
#include "streams.h"

namespace converter {
namespace {

// The helpers can't be merged, because the comparison is exact to the byte and the spacing around
// the colon differs: direct infix conversions print ": ", while rebuilt infix and the two-stage
// modes print " :". The lower-case "infix" is part of the expected text too.
std::string prefixLine(const std::string& text) {
  return "\nThe Prefix expression is: " + text + "\n";
}
std::string postfixLine(const std::string& text) {
  return "\nThe Postfix expression is: " + text + "\n";
}
std::string infixLine(const std::string& text) {
  return "\nThe infix expression is :" + text + "\n";
}
std::string postfixFromPrefixLine(const std::string& text) {
  return "\nThe Postfix expression is :" + text + "\n";
}
std::string prefixFromPostfixLine(const std::string& text) {
  return "\nThe Prefix expression is :" + text + "\n";
}
std::string errorLine(const std::string& reason) {
  return "\nError: " + reason + "\n";
}

// What mode `key` prints for `line`, as the program runs it after reading.
std::string convert(char key, const std::string& line) {
  // A failed EXPECT lets the function go on, so the min below is what keeps an overlong case
  // within 49 bytes and leaves the terminator in place.
  EXPECT_LE(line.size(), 49U);
  // The copy below brings no terminator, so the old contents have to go first: "b" copied over a
  // leftover "a+b*c" would otherwise be converted as "b+b*c".
  std::memset(state.inputLine, 0, sizeof state.inputLine);
  std::memcpy(state.inputLine, line.data(), std::min<std::size_t>(line.size(), 49));
  return support::written([key](std::FILE* out) { runMode(key, Error::none, out); });
}

struct ModeCase {
  char key;
  std::string line;
  std::string printed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase; a failing case is then named by its mode and line.
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << "mode " << c.key << " on \"" << c.line << "\"";
}

class ModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeTest, PrintsTheConversion) {
  const ModeCase& c = GetParam();
  EXPECT_EQ(convert(c.key, c.line), c.printed);
}

// Infix, its postfix form (mode 2) and its prefix form (mode 1).
struct InfixCase {
  std::string infix;
  std::string postfix;
  std::string prefix;
};

// Operators of equal rank group from the left, ^ included, so a^b^c becomes ab^c^ and not abc^^.
// Letters and digits standing together form one operand, whose characters keep their order in both
// forms: 12+34*5 gives +12*345. Nothing in the output separates neighbouring operands. Spaces and
// tabs vanish, and an empty or blank line converts to empty text without an error.
const InfixCase infixCases[] = {
    {"a+b*c", "abc*+", "+a*bc"},
    {"(a+b)*c", "ab+c*", "*+abc"},
    {"a+b*c-d", "abc*+d-", "-+a*bcd"},
    {"a^b^c", "ab^c^", "^^abc"},
    {"a-b-c", "ab-c-", "--abc"},
    {"a*(b+c)/d", "abc+*d/", "/*a+bcd"},
    {"a+(b*c^d)-e", "abcd^*+e-", "-+a*b^cde"},
    {"a%b^c", "abc^%", "%a^bc"},
    {"a + b", "ab+", "+ab"},
    {"\ta\t+ b ", "ab+", "+ab"},
    {"ab+cd", "abcd+", "+abcd"},
    {"12+34*5", "12345*+", "+12*345"},
    {"((a))", "a", "a"},
    {"a", "a", "a"},
    {"", "", ""},
    {"   ", "", ""},
};

// Each row yields two cases, so a new row needs both its postfix and its prefix form.
std::vector<ModeCase> infixModes() {
  std::vector<ModeCase> cases;
  for (const InfixCase& c : infixCases) {
    cases.push_back({'2', c.infix, postfixLine(c.postfix)});
    cases.push_back({'1', c.infix, prefixLine(c.prefix)});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(InfixScans, ModeTest, testing::ValuesIn(infixModes()));

// Both infix modes check the text as typed, so both give the same reason.
std::vector<ModeCase> badInfix() {
  // The first mistake from the left decides the reason, in mode 1 too: "+&" lacks an operand
  // before its bad character is reached, though a scan from the right would meet & first. A blank
  // ends an operand, so "a b" lacks an operator where "ab" would pass. There is no unary minus, a
  // carriage return is no blank, and "a+b)*(c" fails although its brackets are equal in number.
  const std::pair<std::string, std::string> cases[] = {
      {"a&b", "invalid character"},       {"a.b", "invalid character"},
      {"a+&", "invalid character"},       {"a\rb", "invalid character"},
      {"a+", "missing operand"},          {"+a", "missing operand"},
      {"a*-b", "missing operand"},        {"()", "missing operand"},
      {"+&", "missing operand"},          {")a", "missing operand"},
      {"a b", "missing operator"},        {"a(b)", "missing operator"},
      {"(a)(b)", "missing operator"},     {"a)", "unbalanced brackets"},
      {"(a+b", "unbalanced brackets"},    {"((a)", "unbalanced brackets"},
      {"a+b)*(c", "unbalanced brackets"},
  };
  std::vector<ModeCase> modes;
  for (const auto& [line, reason] : cases) {
    modes.push_back({'1', line, errorLine(reason)});
    modes.push_back({'2', line, errorLine(reason)});
  }
  return modes;
}

INSTANTIATE_TEST_SUITE_P(InfixMistakes, ModeTest, testing::ValuesIn(badInfix()));

// Every joined pair gets brackets and a lone operand gets none, so n operands rebuild to 4n-3
// characters: n operands, n-1 operators and 2(n-1) brackets. Unlike the infix scans, a rebuild
// takes each character as an operand of its own, so "12+" gives (1+2), and it lets & through as an
// operator. Mode 4 reads from the right, which is why "ab+" fails there at its first character.
INSTANTIATE_TEST_SUITE_P(Rebuilds, ModeTest,
                         testing::ValuesIn(std::vector<ModeCase>{
                             {'3', "ab+", infixLine("(a+b)")},
                             {'3', "abc*+", infixLine("(a+(b*c))")},
                             {'3', "ab+c*", infixLine("((a+b)*c)")},
                             {'3', "ab+cd-*", infixLine("((a+b)*(c-d))")},
                             {'3', "ab^c^", infixLine("((a^b)^c)")},
                             {'3', "12+", infixLine("(1+2)")},
                             {'3', "a b +", infixLine("(a+b)")},
                             {'3', "ab&", infixLine("(a&b)")},
                             {'3', "a", infixLine("a")},
                             {'3', "", infixLine("")},
                             {'4', "+ab", infixLine("(a+b)")},
                             {'4', "*+abc", infixLine("((a+b)*c)")},
                             {'4', "+a*bc", infixLine("(a+(b*c))")},
                             {'4', "-*ab/cd", infixLine("((a*b)-(c/d))")},
                             {'4', "^a^bc", infixLine("(a^(b^c))")},
                             {'4', "a", infixLine("a")},
                             {'4', " ", infixLine("")},
                             // Exactly one expression, read in the order the rebuild reads it.
                             {'3', "+", errorLine("missing operand")},
                             {'3', "a+", errorLine("missing operand")},
                             {'3', "ab+cd+", errorLine("missing operator")},
                             {'3', "ab+c", errorLine("missing operator")},
                             {'3', "ab", errorLine("missing operator")},
                             {'4', "+a", errorLine("missing operand")},
                             {'4', "ab+", errorLine("missing operand")},
                             {'4', "+abc", errorLine("missing operator")},
                             // 13 operands make 49 characters of infix; 14 would make 53.
                             {'3', "ab+c+d+e+f+g+h+i+j+k+l+m+",
                              infixLine("((((((((((((a+b)+c)+d)+e)+f)+g)+h)+i)+j)+k)+l)+m)")},
                             {'3', "ab+c+d+e+f+g+h+i+j+k+l+m+n+", errorLine("expression too long")},
                             {'4', "++++++++++++++abcdefghijklmno",
                              errorLine("expression too long")},
                         }));

// Mode 5 goes through infix to postfix and mode 6 through infix to prefix: "-*ab/cd" is rebuilt as
// ((a*b)-(c/d)) and then scanned to ab*cd/-. The twelve-operand lines have 23 characters and an
// infix of 45, together more than one line's 49. A fault in either stage prints the error alone,
// without the result's label.
INSTANTIATE_TEST_SUITE_P(
    TwoStages, ModeTest,
    testing::ValuesIn(std::vector<ModeCase>{
        {'5', "-*ab/cd", postfixFromPrefixLine("ab*cd/-")},
        {'5', "+a*bc", postfixFromPrefixLine("abc*+")},
        {'5', "^a^bc", postfixFromPrefixLine("abc^^")},
        {'6', "ab+cd-*", prefixFromPostfixLine("*+ab-cd")},
        {'6', "abc*+", prefixFromPostfixLine("+a*bc")},
        {'6', "ab^c^", prefixFromPostfixLine("^^abc")},
        {'5', "a", postfixFromPrefixLine("a")},
        {'6', "a", prefixFromPostfixLine("a")},
        {'5', "", postfixFromPrefixLine("")},
        {'6', "", prefixFromPostfixLine("")},
        // The infix between the stages does not fit behind these inputs.
        {'6', "ab+c+d+e+f+g+h+i+j+k+l+", prefixFromPostfixLine("+++++++++++abcdefghijkl")},
        {'5', "+++++++++++abcdefghijkl", postfixFromPrefixLine("ab+c+d+e+f+g+h+i+j+k+l+")},
        {'5', "-+*/abcd+*e/fgh", postfixFromPrefixLine("ab/c*d+efg/*h+-")},
        // The second stage checks its infix like modes 1 and 2.
        {'6', "ab&", errorLine("invalid character")},
        {'5', "&ab", errorLine("invalid character")},
        {'5', "+a", errorLine("missing operand")},
        {'6', "ab", errorLine("missing operator")},
        {'6', "ab+c+d+e+f+g+h+i+j+k+l+m+n+", errorLine("expression too long")},
    }));

// The line is valid infix, so the empty output comes from the key alone: an unknown key prints
// neither a result nor an error.
INSTANTIATE_TEST_SUITE_P(OtherKeys, ModeTest,
                         testing::ValuesIn(std::vector<ModeCase>{
                             {'7', "a+b", ""},
                             {'0', "a+b", ""},
                             {'\0', "a+b", ""},
                             {'y', "a+b", ""},
                         }));

// Reads `input` as the expression line; returns what reading found and the
// byte that comes next from standard input.
std::pair<Error, int> readLine(const std::string& input) {
  support::PipedInput in(input);
  // This has to run before the next byte is read, since that byte shows how much of the input the
  // reading consumed. The line itself stays in state.inputLine for the caller to check.
  Error error = readExpressionLine(*in.stream);
  return {error, console::readInputByte(*in.stream)};
}

TEST(ExpressionLineTest, TakesFortyNineCharactersAndStopsAtTheFiftieth) {
  std::string longest(49, 'a');
  // The newline is consumed with the line, so 'r' comes next. The int{} makes both pairs the same
  // type for the comparison.
  EXPECT_EQ(readLine(longest + "\nrest"), std::make_pair(Error::none, int{'r'}));
  EXPECT_EQ(std::string(state.inputLine), longest);

  // The fiftieth character, 'b', is consumed in finding the line too long, and the rest is left
  // unread, so 'c' comes next.
  EXPECT_EQ(readLine(longest + "bc\n"), std::make_pair(Error::expressionTooLong, int{'c'}));
  // End of input closes a line as well as a newline does, and is no error.
  EXPECT_EQ(readLine("a+b"), std::make_pair(Error::none, console::endOfInput));
  EXPECT_EQ(std::string(state.inputLine), "a+b");
}

TEST(ExpressionLineTest, ALineTooLongIsReportedForEveryModeAndNothingElse) {
  for (char key : std::string("123456")) {
    // The error handed in decides the output whatever state.inputLine still holds from earlier
    // tests, and the two-stage modes print it only once.
    std::string printed =
        support::written([key](std::FILE* out) { runMode(key, Error::expressionTooLong, out); });
    EXPECT_EQ(printed, errorLine("expression too long")) << key;
  }
}

}  // namespace
}  // namespace converter
