// The steps the stages report, recorded by a test observer as text rows and
// compared whole: what the trace of a few telling words must say.

#include "calculator/observer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/edition.h"

namespace calculator {
namespace {

std::string stackText(std::span<const std::int32_t> stack, bool asCharacters) {
  std::string text;
  for (std::int32_t value : stack) {
    text += asCharacters ? std::string(1, static_cast<char>(value)) : std::to_string(value) + ",";
  }
  return text;
}

const char* convertActionName(ConvertAction action) {
  switch (action) {
    case ConvertAction::output:
      return "output";
    case ConvertAction::push:
      return "push";
    case ConvertAction::closeBracket:
      return "close";
    case ConvertAction::end:
      return "end";
  }
  return "?";
}

// The step's rule, or for an operator pushed the rule that stopped the
// popping, by a short name.
const char* reasonName(const ConvertStep& step) {
  switch (step.rule) {
    case trace::Rule::operand:
      return "operand";
    case trace::Rule::openingBracket:
      return "waits";
    case trace::Rule::closingBracket:
      return "closes";
    case trace::Rule::end:
      return "end";
    default:
      break;
  }
  switch (step.stop) {
    case trace::Rule::stackEmpty:
      return "empty";
    case trace::Rule::ranksAbove:
      return "above";
    case trace::Rule::openingBracket:
      return "on(";
    default:
      return "?";
  }
}

// Writes every record as one row of text.
class Recorder : public Observer {
 public:
  std::vector<std::string> rows;

