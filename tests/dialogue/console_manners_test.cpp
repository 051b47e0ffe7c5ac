// What a person at a console expects of the dialogues: the line editor at
// the prompt, Ctrl-D, Ctrl-C and Ctrl-\ as signals, Ctrl-Z and SIGTSTP as a
// suspension, every ending signal putting the terminal back, and a last
// line break. The programs run on a pseudo-terminal; the parent (this test,
// or a job-control shell that repairs nothing) never resets the terminal.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "terminal_session.h"

namespace dialogue {
namespace {

const std::string reckoner = RECKONER_PATH;
const std::string transcriber = TRANSCRIBER_PATH;
const std::string prompt = "Ebarat riazi ra vared konid ( * / % + - ^) ...................... : ";
const std::string continuePrompt = "\n continue(y/n):";

// What a cycle shows after the line, on the terminal.
std::string shownAnswer(const std::string& postfix, const std::string& value) {
  return onTerminal("\nPostfix Form ......... : " + postfix +
                    "\nNatije .......................... : " + value + continuePrompt);
}

// Waits until `text` shows after what was waited for already: the line
// editor may draw more after it, such as a prompt wrapped at the margin.
bool waitForText(Session& session, const std::string& text) {
  std::size_t from = session.awaited;
  return waitUntil(session, [&](const std::string& output) {
    return output.find(text, from) != std::string::npos;
  });
}

// The start of the prompt, which stays on the first line of the screen
// when the editor draws the prompt after the continue question.
const std::string promptStart = "Ebarat riazi ra vared konid";

bool diedOf(int status, int signal) {
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

class ConsoleTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The signals that dump core are sent on purpose here.
    rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }

  void TearDown() override {
    finish(session);
  }

  void startReckoner(const std::string& term = "TERM=xterm") {
    session = start({reckoner, {}, {}, {term}, {}});
    ASSERT_GT(session.pid, 0);
    ASSERT_TRUE(waitForOutput(session, prompt)) << session.output;
  }

  // Types one line at the prompt and expects its answer.
  void expectAnswer(const std::string& keys, const std::string& postfix, const std::string& value) {
    type(session, keys);
    ASSERT_TRUE(waitForOutput(session, shownAnswer(postfix, value))) << session.output;
  }

  void expectCleanEnd() {
    ASSERT_TRUE(waitForEnd(session)) << session.output;
    EXPECT_TRUE(exitedWithZero(session.status)) << session.status;
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
    EXPECT_TRUE(session.output.ends_with(onTerminal(continuePrompt + "\n")) ||
                session.output.ends_with(onTerminal("\n")))
        << session.output;
  }

