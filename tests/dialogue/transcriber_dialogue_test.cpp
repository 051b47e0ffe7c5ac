// transcriber as a person meets it: on a pseudo-terminal that is its
// console, with keys sent after the prompt they answer.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "terminal_session.h"

namespace dialogue {
namespace {

const std::string program = TRANSCRIBER_PATH;
const std::string clearScreen = "\x1b[H\x1b[2J";
// The prompt and menu hold the plain "\n" the program writes; tests on a terminal pass them
// through onTerminal before comparing.
const std::string expressionPrompt = "\nEnter an expression: ";
const std::string menu =
    "\nSpecify output expression type, \n1)Infix to Prefix \n2)Infix to Postfix "
    "\n3)Postfix to Infix \n4)Prefix to Infix \n5)Prefix to Postfix \n6)Postfix to Prefix";

// An empty printed means that the key chooses no mode, so no result is expected.
struct ModeCase {
  std::string key;
  std::string line;
  std::string printed;  // the program's bytes after the menu
};

void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << "mode " << c.key << " on \"" << c.line << "\"";
}

class TranscriberDialogueTest : public testing::Test {
 protected:
  // Runs after a failed ASSERT too, so the program does not outlive its test; a test that has
  // already called finish loses nothing by the second call.
  void TearDown() override {
    finish(session);
  }

  // Starts the program on a terminal of type `term`, types `line` at its
  // prompt and waits for the menu.
  void startAndType(const std::string& line, const std::string& term = "TERM=xterm") {
    session = start({program, {}, {}, {term}, {}});
    ASSERT_GT(session.pid, 0);
    ASSERT_TRUE(waitForOutput(session, onTerminal(expressionPrompt))) << session.output;
    type(session, line + "\r");
    ASSERT_TRUE(waitForOutput(session, onTerminal(menu))) << session.output;
  }

  // Settings are compared before unreadBytes, which switches line editing off and could make them
  // differ. A count of 0 shows that the program took every key it was sent.
  void expectCleanEnd() {
    ASSERT_TRUE(waitForEnd(session)) << session.output;
    EXPECT_TRUE(exitedWithZero(session.status)) << session.status;
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
    EXPECT_EQ(unreadBytes(session), 0);
  }

