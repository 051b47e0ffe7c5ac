// reckoner and reckoner-basic as a person meets them: on a pseudo-terminal
// that is their console, with keys sent after the prompt they answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_session.h"

namespace dialogue {
namespace {

struct Edition {
  std::string name;
  std::string program;
  std::string prompt;
};

const Edition editions[] = {
    {"full", RECKONER_PATH, "Ebarat riazi ra vared konid ( * / % + - ^) ...................... : "},
    {"basic", RECKONER_BASIC_PATH, "Ebarat riazi ra vared konid ...................... : "},
};

const std::string continuePrompt = "\n continue(y/n):";
// The byte after the last key, so that the shell's prompt starts a new line.
const std::string lastLineEnd = "\n";

// The program's bytes for one cycle that ends in a value.
std::string valueCycle(const Edition& edition, const std::string& postfix,
                       const std::string& value) {
  return edition.prompt + "\nPostfix Form ......... : " + postfix +
         "\nNatije .......................... : " + value + continuePrompt;
}

// Expects `pieces` in `output` in this order, each after the one before,
// with whatever the line editor draws between them.
void expectInOrder(const std::string& output, const std::vector<std::string>& pieces) {
  std::size_t from = 0;
  for (const std::string& piece : pieces) {
    std::size_t at = output.find(piece, from);
    ASSERT_NE(at, std::string::npos) << "missing " << testing::PrintToString(piece) << " in "
                                     << testing::PrintToString(output.substr(from));
    from = at + piece.size();
  }
  EXPECT_EQ(from, output.size()) << testing::PrintToString(output.substr(from));
}

void PrintTo(const Edition& edition, std::ostream* os) {
  *os << edition.name;
}

class ReckonerDialogueTest : public testing::TestWithParam<Edition> {
 protected:
  void TearDown() override {
    finish(session);
  }

  void startWith(const Launch& launch) {
    session = start(launch);
    ASSERT_GT(session.pid, 0);
  }

  // Waits for the continue prompt and answers it with `key`.
  void answer(const std::string& key) {
    ASSERT_TRUE(waitForOutput(session, onTerminal(continuePrompt))) << session.output;
    type(session, key);
  }

  // Expects the program to have ended with 0, the terminal as it found it.
  void expectCleanEnd() {
    ASSERT_TRUE(waitForEnd(session)) << session.output;
    EXPECT_TRUE(exitedWithZero(session.status)) << session.status;
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
  }

  Session session;
};

TEST_P(ReckonerDialogueTest, OneLineFeedsSeveralCyclesAndOnlyLowerCaseYGoesOn) {
  const Edition& edition = GetParam();
  startWith({edition.program, {}, {}, {}, {}});
  ASSERT_TRUE(waitForOutput(session, edition.prompt));
  type(session, "1+2 3*4\r");
  answer("y");
  answer("Y");
  expectCleanEnd();
  EXPECT_EQ(session.output,
            onTerminal(edition.prompt + "1+2 3*4\n" +
                       valueCycle(edition, "12+", "3").substr(edition.prompt.size()) +
                       valueCycle(edition, "34*", "12") + lastLineEnd));
}

TEST_P(ReckonerDialogueTest, KeysComeFromTheConsoleWhenInputIsPiped) {
  const Edition& edition = GetParam();
  startWith({edition.program, "2+3*4 (1+2)*3\n10/0", {}, {}, {}});
  answer("y");
  answer("y");
  answer("\r");
  expectCleanEnd();
  EXPECT_EQ(session.output,
            onTerminal(valueCycle(edition, "234*+", "14") + valueCycle(edition, "12+3*", "9") +
                       edition.prompt + "\nPostfix Form ......... : 100/" +
                       "\nError ........................... : division by zero" + continuePrompt +
                       lastLineEnd));
}

TEST_P(ReckonerDialogueTest, KeysThatAreNotYEndTheProgramAndLeaveNothingBehind) {
  const Edition& edition = GetParam();
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"Enter", "\r"},
      {"Ctrl-S", "\x13"},
      {"Ctrl-Q", "\x11"},
      {"Up arrow", "\x1b[A"},
      {"F5", "\x1b[15~"},
      {"Escape O", "\x1bOP"},
      {"Letter with accent", "\xc3\xa9"},
  };
  for (const auto& [name, bytes] : keys) {
    SCOPED_TRACE(name);
    startWith({edition.program, "6/(1+1)", {}, {}, {}});
    answer(bytes);
    expectCleanEnd();
    EXPECT_EQ(session.output, onTerminal(valueCycle(edition, "611+/", "3") + lastLineEnd));
    EXPECT_EQ(unreadBytes(session), 0);
    finish(session);
  }
}

TEST_P(ReckonerDialogueTest, TypeAheadIsKeptForBothCycles) {
  const Edition& edition = GetParam();
  // Typed all at once, before the first prompt shows: the terminal echoes it
  // at once, and the program must still find every answer where it belongs.
  startWith({edition.program, {}, "1+2\ry3*4\rn", {}, {}});
  expectCleanEnd();
  // The terminal echoes it as it is typed; the line editor then shows each
  // line again at its prompt, drawn after the continue question the second time.
  expectInOrder(
      session.output,
      {onTerminal("1+2\ny3*4\nn") + edition.prompt + "1+2\r\n",
       onTerminal(valueCycle(edition, "12+", "3").substr(edition.prompt.size())), "3*4\r\n",
       onTerminal(valueCycle(edition, "34*", "12").substr(edition.prompt.size()) + lastLineEnd)});
}

TEST_P(ReckonerDialogueTest, WithoutAConsoleOneCycleRunsAndTheProgramEnds) {
  const Edition& edition = GetParam();
  Outcome piped = runWithoutConsole({edition.program, "2+3*4\n5*5\n", {}, {}, {}});
  ASSERT_TRUE(piped.ended);
  EXPECT_TRUE(exitedWithZero(piped.status));
  EXPECT_EQ(piped.output, valueCycle(edition, "234*+", "14") + lastLineEnd);

  Outcome nothing = runWithoutConsole({edition.program, {}, {}, {}, {}});
  ASSERT_TRUE(nothing.ended);
  EXPECT_TRUE(exitedWithZero(nothing.status));
  // No word at all: the end of input ends the dialogue at its first prompt.
  EXPECT_EQ(nothing.output, edition.prompt + lastLineEnd);
}

INSTANTIATE_TEST_SUITE_P(Editions, ReckonerDialogueTest, testing::ValuesIn(editions),
                         [](const testing::TestParamInfo<Edition>& testInfo) {
                           return testInfo.param.name;
                         });

}  // namespace
}  // namespace dialogue