  Session session;
};

struct EditCase {
  std::string name;
  std::string keys;  // typed at the prompt, Enter included
  std::string postfix;
  std::string value;
};

class EditingTest : public ConsoleTest, public testing::WithParamInterface<EditCase> {};

TEST_P(EditingTest, WhatIsShownIsWhatIsEvaluated) {
  const EditCase& c = GetParam();
  startReckoner();
  expectAnswer(c.keys, c.postfix, c.value);
  type(session, "n");
  expectCleanEnd();
}

const std::string left = "\x1b[D";

INSTANTIATE_TEST_SUITE_P(Keys, EditingTest,
                         testing::ValuesIn(std::vector<EditCase>{
                             {"LeftArrow", "2+3" + left + left + "*4\r", "24*3+", "11"},
                             {"RightArrow", "1+2" + left + left + "\x1b[C3\r", "132+", "33"},
                             {"CtrlAAndCtrlE", "1+2\x01(\x05)*2\r", "12+2*", "6"},
                             {"HomeAndEnd", "1+2\x1b[H(\x1b[F)*2\r", "12+2*", "6"},
                             {"Backspace",
                              "12\x7f"
                              "3\r",
                              "13", "13"},
                             {"Delete", "123" + left + left + "\x1b[3~\r", "13", "13"},
                             {"CtrlK", "1+2*3" + left + left + "\x0b\r", "12+", "3"},
                             {"CtrlU",
                              "9*9\x15"
                              "4\r",
                              "4", "4"},
                             {"CtrlW", "5*5 77\x17\r", "55*", "25"},
                             // By words, as in a shell: to the start of the
                             // word before, to the end of the word after.
                             {"CtrlLeft", "23+45\x1b[1;5D1\r", "23145+", "168"},
                             {"CtrlRight", "23+45\x01\x1b[1;5C0\r", "23045+", "275"},
                         }),
                         [](const testing::TestParamInfo<EditCase>& testInfo) {
                           return testInfo.param.name;
                         });

TEST_F(ConsoleTest, UpFetchesTheLineEnteredBefore) {
  startReckoner();
  expectAnswer("2*7\r", "27*", "14");
  type(session, "y");
  ASSERT_TRUE(waitForText(session, promptStart));
  expectAnswer("\x1b[A\r", "27*", "14");
  type(session, "n");
  expectCleanEnd();
}

TEST_F(ConsoleTest, TextPastedAfterTheKeyIsShownAndCanBeDeleted) {
  startReckoner();
  expectAnswer("1\r", "1", "1");
  type(session, "y2+");
  ASSERT_TRUE(waitForOutput(session, "2+")) << session.output;
  type(session, "3");
  type(session, "\x7f\x7f\x7f");
  expectAnswer("7\r", "7", "7");
  type(session, "n");
  expectCleanEnd();
}

TEST_F(ConsoleTest, SeveralPastedLinesAreSeveralLines) {
  startReckoner();
  type(session, "1+1\ry2+2\r");
  ASSERT_TRUE(waitForOutput(session, shownAnswer("22+", "4"))) << session.output;
  EXPECT_NE(session.output.find(shownAnswer("11+", "2")), std::string::npos);
  type(session, "n");
  expectCleanEnd();
}

// A paste as a terminal in bracketed paste mode sends it.
std::string bracketed(const std::string& text) {
  return "\x1b[200~" + text + "\x1b[201~";
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t found = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++found;
  }
  return found;
}

// The editor keeps at most 64 KiB of a line: one of exactly that is read,
// one longer is refused whole, and the pasted line after it is answered.
TEST_F(ConsoleTest, ALineBeyondTheBoundIsRefusedWholeAndTheNextIsRead) {
  startReckoner();
  std::string longest = "1+1" + std::string(64 * 1024 - 3, ' ');
  type(session, bracketed(longest + "\r2+2 " + longest + "\r3+3\r"));
  ASSERT_TRUE(waitForOutput(session, shownAnswer("11+", "2"))) << session.output.substr(0, 200);
  type(session, "y");
  ASSERT_TRUE(waitForText(session, shownAnswer("33+", "6")));
  EXPECT_EQ(occurrences(session.output, onTerminal("reckoner: line too long\n") + prompt), 1U);
  EXPECT_EQ(session.output.find("22+"), std::string::npos);
  type(session, "n");
  expectCleanEnd();
}

// What a paste keeps is 1 MiB: the rest is dropped, and said once.
TEST_F(ConsoleTest, APasteBeyondWhatIsKeptIsSaidOnce) {
  startReckoner();
  type(session, bracketed("2+2\r" + std::string(2 << 20, '9')));
  ASSERT_TRUE(waitForOutput(session, shownAnswer("22+", "4"))) << session.output.substr(0, 200);
  type(session, "y");
  // The 9s kept are far more than a line holds: Enter refuses them.
  ASSERT_TRUE(waitForText(session, std::string(80, '9')));
  type(session, "\r");
  ASSERT_TRUE(waitForText(session, onTerminal("reckoner: line too long\n") + prompt));
  expectAnswer("3+3\r", "33+", "6");
  type(session, "n");
  expectCleanEnd();
  EXPECT_EQ(occurrences(session.output, "reckoner: paste longer than 1 MiB: the rest is dropped"),
            1U);
}

