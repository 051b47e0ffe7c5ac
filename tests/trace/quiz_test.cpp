// The records kept whole for the quiz, and how the quiz reads an answer.

#include "trace/quiz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trace/lesson.h"

namespace trace {
namespace {

// Every record of an expression is copied: the texts and lists its views
// point at are overwritten after each call, as the stages' buffers are.
TEST(LessonKeeper, KeepsCopiesOfEveryRecordAndStartsAfreshAtEachBegin) {
  std::vector<Lesson> lessons;
  LessonKeeper keeper([&](const Lesson& lesson) { lessons.push_back(lesson); });
  std::string text = "1+2";
  std::string token = "+";
  std::vector<std::string_view> stack = {token};
  std::vector<std::string_view> output = {"1"};
  std::vector<Pop> pops = {{token, Rule::end, ""}};
  keeper.begin({Program::reckoner, text, 3, 1, 0, "full", '\0', "argument 1"});
  keeper.phase({Phase::conversion, text, 0});
  Step step{};
  step.phase = Phase::conversion;
  step.number = 2;
  step.token = token;
  step.pushed = token;
  step.stack = stack;
  step.output = output;
  keeper.step(step);
  step.number = 3;
  step.token = "";
  step.end = 1;
  step.pushed = "";
  step.pops = pops;
  keeper.step(step);
  // A step whose phase began without its record goes into a phase of its own.
  step.phase = Phase::evaluation;
  step.number = 1;
  keeper.step(step);
  keeper.fault({Phase::evaluation, 1, 2, 0, "division-by-zero", "division by zero"});
  Tree tree;
  int root = addOperator(tree, "+", addOperand(tree, "1"), addOperand(tree, "2"));
  End end{};
  end.failed = 1;
  end.message = "division by zero";
  end.tree = &tree;
  end.root = root;
  text.assign("9*9");
  token.assign("*");
  keeper.end(end);
  keeper.begin({Program::transcriber, "ab+", 3, 2, -1, "postfix-to-infix", '3', "argument 2"});
  keeper.end(End{});

  ASSERT_EQ(lessons.size(), 2u);
  const Lesson& first = lessons[0];
  EXPECT_EQ(first.expression, "1+2");
  EXPECT_EQ(first.place, "argument 1");
  ASSERT_EQ(first.phases.size(), 2u);
  EXPECT_EQ(first.phases[0].text, "1+2");
  ASSERT_EQ(first.phases[0].steps.size(), 2u);
  EXPECT_EQ(first.phases[0].steps[0].token, "+");
  EXPECT_EQ(first.phases[0].steps[0].pushed, "+");
  EXPECT_EQ(first.phases[0].steps[0].stack, std::vector<std::string>{"+"});
  EXPECT_EQ(first.phases[0].steps[1].pops[0].item, "+");
  EXPECT_EQ(first.phases[1].phase, Phase::evaluation);
  EXPECT_EQ(first.phases[1].text, "");
  ASSERT_EQ(first.faults.size(), 1u);
  EXPECT_EQ(first.faults[0].message, "division by zero");
  EXPECT_EQ(first.message, "division by zero");
  EXPECT_EQ(first.hasTree, 1);
  EXPECT_EQ(first.tree.nodes[static_cast<std::size_t>(first.root)].token, "+");
  const Lesson& second = lessons[1];
  EXPECT_EQ(second.mode, '3');
  EXPECT_TRUE(second.phases.empty());
  EXPECT_TRUE(second.faults.empty());
  EXPECT_EQ(second.hasTree, 0);
}

struct Typed {
  std::string answer;
  std::string right;
  int isRight;
};

const Typed typedAnswers[] = {
    // What a learner may type for a right answer.
    {"o", "o", 1},
    {"  U\t", "u", 1},
    {"e\r", "e", 1},
    {"p2", "p2", 1},
    {"P 2", "p2", 1},
    {"p02", "p2", 1},
    {"-4", "-4", 1},
    {"+14", "14", 1},
    {"007", "7", 1},
    {"-0", "0", 1},
    {" -2147483648 ", "-2147483648", 1},
    // And what is wrong however close it comes.
    {"", "o", 0},
    {"oo", "o", 0},
    {"output", "o", 0},
    {"u", "p1", 0},
    {"p", "p1", 0},
    {"p1", "p2", 0},
    {"p+2", "p2", 0},
    {"p-2", "p2", 0},
    {"p2x", "p2", 0},
    {"4", "-4", 0},
    {"1 4", "14", 0},
    {"14.0", "14", 0},
    {"--4", "-4", 0},
    {"99999999999999999999", "7", 0},
    {"f", "c", 0},
};

TEST(AnswerIsRight, TakesBlanksCapitalsAndLeadingZerosButNothingElse) {
  for (const Typed& typed : typedAnswers) {
    SCOPED_TRACE("'" + typed.answer + "' for " + typed.right);
    EXPECT_EQ(answerIsRight(typed.answer, typed.right), typed.isRight);
  }
}

}  // namespace
}  // namespace trace