  void begin(std::string_view word) override {
    rows.push_back("begin " + std::string(word));
  }
  void token(const TokenStep& step) override {
    rows.push_back("token " + std::to_string(step.column) + " " + std::string(step.text) +
                   (step.action == TokenAction::dropped ? " dropped" : ""));
  }
  void convert(const ConvertStep& step) override {
    std::string output;
    for (const TokenSlot& slot : step.output) {
      output += std::string(slot) + " ";
    }
    rows.push_back("convert " + std::to_string(step.column) + " " + std::string(step.token) + " " +
                   convertActionName(step.action) + " popped[" + std::string(step.popped) + "]" +
                   (step.poppedEqual == 1 ? "=" : "") + " " + reasonName(step) + " stack[" +
                   stackText(step.stack, true) + "] out[" + output + "]");
  }
  void evaluate(const EvaluateStep& step) override {
    std::string notes = std::string(step.wrapped == 1 ? " wrapped" : "") +
                        (step.truncated == 1 ? " truncated" : "");
    std::string operation = step.action == EvaluateAction::apply
                                ? std::to_string(step.left) + std::string(step.token) +
                                      std::to_string(step.right) + "=" + std::to_string(step.value)
                                : (step.action == EvaluateAction::number ? "push" : "last");
    rows.push_back("evaluate " + std::to_string(step.column) + " " + std::string(step.token) + " " +
                   operation + notes + " stack[" + stackText(step.stack, false) + "]");
  }
  void fault(const FaultStep& step) override {
    rows.push_back("fault " + std::to_string(static_cast<int>(step.stage)) + " " +
                   errorText(step.error) + " at " + std::to_string(step.column));
  }
};

std::vector<std::string> recorded(const std::string& word) {
  takeExpression(word);
  Recorder recorder;
  Answer watched = answerExpression(&recorder);
  takeExpression(word);
  Answer plain = answerExpression();
  // Watching changes nothing of the answer.
  EXPECT_EQ(watched.error, plain.error);
  EXPECT_EQ(watched.value, plain.value);
  return recorder.rows;
}

struct TraceCase {
  std::string word;
  std::vector<std::string> rows;  // for this edition
};

class ObserverTest : public testing::TestWithParam<TraceCase> {};

TEST_P(ObserverTest, RecordsEveryStepWithItsReasonStackAndOutput) {
  const TraceCase& c = GetParam();
  EXPECT_EQ(recorded(c.word), c.rows);
}

std::vector<TraceCase> traceCases() {
  std::vector<TraceCase> cases = {
      {"2+3*4",
       {"begin 2+3*4", "token 0 2", "token 1 +", "token 2 3", "token 3 *", "token 4 4",
        "convert 0 2 output popped[] operand stack[] out[2 ]",
        "convert 1 + push popped[] empty stack[+] out[2 ]",
        "convert 2 3 output popped[] operand stack[+] out[2 3 ]",
        "convert 3 * push popped[] above stack[+*] out[2 3 ]",
        "convert 4 4 output popped[] operand stack[+*] out[2 3 4 ]",
        "convert 5  end popped[*+] end stack[] out[2 3 4 * + ]", "evaluate 0 2 push stack[2,]",
        "evaluate 2 3 push stack[2,3,]", "evaluate 4 4 push stack[2,3,4,]",
        "evaluate 3 * 3*4=12 stack[2,12,]", "evaluate 1 + 2+12=14 stack[14,]"}},
      {"7-2-1",
       {"begin 7-2-1", "token 0 7", "token 1 -", "token 2 2", "token 3 -", "token 4 1",
        "convert 0 7 output popped[] operand stack[] out[7 ]",
        "convert 1 - push popped[] empty stack[-] out[7 ]",
        "convert 2 2 output popped[] operand stack[-] out[7 2 ]",
        "convert 3 - push popped[-]= empty stack[-] out[7 2 - ]",
        "convert 4 1 output popped[] operand stack[-] out[7 2 - 1 ]",
        "convert 5  end popped[-] end stack[] out[7 2 - 1 - ]", "evaluate 0 7 push stack[7,]",
        "evaluate 2 2 push stack[7,2,]", "evaluate 1 - 7-2=5 stack[5,]",
        "evaluate 4 1 push stack[5,1,]", "evaluate 3 - 5-1=4 stack[4,]"}},
      // Brackets around one number. The walk of the values goes as far as the
      // tokens did, so it takes the empty slot after the last operator.
      {"(5)/2",
       {"begin (5)/2", "token 0 (", "token 1 5", "token 2 )", "token 3 /", "token 4 2",
        "convert 0 ( push popped[] waits stack[(] out[]",
        "convert 1 5 output popped[] operand stack[(] out[5 ]",
        "convert 2 ) close popped[] closes stack[] out[5 ]",
        "convert 3 / push popped[] empty stack[/] out[5 ]",
        "convert 4 2 output popped[] operand stack[/] out[5 2 ]",
        "convert 5  end popped[/] end stack[] out[5 2 / ]", "evaluate 1 5 push stack[5,]",
        "evaluate 4 2 push stack[5,2,]", "evaluate 3 / 5/2=2 truncated stack[2,]",
        "evaluate 5  last stack[2,]"}},
      // A fault in each stage, with its place.
      {"1+a*",
       {"begin 1+a*", "token 0 1", "token 1 +", "token 2 a dropped", "token 3 *",
        "fault 0 missing operand at 3"}},
      {"2)", {"begin 2)", "token 0 2", "token 1 )", "fault 0 unbalanced brackets at 1"}},
      {"(1", {"begin (1", "token 0 (", "token 1 1", "fault 0 unbalanced brackets at 2"}},
      {"1234567890", {"begin 1234567890", "fault 0 number too long at 9"}},
      // The empty slot after a closing ")" ends the postfix form.
      {"8/(1-1)",
       {"begin 8/(1-1)",
        "token 0 8",
        "token 1 /",
        "token 2 (",
        "token 3 1",
        "token 4 -",
        "token 5 1",
        "token 6 )",
        "convert 0 8 output popped[] operand stack[] out[8 ]",
        "convert 1 / push popped[] empty stack[/] out[8 ]",
        "convert 2 ( push popped[] waits stack[/(] out[8 ]",
        "convert 3 1 output popped[] operand stack[/(] out[8 1 ]",
        "convert 4 - push popped[] on( stack[/(-] out[8 1 ]",
        "convert 5 1 output popped[] operand stack[/(-] out[8 1 1 ]",
        "convert 6 ) close popped[-] closes stack[/] out[8 1 1 - ]",
        "convert 7  end popped[/] end stack[] out[8 1 1 - /  ]",
        "evaluate 0 8 push stack[8,]",
        "evaluate 3 1 push stack[8,1,]",
        "evaluate 5 1 push stack[8,1,1,]",
        "evaluate 4 - 1-1=0 stack[8,0,]",
        "fault 2 division by zero at 1"}},
      {"65536*65536",
       {"begin 65536*65536", "token 0 65536", "token 5 *", "token 6 65536",
        "convert 0 65536 output popped[] operand stack[] out[65536 ]",
        "convert 5 * push popped[] empty stack[*] out[65536 ]",
        "convert 6 65536 output popped[] operand stack[*] out[65536 65536 ]",
        "convert 11  end popped[*] end stack[] out[65536 65536 * ]",
        "evaluate 0 65536 push stack[65536,]", "evaluate 6 65536 push stack[65536,65536,]",
        "evaluate 5 * 65536*65536=0 wrapped stack[0,]"}},
  };
  // The editions part at "^": above "*" in the full one, unranked in the basic.
  if constexpr (basicEdition) {
    cases.push_back(
        {"2*3^2",
         {"begin 2*3^2", "token 0 2", "token 1 *", "token 2 3", "token 3 ^", "token 4 2",
          "convert 0 2 output popped[] operand stack[] out[2 ]",
          "convert 1 * push popped[] empty stack[*] out[2 ]",
          "convert 2 3 output popped[] operand stack[*] out[2 3 ]",
          "convert 3 ^ push popped[*] empty stack[^] out[2 3 * ]",
          "convert 4 2 output popped[] operand stack[^] out[2 3 * 2 ]",
          "convert 5  end popped[^] end stack[] out[2 3 * 2 ^ ]", "evaluate 0 2 push stack[2,]",
          "evaluate 2 3 push stack[2,3,]", "evaluate 1 * 2*3=6 stack[6,]",
          "evaluate 4 2 push stack[6,2,]", "evaluate 3 ^ 6^2=36 stack[36,]"}});
  } else {
    cases.push_back(
        {"2*3^2",
         {"begin 2*3^2", "token 0 2", "token 1 *", "token 2 3", "token 3 ^", "token 4 2",
          "convert 0 2 output popped[] operand stack[] out[2 ]",
          "convert 1 * push popped[] empty stack[*] out[2 ]",
          "convert 2 3 output popped[] operand stack[*] out[2 3 ]",
          "convert 3 ^ push popped[] above stack[*^] out[2 3 ]",
          "convert 4 2 output popped[] operand stack[*^] out[2 3 2 ]",
          "convert 5  end popped[^*] end stack[] out[2 3 2 ^ * ]", "evaluate 0 2 push stack[2,]",
          "evaluate 2 3 push stack[2,3,]", "evaluate 4 2 push stack[2,3,2,]",
          "evaluate 3 ^ 3^2=9 stack[2,9,]", "evaluate 1 * 2*9=18 stack[18,]"}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Words, ObserverTest, testing::ValuesIn(traceCases()));

// Watched or not, every word comes to the same answer and postfix form, and
// the records keep to what the stages did: one convert record per token
// and one for the end, once the tokens pass.
TEST(ObserverTest, WatchingChangesNoAnswerOfRandomWords) {
  const std::string alphabet = "0123456789+-*/%^~()a ";
  std::mt19937 random(20261222);
  for (int i = 0; i < 5000; ++i) {
    std::string word(random() % 70, ' ');
    for (char& c : word) {
      c = alphabet[random() % alphabet.size()];
    }
    SCOPED_TRACE(word);
    takeExpression(word);
    Answer plain = answerExpression();
    PostfixTable form = cycle.postfixTable;
    std::int32_t formCount = cycle.postfixCount;
    takeExpression(word);
    Recorder recorder;
    Answer watched = answerExpression(&recorder);
    ASSERT_EQ(watched.error, plain.error);
    ASSERT_EQ(watched.value, plain.value);
    ASSERT_EQ(cycle.postfixCount, formCount);
    ASSERT_EQ(std::memcmp(&form, &cycle.postfixTable, sizeof form), 0);
    if (plain.hasPostfix == 1) {
      // Every slot walked but the empty one after the last token, whose pops
      // count to the end, and the end itself.
      const int last = std::min(cycle.tokenCount, slotCount - 1);
      const int walkedEmpty = cycle.tokenTable.slot[last][0] == '\0' ? 1 : 0;
      auto converts =
          std::count_if(recorder.rows.begin(), recorder.rows.end(),
                        [](const std::string& row) { return row.rfind("convert ", 0) == 0; });
      ASSERT_EQ(converts, last + 1 - walkedEmpty + 1);
    }
  }
}

}  // namespace
}  // namespace calculator