// transcriber's editor keeps a little more than the longest expression, so
// the line is still too long; the keys that move and delete still work.
TEST_F(ConsoleTest, TranscribersLineKeepsLittleMoreThanTheLongestExpression) {
  session = start({transcriber, {}, {}, {"TERM=xterm"}, {}});
  ASSERT_TRUE(waitForText(session, "Enter an expression: "));
  type(session, std::string(70, 'a') + "\r");
  ASSERT_TRUE(waitForText(session, "6)Postfix to Prefix")) << session.output;
  std::size_t typed = session.output.find("Enter an expression: ");
  EXPECT_EQ(std::count(session.output.begin() + static_cast<std::ptrdiff_t>(typed + 21),
                       session.output.end(), 'a'),
            64)
      << session.output;
  type(session, "2");
  ASSERT_TRUE(waitForText(session, onTerminal("\nError: expression too long\n")));
  type(session, "x");
  ASSERT_TRUE(waitForEnd(session));
  finish(session);

  session = start({transcriber, {}, {}, {"TERM=xterm"}, {}});
  ASSERT_TRUE(waitForText(session, "Enter an expression: "));
  // Home and Ctrl-K at a full line: the line emptied, a short one typed.
  type(session, std::string(70, 'a') + "\x1b[H\x0b" + "a+b\r");
  ASSERT_TRUE(waitForText(session, "6)Postfix to Prefix")) << session.output;
  type(session, "2");
  ASSERT_TRUE(waitForText(session, onTerminal("\nThe Postfix expression is: ab+\n")))
      << session.output;
  type(session, "x");
  ASSERT_TRUE(waitForEnd(session));
}

// A resize while a line is read: back to the prompt's first screen line
// (as the old width placed it), the screen below cleared, the prompt and
// the line drawn again whole; the line itself is as it was.
TEST_F(ConsoleTest, AResizeDrawsThePromptAndTheLineAgain) {
  struct Case {
    std::string typed;
    unsigned short columns;
    std::string back;  // to the prompt's first screen line
  };
  const std::vector<Case> cases = {
      {"1+2", 120, "\r"},
      {"1+2", 40, "\r"},
      // 71 and 20 characters are two lines of 80.
      {"1+2+3+4+5+6+7+8+9+10", 100, "\r\x1b[A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " at " + std::to_string(c.columns));
    startReckoner();
    type(session, c.typed);
    ASSERT_TRUE(waitForText(session, c.typed.substr(c.typed.size() - 3)));
    std::size_t before = session.output.size();
    resize(session, 24, c.columns);
    ASSERT_TRUE(waitUntil(session, [&](const std::string& output) {
      return output.size() > before && output.ends_with(c.typed.substr(c.typed.size() - 3));
    })) << session.output.substr(before);
    std::string redrawn = session.output.substr(before);
    EXPECT_TRUE(redrawn.starts_with(c.back + "\x1b[J" + prompt.substr(0, c.columns - 1)))
        << testing::PrintToString(redrawn);
    std::string shown;
    for (char ch : redrawn) {
      shown += ch == '\r' || ch == '\n' ? "" : std::string(1, ch);
    }
    EXPECT_NE(shown.find(c.typed), std::string::npos) << testing::PrintToString(redrawn);
    type(session, "\r");
    ASSERT_TRUE(waitForText(session, "Natije")) << session.output;
    type(session, "n");
    expectCleanEnd();
    finish(session);
  }
}

// A paste that starts with a character of several bytes, after typed text:
// the character shows whole, and the line holds it as pasted.
TEST_F(ConsoleTest, APastedCharacterOfSeveralBytesShowsWhole) {
  session = start({reckoner, {}, {}, {"TERM=xterm", "LC_ALL=C.UTF-8"}, {}});
  ASSERT_TRUE(waitForOutput(session, prompt)) << session.output;
  type(session, "7");
  ASSERT_TRUE(waitForText(session, "7"));
  type(session, bracketed("\xc3\xa9\xc3\xa9"
                          "7"));
  ASSERT_TRUE(waitForText(session,
                          "7\xc3\xa9\xc3\xa9"
                          "7"))
      << session.output;
  // Three characters back, over both of them: 77 is left.
  type(session, "\x1b[D\x7f\x7f\r");
  ASSERT_TRUE(waitForText(session, shownAnswer("77", "77"))) << session.output;
  type(session, "n");
  expectCleanEnd();
}

TEST_F(ConsoleTest, DumbAndUnknownTerminalsStillReadLines) {
  for (const char* term : {"TERM=dumb", "TERM=no-such-terminal"}) {
    SCOPED_TRACE(term);
    startReckoner(term);
    expectAnswer("2+3\r", "23+", "5");
    type(session, "n");
    expectCleanEnd();
    finish(session);
  }
}

TEST_F(ConsoleTest, CtrlDOnAnEmptyLineEndsAtOnceWithZero) {
  startReckoner();
  type(session, "\x04");
  expectCleanEnd();
  EXPECT_EQ(session.output.find("Postfix"), std::string::npos);

  finish(session);
  startReckoner();
  expectAnswer("3\r", "3", "3");
  type(session, "y");
  ASSERT_TRUE(waitForText(session, promptStart));
  type(session, "\x04");
  expectCleanEnd();
}

TEST_F(ConsoleTest, CtrlCAndCtrlBackslashAreSignalsAtEveryPrompt) {
  struct Place {
    std::string program;
    std::string keysBefore;  // what brings it to the prompt
    std::string awaited;
  };
  const std::vector<Place> places = {
      {reckoner, "", prompt},
      {reckoner, "12", "12"},  // half a line typed
      {reckoner, "1\r", onTerminal(continuePrompt)},
      {transcriber, "", "Enter an expression: "},
  };
  for (const auto& [key, signal] :
       {std::pair<std::string, int>{"\x03", SIGINT}, {"\x1c", SIGQUIT}}) {
    for (const Place& place : places) {
      SCOPED_TRACE(place.program + " at " + testing::PrintToString(place.awaited) + " " +
                   strsignal(signal));
      session = start({place.program, {}, {}, {"TERM=xterm"}, {}});
      ASSERT_GT(session.pid, 0);
      if (!place.keysBefore.empty()) {
        ASSERT_TRUE(waitForOutput(session, prompt));
        type(session, place.keysBefore);
      }
      ASSERT_TRUE(waitForOutput(session, place.awaited)) << session.output;
      type(session, key);
      ASSERT_TRUE(waitForEnd(session)) << session.output;
      EXPECT_TRUE(diedOf(session.status, signal)) << session.status;
      EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
      finish(session);
    }
  }
}

TEST_F(ConsoleTest, EveryEndingSignalAtAKeyPromptPutsTheTerminalBack) {
  const int signals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE,  SIGALRM, SIGTERM, SIGUSR1,
                         SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,  SIGXFSZ, SIGPOLL, SIGSTKFLT,
                         SIGPWR,  SIGSYS,    SIGABRT, SIGRTMIN, SIGRTMAX};
  for (const std::string& program : {reckoner, transcriber}) {
    for (int signal : signals) {
      SCOPED_TRACE(program + " " + std::to_string(signal));
      session = start({program, "1\n", {}, {"TERM=xterm"}, {}});
      ASSERT_GT(session.pid, 0);
      ASSERT_TRUE(waitForOutput(
          session, program == reckoner ? onTerminal(continuePrompt) : "6)Postfix to Prefix"));
      kill(session.pid, signal);
      ASSERT_TRUE(waitForEnd(session)) << session.output;
      EXPECT_TRUE(diedOf(session.status, signal)) << session.status;
      EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
      finish(session);
    }
  }
}

