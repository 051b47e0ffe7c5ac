// --quiz with its answers typed at a terminal: each step is prompted for
// with what the learner needs to answer it, each answer typed after its
// prompt, and every byte the terminal shows compared whole.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "terminal_session.h"

namespace dialogue {
namespace {

TEST(QuizAtATerminal, PromptsEachStepWithItsTokenStackAndOutputBeforeIt) {
  Launch launch;
  launch.program = RECKONER_PATH;
  launch.arguments = {"--quiz", "(2+3)*4"};
  Session session = start(launch);
  // Each prompt, and the answer the learner types to it.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"conversion step 1: (   stack: empty   output: empty\n", "u"},
      {"conversion step 2: 2   stack: (   output: empty\n", "o"},
      {"conversion step 3: +   stack: (   output: 2\n", "u"},
      {"conversion step 4: 3   stack: ( +   output: 2\n", "o"},
      {"conversion step 5: )   stack: ( +   output: 2 3\n", "d"},
      {"conversion step 6: *   stack: empty   output: 2 3 +\n", "u"},
      {"conversion step 7: 4   stack: *   output: 2 3 +\n", "o"},
      {"conversion step 8: the end   stack: *   output: 2 3 + 4\n", "E"},
      {"evaluation step 1: 2   stack: empty\n", "2"},
      {"evaluation step 2: 3   stack: 2\n", "3"},
      {"evaluation step 3: +   stack: 2 3\n", "5"},
      {"evaluation step 4: 4   stack: 5\n", "4"},
      {"evaluation step 5: *   stack: 5 4\n", "20"},
      {"evaluation step 6: the end   stack: 20\n", "20"},
  };
  std::string expected = "argument 1: (2+3)*4\nconversion: (2+3)*4\n";
  for (const auto& [prompt, answer] : steps) {
    const std::string name = prompt.substr(0, prompt.find(':'));
    const std::string choices =
        name.starts_with("conversion") ? "o, u, pN, d or e" : "the value on top";
    if (name == "evaluation step 1") {
      expected += "evaluation: 2 3 + 4 *\n";
    }
    const std::string asked = prompt + "answer (" + choices + "): ";
    expected += asked;
    ASSERT_TRUE(waitForOutput(session, onTerminal(asked))) << session.output;
    type(session, answer + "\r");
    const std::string verdict =
        name == "conversion step 5" ? ": wrong: p1, ) closes its (\n" : ": right\n";
    expected += answer + "\n" + name + verdict;
  }
  expected += "13 of 14 steps right\nmissed: argument 1: (2+3)*4, conversion step 5\n";
  ASSERT_TRUE(waitForEnd(session));
  EXPECT_EQ(session.output, onTerminal(expected));
  EXPECT_EQ(WEXITSTATUS(session.status), 1);
  finish(session);
}

}  // namespace
}  // namespace dialogue