  Session session;
};

class TranscriberModeTest : public TranscriberDialogueTest,
                            public testing::WithParamInterface<ModeCase> {};

TEST_P(TranscriberModeTest, ClearsPromptsAndPrintsTheLabelledResult) {
  const ModeCase& c = GetParam();
  startAndType(c.line);
  type(session, c.key);
  if (!c.printed.empty()) {
    ASSERT_TRUE(waitForOutput(session, onTerminal(c.printed))) << session.output;
  }
  // The program now waits for any key, and writes nothing after it.
  EXPECT_FALSE(waitForEnd(session, 200));
  type(session, "q");
  expectCleanEnd();
  // A key that is no mode leaves the menu's last line to be ended.
  EXPECT_EQ(session.output, clearScreen + onTerminal(expressionPrompt + c.line + "\n" + menu +
                                                     (c.printed.empty() ? "\n" : c.printed)));
}

// The results can be worked by hand: in mode 3, "ab+c*" first joins a and b to (a+b), then "*"
// joins that with c to ((a+b)*c). The later entries are edge cases: an empty line still gets its
// label, three lines give errors, and "7" and Enter are no modes.
INSTANTIATE_TEST_SUITE_P(EveryMode, TranscriberModeTest,
                         testing::ValuesIn(std::vector<ModeCase>{
                             {"1", "a+b*c", "\nThe Prefix expression is: +a*bc\n"},
                             {"2", "a+b*c", "\nThe Postfix expression is: abc*+\n"},
                             {"3", "ab+c*", "\nThe infix expression is :((a+b)*c)\n"},
                             {"4", "*+abc", "\nThe infix expression is :((a+b)*c)\n"},
                             {"5", "-*ab/cd", "\nThe Postfix expression is :ab*cd/-\n"},
                             {"6", "ab+cd-*", "\nThe Prefix expression is :*+ab-cd\n"},
                             {"2", "", "\nThe Postfix expression is: \n"},
                             {"2", "(a+b", "\nError: unbalanced brackets\n"},
                             {"6", "ab&", "\nError: invalid character\n"},
                             {"3", std::string(50, 'a'), "\nError: expression too long\n"},
                             {"7", "a+b", ""},
                             {"\r", "a+b", ""},
                         }));

TEST_F(TranscriberDialogueTest, CtrlCAndCtrlBackslashKillItAtEveryKeyWithTheTerminalAsBefore) {
  const std::vector<std::pair<std::string, int>> keys = {{"\x03", SIGINT}, {"\x1c", SIGQUIT}};
  for (const auto& [key, signal] : keys) {
    for (bool atLastKey : {false, true}) {
      SCOPED_TRACE(std::to_string(signal) + (atLastKey ? " at the last key" : " at the menu"));
      startAndType("a+b");
      if (atLastKey) {
        type(session, "2");
        // a+b is "ab+" in postfix; waiting for it makes sure that the key under test comes after
        // the result and not at the menu.
        ASSERT_TRUE(waitForOutput(session, onTerminal("ab+\n")));
      }
      type(session, key);
      ASSERT_TRUE(waitForEnd(session)) << session.output;
      // The signal itself must end the program: catching it and exiting with a code such as 130
      // would fail here.
      EXPECT_TRUE(WIFSIGNALED(session.status) && WTERMSIG(session.status) == signal)
          << session.status;
      EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
      // The next startAndType overwrites session, so this one's processes and descriptors must be
      // released first.
      finish(session);
    }
  }
}

// The whole output is compared, so a clearScreen anywhere in it would fail the test.
TEST_F(TranscriberDialogueTest, ADumbTerminalIsNotCleared) {
  startAndType("ab+", "TERM=dumb");
  type(session, "3");
  ASSERT_TRUE(waitForOutput(session, onTerminal("(a+b)\n")));
  type(session, " ");
  expectCleanEnd();
  EXPECT_EQ(session.output,
            onTerminal(expressionPrompt + "ab+\n" + menu + "\nThe infix expression is :(a+b)\n"));
}

TEST_F(TranscriberDialogueTest, TypeAheadReachesTheLineAndBothKeys) {
  // These bytes answer three reads: "a+b*c\r" is the line, "1" the mode and "x" the last key.
  session = start({program, {}, "a+b*c\r1x", {"TERM=xterm"}, {}});
  ASSERT_GT(session.pid, 0);
  expectCleanEnd();
  // The terminal echoes the line as it is typed; the editor then shows it
  // again at the prompt, as the line it reads.
  EXPECT_EQ(session.output, onTerminal("a+b*c\n1x") + clearScreen +
                                onTerminal(expressionPrompt + "a+b*c\n" + menu +
                                           "\nThe Prefix expression is: +a*bc\n"));
}

TEST_F(TranscriberDialogueTest, KeysComeFromTheConsoleWhenInputIsPiped) {
  session = start({program, "a+b*c\n", {}, {"TERM=xterm"}, {}});
  ASSERT_GT(session.pid, 0);
  ASSERT_TRUE(waitForOutput(session, onTerminal(menu)));
  type(session, "2");
  ASSERT_TRUE(waitForOutput(session, onTerminal("abc*+\n")));
  // The down arrow is one key but three bytes; expectCleanEnd finds nothing unread only if the
  // program takes all three.
  type(session, "\x1b[B");
  expectCleanEnd();
  // The piped line is not echoed, so the menu follows the prompt directly.
  EXPECT_EQ(session.output, clearScreen + onTerminal(expressionPrompt + menu +
                                                     "\nThe Postfix expression is: abc*+\n"));
}

TEST(TranscriberWithoutConsoleTest, ShowsPromptAndMenuWithoutEscapeCodesAndEnds) {
  // First a piped line, then no input, for which runWithoutConsole opens /dev/null; both must give
  // the same output.
  for (const auto& input : {std::optional<std::string>("a+b*c\n"), std::optional<std::string>()}) {
    Outcome run = runWithoutConsole({program, input, {}, {"TERM=xterm"}, {}});
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(exitedWithZero(run.status));
    // A pipe does not turn "\n" into "\r\n", so onTerminal is not used. No result is expected even
    // for the piped expression, only the menu and the end of its last line.
    EXPECT_EQ(run.output, expressionPrompt + menu + "\n");
  }
}

}  // namespace
}  // namespace dialogue