TEST_F(ConsoleTest, ASignalIgnoredAtStartStaysIgnored) {
  // Ignored here, so ignored in the program this test starts.
  struct sigaction ignore = {};
  struct sigaction previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGUSR1, &ignore, &previous);
  session = start({reckoner, "1\n", {}, {"TERM=xterm"}, {}});
  sigaction(SIGUSR1, &previous, nullptr);
  ASSERT_GT(session.pid, 0);
  ASSERT_TRUE(waitForOutput(session, onTerminal(continuePrompt)));
  kill(session.pid, SIGUSR1);
  EXPECT_FALSE(waitForEnd(session, 300));
  type(session, "n");
  expectCleanEnd();
}

TEST_F(ConsoleTest, AReaderThatLeavesEndsItBySigpipeWithTheTerminalBack) {
  // The calculator's status goes to the terminal, past the pipe.
  session = start({"/bin/sh",
                   {},
                   {},
                   {"TERM=xterm"},
                   {},
                   {"-c", "{ \"$0\"; echo \"status $?\" >&2; } | head -c 3", reckoner}});
  ASSERT_GT(session.pid, 0);
  ASSERT_TRUE(waitForOutput(session, "Eba"));
  type(session, "1\r");
  ASSERT_TRUE(waitUntil(session, [](const std::string& output) {
    return output.find("status 141") != std::string::npos;
  })) << session.output;
  ASSERT_TRUE(waitForEnd(session));
  EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
}

// The pid of the one child of `parent`, or -1.
pid_t childOf(pid_t parent) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                         "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

TEST_F(ConsoleTest, CtrlZAndSigtstpSuspendWithTheTerminalBackAndComeBackInKeyMode) {
  for (bool fromOutside : {false, true}) {
    SCOPED_TRACE(fromOutside ? "SIGTSTP from outside" : "Ctrl-Z");
    // An interactive dash: job control, and no repair of the terminal.
    session = start({"/bin/sh", {}, {}, {"TERM=xterm", "PS1=$ ", "ENV="}, {}, {"-i"}});
    ASSERT_GT(session.pid, 0);
    ASSERT_TRUE(waitForOutput(session, "$ "));
    type(session, reckoner + "\r");
    ASSERT_TRUE(waitForText(session, prompt)) << session.output;
    type(session, "6*7\r");
    ASSERT_TRUE(waitForOutput(session, shownAnswer("67*", "42"))) << session.output;
    if (fromOutside) {
      kill(childOf(session.pid), SIGTSTP);
    } else {
      type(session, "\x1a");
    }
    ASSERT_TRUE(waitForOutput(session, "$ ")) << session.output;
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
    type(session, "fg\r");
    // Back in key mode: the question again, and one key without Enter.
    ASSERT_TRUE(waitForOutput(session, onTerminal(continuePrompt.substr(1)))) << session.output;
    type(session, "y");
    ASSERT_TRUE(waitForText(session, promptStart)) << session.output;
    type(session, "\x04");
    ASSERT_TRUE(waitForOutput(session, "$ ")) << session.output;
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
    type(session, "exit\r");
    ASSERT_TRUE(waitForEnd(session)) << session.output;
    finish(session);
  }
}

// The trace's table is marked by default only where a terminal can show
// marks: TERM set, not empty and not "dumb", and NO_COLOR unset or empty.
TEST(TraceMarksTest, AutomaticMarksOnlyAtATerminalThatShowsThem) {
  struct Case {
    std::vector<std::string> environment;
    bool marked;
  };
  const Case cases[] = {
      {{"TERM=xterm", "NO_COLOR="}, true},
      {{"TERM=", "NO_COLOR="}, false},
      {{"TERM=dumb", "NO_COLOR="}, false},
      {{"TERM=xterm", "NO_COLOR=1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment[0] + " " + c.environment[1]);
    Session session =
        start({reckoner, std::nullopt, "", c.environment, std::nullopt, {"-s", "2+3"}});
    ASSERT_TRUE(waitForEnd(session));
    EXPECT_NE(session.output.find("value: 5"), std::string::npos) << session.output;
    EXPECT_EQ(session.output.find('\033') != std::string::npos, c.marked) << session.output;
    finish(session);
  }
}

// Each table fits the window as it is when the table is written: after a
// resize from 140 columns to 100 the next table is cut to 100.
TEST(TraceWidthTest, EachTableReadsTheWindowsWidthAgain) {
  Session session = start({reckoner,
                           std::nullopt,
                           "",
                           {"TERM=xterm", "NO_COLOR=1", "LANG=C"},
                           std::nullopt,
                           {"-s", "-f", "-"}});
  const std::string word = "1+(2+(3+(4+(5+(6+(7+(8+(9+(10+(11+12))))))))))";
  auto widest = [&](std::size_t from) {
    std::size_t most = 0;
    for (std::size_t at = from, end = 0; at < session.output.size(); at = end + 2) {
      end = session.output.find("\r\n", at);
      if (end == std::string::npos) {
        break;
      }
      most = std::max(most, end - at);
    }
    return most;
  };
  resize(session, 24, 140);
  type(session, word + "\r");
  ASSERT_TRUE(waitForText(session, onTerminal("value: 78\n"))) << session.output;
  EXPECT_GT(widest(0), 100U) << session.output;
  EXPECT_LE(widest(0), 140U) << session.output;
  const std::size_t second = session.output.size();
  resize(session, 24, 100);
  type(session, word + "\r");
  ASSERT_TRUE(waitForOutput(session, onTerminal("value: 78\n"))) << session.output;
  EXPECT_LE(widest(second), 100U) << session.output.substr(second);
  type(session, "\x04");
  ASSERT_TRUE(waitForEnd(session)) << session.output;
  finish(session);
}

}  // namespace
}  // namespace dialogue
