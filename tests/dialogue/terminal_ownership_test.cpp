// Who owns the terminal, and when: the settings the user chose hold while
// the programs run and come back exactly after every ending; a job resumed
// in the background leaves the terminal alone; a paste is text, never a
// key, and never reaches the shell; keys the editor does not bind do
// nothing; the user's ~/.editrc; an unknown terminal; no controlling
// terminal. The programs run on a pseudo-terminal, under an interactive
// dash where job control matters: it repairs nothing.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "terminal_session.h"

namespace dialogue {
namespace {

const std::string reckoner = RECKONER_PATH;
const std::string transcriber = TRANSCRIBER_PATH;
const std::string prompt = "Ebarat riazi ra vared konid ( * / % + - ^) ...................... : ";
const std::string promptStart = "Ebarat riazi ra vared konid";
const std::string continueLine = " continue(y/n):";
const std::string menuEnd = "6)Postfix to Prefix";
const std::string expressionPrompt = "Enter an expression: ";

// A paste as a terminal in bracketed paste mode sends it.
std::string pasted(const std::string& text) {
  return "\x1b[200~" + text + "\x1b[201~";
}

std::string answerShown(const std::string& postfix, const std::string& value) {
  return onTerminal("\nPostfix Form ......... : " + postfix +
                    "\nNatije .......................... : " + value + "\n" + continueLine);
}

// Waits until `text` shows after what was waited for already.
bool waitForText(Session& session, const std::string& text, int timeoutMs = 5000) {
  std::size_t from = session.awaited;
  return waitUntil(
      session,
      [&](const std::string& output) { return output.find(text, from) != std::string::npos; },
      timeoutMs);
}

// Waits until `first` shows after what was waited for already, and `then`
// after it.
bool waitForTextAfter(Session& session, const std::string& first, const std::string& then) {
  std::size_t from = session.awaited;
  return waitUntil(session, [&](const std::string& output) {
    std::size_t at = output.find(first, from);
    return at != std::string::npos && output.find(then, at + first.size()) != std::string::npos;
  });
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t found = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++found;
  }
  return found;
}

// Settings a user may well have chosen, each unlike the defaults.
struct Choice {
  std::string name;
  std::function<void(termios&)> apply;
};

const std::vector<Choice> choices = {
    {"NoEchoctlNoIexten",
     [](termios& t) { t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL | IEXTEN); }},
    {"IntrCtrlG", [](termios& t) { t.c_cc[VINTR] = 0x07; }},
    {"NoIsig", [](termios& t) { t.c_lflag &= ~static_cast<tcflag_t>(ISIG); }},
    {"NoIxonNoIcrnl", [](termios& t) { t.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL); }},
};

class OwnershipTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The signals are sent on purpose here; a shell that started this test
    // in the background ignores them, and the programs would inherit that.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
  }

  void TearDown() override {
    finish(session);
  }

  void launch(const std::string& program, const Choice& choice, const std::string& term = "xterm") {
    finish(session);
    Launch how{program, {}, {}, {"TERM=" + term}, {}};
    how.settings = choice.apply;
    session = start(how);
    ASSERT_GT(session.pid, 0);
  }

  // The terminal as the program found it, to the last byte, and bracketed
  // paste off as often as it went on.
  void expectTerminalAsFound() {
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
    EXPECT_EQ(count(session.pasteLog, "+"), count(session.pasteLog, "-")) << session.pasteLog;
    EXPECT_TRUE(session.pasteLog.empty() || session.pasteLog.back() == '-') << session.pasteLog;
  }

  Session session;
};

// Every way a dialogue ends, from where it ends.
struct Ending {
  std::string name;
  std::string program;
  std::function<void(Session&)> reachAndEnd;
  int signal;  // the signal it dies of, or 0 for exit status 0
};

void answerOneLine(Session& session) {
  ASSERT_TRUE(waitForOutput(session, prompt)) << session.output;
  type(session, "1+1\r");
  ASSERT_TRUE(waitForOutput(session, answerShown("11+", "2"))) << session.output;
}

const std::vector<Ending> endings = {
    {"KeyN", reckoner,
     [](Session& s) {
       answerOneLine(s);
       type(s, "n");
     },
     0},
    {"CtrlD", reckoner,
     [](Session& s) {
       ASSERT_TRUE(waitForOutput(s, prompt));
       type(s, "\x04");
     },
     0},
    {"CtrlDAfterACycle", reckoner,
     [](Session& s) {
       answerOneLine(s);
       type(s, "y");
       ASSERT_TRUE(waitForText(s, promptStart));
       type(s, "\x04");
     },
     0},
    {"SigtermAtThePrompt", reckoner,
     [](Session& s) {
       ASSERT_TRUE(waitForOutput(s, prompt));
       kill(s.pid, SIGTERM);
     },
     SIGTERM},
    {"SighupAtTheKey", reckoner,
     [](Session& s) {
       answerOneLine(s);
       kill(s.pid, SIGHUP);
     },
     SIGHUP},
    {"TranscriberLastKey", transcriber,
     [](Session& s) {
       ASSERT_TRUE(waitForOutput(s, expressionPrompt));
       type(s, "a+b\r");
       ASSERT_TRUE(waitForOutput(s, menuEnd));
       type(s, "2");
       ASSERT_TRUE(waitForOutput(s, onTerminal("ab+\n")));
       type(s, "x");
     },
     0},
    {"TranscriberSigintAtTheMenu", transcriber,
     [](Session& s) {
       ASSERT_TRUE(waitForOutput(s, expressionPrompt));
       type(s, "a+b\r");
       ASSERT_TRUE(waitForOutput(s, menuEnd));
       kill(s.pid, SIGINT);
     },
     SIGINT},
};

TEST_F(OwnershipTest, EveryEndingLeavesTheSettingsAsFound) {
  for (const Choice& choice : choices) {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(choice.name + " " + ending.name);
      launch(ending.program, choice);
      ending.reachAndEnd(session);
      ASSERT_TRUE(waitForEnd(session)) << session.output;
      if (ending.signal == 0) {
        EXPECT_TRUE(exitedWithZero(session.status)) << session.status;
      } else {
        EXPECT_TRUE(WIFSIGNALED(session.status) && WTERMSIG(session.status) == ending.signal);
      }
      expectTerminalAsFound();
    }
  }
}

TEST_F(OwnershipTest, WithoutSignalKeysCtrlCCtrlBackslashAndCtrlZAreKeys) {
  const Choice& noSignals = choices[2];
  // At the prompt they do nothing, and show nothing.
  launch(reckoner, noSignals);
  ASSERT_TRUE(waitForOutput(session, prompt));
  type(session,
       "12\x03\x1c\x1a"
       "3\r");
  ASSERT_TRUE(waitForOutput(session, answerShown("123", "123"))) << session.output;
  for (const char* shown : {"^C", "^\\", "^Z"}) {
    EXPECT_EQ(session.output.find(shown), std::string::npos) << session.output;
  }
  // At the key prompt each ends the dialogue as any key but "y" does.
  for (const char* key : {"\x03", "\x1c", "\x1a"}) {
    SCOPED_TRACE(testing::PrintToString(key));
    launch(reckoner, noSignals);
    answerOneLine(session);
    type(session, key);
    ASSERT_TRUE(waitForEnd(session)) << session.output;
    EXPECT_TRUE(exitedWithZero(session.status)) << session.status;
    expectTerminalAsFound();

    launch(transcriber, noSignals);
    ASSERT_TRUE(waitForOutput(session, expressionPrompt));
    type(session, "a\r");
    ASSERT_TRUE(waitForOutput(session, menuEnd));
    type(session, key);
    ASSERT_TRUE(waitForEnd(session)) << session.output;
    EXPECT_TRUE(exitedWithZero(session.status)) << session.status;
    expectTerminalAsFound();
  }
}

// An interactive dash with a program of ours as its job.
class JobTest : public OwnershipTest {
 protected:
  void startShell(const std::string& command, const std::string& term = "xterm") {
    session = start(
        {"/bin/sh", {}, {}, {"TERM=" + term, "PS1=$ ", "ENV=", "HOME=/nonexistent"}, {}, {"-i"}});
    ASSERT_GT(session.pid, 0);
    ASSERT_TRUE(waitForOutput(session, "$ "));
    type(session, command + "\r");
  }

  // Stops the job with Ctrl-Z and continues it in the background.
  void suspendAndBackground() {
    std::size_t pasteSwitches = session.pasteLog.size();
    type(session, "\x1a");
    ASSERT_TRUE(waitForOutput(session, "$ ")) << session.output;
    type(session, "bg\r");
    ASSERT_TRUE(waitForText(session, "$ ")) << session.output;
    // The job waits, stopped as a background reader is, and touched
    // nothing: neither the settings nor the screen.
    std::size_t shownAfter = session.output.size();
    EXPECT_FALSE(waitForText(session, continueLine, 300));
    EXPECT_EQ(session.output.size(), shownAfter) << session.output.substr(shownAfter);
    type(session, "jobs\r");
    ASSERT_TRUE(waitForTextAfter(session, "Stopped (tty output)", "$ ")) << session.output;
    EXPECT_EQ(session.pasteLog.size(), pasteSwitches + 1) << session.pasteLog;  // the one "off"
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
  }
};

TEST_F(JobTest, BackgroundedItWaitsUntouchingAndForegroundedItAsksAgain) {
  startShell(reckoner);
  ASSERT_TRUE(waitForText(session, prompt));
  type(session, "6*7\r");
  ASSERT_TRUE(waitForOutput(session, answerShown("67*", "42"))) << session.output;
  suspendAndBackground();
  type(session, "fg\r");
  ASSERT_TRUE(waitForText(session, continueLine)) << session.output;
  type(session, "y");
  ASSERT_TRUE(waitForText(session, promptStart)) << session.output;
  // The same at the prompt, and a settings change while stopped.
  suspendAndBackground();
  type(session, "stty intr ^G -ixon\r");
  ASSERT_TRUE(waitUntil(session, [&](const std::string&) {
    return !sameSettings(currentSettings(session), session.before);
  })) << session.output;
  termios changed = currentSettings(session);
  type(session, "fg\r");
  ASSERT_TRUE(waitForText(session, promptStart)) << session.output;
  type(session, "2+2\r");
  ASSERT_TRUE(waitForOutput(session, answerShown("22+", "4"))) << session.output;
  type(session, "n");
  ASSERT_TRUE(waitForText(session, "$ ")) << session.output;
  // The settings at `fg` are those kept, not those of the start.
  EXPECT_TRUE(sameSettings(currentSettings(session), changed));
  type(session, "exit\r");
  ASSERT_TRUE(waitForEnd(session));
}

// The signal keys as the user sets them while the program is stopped at
// the prompt, turned on and turned off: the editor takes the change at
// `fg`, as it reads the settings in force.
TEST_F(JobTest, SignalKeysFollowTheSettingsChangedWhileStopped) {
  startShell("stty -isig; " + reckoner);
  ASSERT_TRUE(waitForText(session, promptStart)) << session.output;
  // Ctrl-Z is a key now; the stop comes from outside.
  pid_t job = tcgetpgrp(session.master);
  ASSERT_GT(job, 0);
  kill(-job, SIGTSTP);
  ASSERT_TRUE(waitForText(session, "$ ")) << session.output;
  type(session, "stty isig; fg\r");
  ASSERT_TRUE(waitForText(session, promptStart)) << session.output;
  type(session, "12\x03");  // a signal again: the job ends, the shell asks
  ASSERT_TRUE(waitForText(session, "$ ")) << session.output;

  type(session, reckoner + "\r");
  ASSERT_TRUE(waitForText(session, promptStart)) << session.output;
  type(session, "\x1a");
  ASSERT_TRUE(waitForText(session, "$ ")) << session.output;
  type(session, "stty -isig; fg\r");
  ASSERT_TRUE(waitForText(session, promptStart)) << session.output;
  type(session,
       "12\x03\x1a"
       "3\r");  // keys that do nothing
  ASSERT_TRUE(waitForText(session, answerShown("123", "123"))) << session.output;
  type(session, "n");
  ASSERT_TRUE(waitForText(session, "$ ")) << session.output;
  type(session, "stty isig; exit\r");
  ASSERT_TRUE(waitForEnd(session));
}

// fg draws transcriber's prompt, with what was typed, and its menu again.
TEST_F(JobTest, ForegroundedTranscriberShowsItsPromptAndMenuAgain) {
  startShell(transcriber);
  ASSERT_TRUE(waitForText(session, expressionPrompt));
  type(session, "a+b");
  ASSERT_TRUE(waitForText(session, "a+b"));
  suspendAndBackground();
  type(session, "fg\r");
  ASSERT_TRUE(waitForText(session, expressionPrompt + "a+b")) << session.output;
  type(session, "*c\r");
  ASSERT_TRUE(waitForText(session, menuEnd)) << session.output;
  type(session, "\x1a");
  ASSERT_TRUE(waitForOutput(session, "$ ")) << session.output;
  type(session, "fg\r");
  ASSERT_TRUE(waitForText(session, menuEnd)) << session.output;
  type(session, "2");
  ASSERT_TRUE(waitForText(session, "abc*+")) << session.output;
  type(session, "x");
  ASSERT_TRUE(waitForText(session, "$ ")) << session.output;
  expectTerminalAsFound();
  type(session, "exit\r");
  ASSERT_TRUE(waitForEnd(session));
}

// A scratch folder with a file that a paste reaching the shell would empty.
struct Victim {
  Victim() {
    char pattern[] = "/tmp/victimXXXXXX";
    folder = mkdtemp(pattern);
    path = folder + "/victim.txt";
    std::ofstream(path) << "precious\n";
  }
  ~Victim() {
    std::remove(path.c_str());
    rmdir(folder.c_str());
  }
  std::string contents() const {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string folder;
  std::string path;
};

TEST_F(JobTest, APasteIsTextLineByLineNeverAKeyAndNeverReachesTheShell) {
  Victim victim;
  startShell(reckoner);
  ASSERT_TRUE(waitForText(session, prompt));
  type(session, pasted("1+1\r2>" + victim.path + "\r3+3\r"));
  ASSERT_TRUE(waitForText(session, answerShown("11+", "2"))) << session.output;
  // A paste at the key prompt is no key either: still the question.
  type(session, pasted("4>" + victim.path + "\r"));
  EXPECT_FALSE(waitForText(session, "Postfix", 300)) << session.output;
  type(session, "y");
  ASSERT_TRUE(waitForTextAfter(session, ": 2>" + victim.path + "\r\n", continueLine))
      << session.output;
  type(session, "y");
  ASSERT_TRUE(waitForText(session, answerShown("33+", "6"))) << session.output;
  type(session, "n");
  ASSERT_TRUE(waitForText(session, "$ ")) << session.output;
  type(session, "echo done\r");
  ASSERT_TRUE(waitForText(session, "done\r\n$ ")) << session.output;
  EXPECT_EQ(victim.contents(), "precious\n");
  EXPECT_EQ(session.output.find("not found"), std::string::npos) << session.output;
  expectTerminalAsFound();
  type(session, "exit\r");
  ASSERT_TRUE(waitForEnd(session));
}

TEST_F(JobTest, ATranscriberPasteIsNoMenuKeyAndIsDroppedAtTheEnd) {
  Victim victim;
  startShell(transcriber);
  ASSERT_TRUE(waitForText(session, expressionPrompt));
  type(session, pasted("a+b\r2\r>" + victim.path + "\r"));
  ASSERT_TRUE(waitForText(session, menuEnd)) << session.output;
  EXPECT_FALSE(waitForText(session, "expression is", 300)) << session.output;
  type(session, "1");
  ASSERT_TRUE(waitForText(session, onTerminal("The Prefix expression is: +ab\n")))
      << session.output;
  type(session, pasted(">" + victim.path + "\r"));
  EXPECT_FALSE(waitForText(session, "$ ", 300)) << session.output;
  type(session, "x");
  ASSERT_TRUE(waitForText(session, "$ ")) << session.output;
  type(session, "echo done\r");
  ASSERT_TRUE(waitForText(session, "done\r\n$ ")) << session.output;
  EXPECT_EQ(victim.contents(), "precious\n");
  expectTerminalAsFound();
  type(session, "exit\r");
  ASSERT_TRUE(waitForEnd(session));
}

// Pastes `text` as a terminal that brackets pastes once asked, as tmux
// does: marked only while the program has bracketed paste on.
void pasteAsTmuxWould(Session& session, const std::string& text) {
  bool asked = !session.pasteLog.empty() && session.pasteLog.back() == '+';
  type(session, asked ? pasted(text) : text);
}

// The terminals that bracket pastes under names whose terminfo entry says
// nothing of it (screen's, the Linux console's, vt100's) as well as those
// whose entry does.
class PasteAtEveryTerminalTest : public JobTest, public testing::WithParamInterface<std::string> {};

TEST_P(PasteAtEveryTerminalTest, APastedLineNeverReachesTheShell) {
  for (const std::string& program : {reckoner, transcriber}) {
    SCOPED_TRACE(program);
    finish(session);
    startShell(program, GetParam());
    ASSERT_TRUE(waitForText(session, program == reckoner ? prompt : expressionPrompt));
    pasteAsTmuxWould(session, "1+1\r2+2\recho LEAK\"ED\r");
    ASSERT_TRUE(waitForText(session, program == reckoner ? continueLine : menuEnd))
        << session.output;
    EXPECT_FALSE(waitForText(session, "Postfix Form ......... : 22+", 300)) << session.output;
    type(session, program == reckoner ? "n" : "2x");
    ASSERT_TRUE(waitForText(session, "$ ")) << session.output;
    type(session, "echo done\r");
    ASSERT_TRUE(waitForText(session, "done\r\n$ ")) << session.output;
    EXPECT_EQ(session.output.find("LEAKED"), std::string::npos) << session.output;
    expectTerminalAsFound();
    type(session, "exit\r");
    ASSERT_TRUE(waitForEnd(session));
  }
}

// With the lines from a pipe there is no editor to take a paste: at the
// key question it is dropped, and the question waits for a real key.
TEST_P(PasteAtEveryTerminalTest, APasteAtTheKeyQuestionIsDroppedWithLinesFromAPipe) {
  session = start({reckoner, "1+1\n2+2\n", {}, {"TERM=" + GetParam()}, {}});
  ASSERT_TRUE(waitForText(session, answerShown("11+", "2"))) << session.output;
  pasteAsTmuxWould(session, "y");
  EXPECT_FALSE(waitForText(session, "Postfix", 300)) << session.output;
  EXPECT_FALSE(session.ended);
  type(session, "y");
  ASSERT_TRUE(waitForText(session, answerShown("22+", "4"))) << session.output;
  type(session, "n");
  ASSERT_TRUE(waitForEnd(session));
  EXPECT_TRUE(exitedWithZero(session.status));
  expectTerminalAsFound();

  finish(session);
  session = start({transcriber, "a+b\n", {}, {"TERM=" + GetParam()}, {}});
  ASSERT_TRUE(waitForText(session, menuEnd)) << session.output;
  pasteAsTmuxWould(session, "1");
  EXPECT_FALSE(waitForText(session, "expression is", 300)) << session.output;
  type(session, "2");
  ASSERT_TRUE(waitForText(session, onTerminal("The Postfix expression is: ab+\n")))
      << session.output;
  type(session, "x");
  ASSERT_TRUE(waitForEnd(session));
  expectTerminalAsFound();
}

INSTANTIATE_TEST_SUITE_P(Terminals, PasteAtEveryTerminalTest,
                         testing::Values("screen", "screen-256color", "tmux-256color", "xterm",
                                         "linux", "vt100"),
                         [](const testing::TestParamInfo<std::string>& term) {
                           std::string name;
                           for (char c : term.param) {
                             name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                           }
                           return name;
                         });

struct KeyCase {
  std::string name;
  std::string keys;  // typed between "12" and "3"
};

// ctest lists a case by its name, not by its bytes.
void PrintTo(const KeyCase& key, std::ostream* out) {
  *out << key.name;
}

class UnboundKeyTest : public OwnershipTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(UnboundKeyTest, PutsNothingIntoTheLine) {
  launch(reckoner, {"Defaults", [](termios&) {}});
  ASSERT_TRUE(waitForOutput(session, prompt));
  type(session, "12" + GetParam().keys + "3\r");
  ASSERT_TRUE(waitForText(session, answerShown("123", "123"))) << session.output;
  type(session, "n");
  ASSERT_TRUE(waitForEnd(session));
}

INSTANTIATE_TEST_SUITE_P(Keys, UnboundKeyTest,
                         testing::ValuesIn(std::vector<KeyCase>{
                             {"PageUp", "\x1b[5~"},
                             {"PageDown", "\x1b[6~"},
                             {"Insert", "\x1b[2~"},
                             {"F1", "\x1bOP"},
                             {"F5", "\x1b[15~"},
                             {"F12", "\x1b[24~"},
                             {"ShiftF5", "\x1b[15;2~"},
                             {"CtrlUp", "\x1b[1;5A"},
                             {"CtrlDown", "\x1b[1;5B"},
                             {"AltLeft", "\x1b[1;3D"},
                             {"AltRight", "\x1b[1;3C"},
                             {"ShiftUp", "\x1b[1;2A"},
                             {"CtrlPageUp", "\x1b[5;5~"},
                         }),
                         [](const testing::TestParamInfo<KeyCase>& keyInfo) {
                           return keyInfo.param.name;
                         });

// Such a terminal is not even asked for bracketed paste, which it might
// show as text.
TEST_F(OwnershipTest, AnUnknownOrEmptyTerminalReadsLinesSilentlyAndClearsNothing) {
  for (const std::string term : {"no-such-terminal", "", "dumb"}) {
    SCOPED_TRACE("TERM=" + term);
    launch(reckoner, {"Defaults", [](termios&) {}}, term);
    ASSERT_TRUE(waitForOutput(session, prompt)) << session.output;
    type(session, "2+3\r");
    ASSERT_TRUE(waitForText(session, answerShown("23+", "5"))) << session.output;
    type(session, "n");
    ASSERT_TRUE(waitForEnd(session));
    EXPECT_EQ(session.output.find('\x1b'), std::string::npos) << session.output;
    EXPECT_EQ(session.output.find("terminal"), std::string::npos) << session.output;
    EXPECT_EQ(session.pasteLog, "");

    launch(transcriber, {"Defaults", [](termios&) {}}, term);
    ASSERT_TRUE(waitForOutput(session, expressionPrompt)) << session.output;
    type(session, "a\r");
    ASSERT_TRUE(waitForOutput(session, menuEnd));
    type(session, "3x");
    ASSERT_TRUE(waitForEnd(session));
    EXPECT_EQ(session.output,
              onTerminal("\nEnter an expression: a\n") +
                  onTerminal("\nSpecify output expression type, \n1)Infix to "
                             "Prefix \n2)Infix to Postfix \n3)Postfix to Infix "
                             "\n4)Prefix to Infix \n5)Prefix to Postfix "
                             "\n6)Postfix to Prefix\nThe infix expression is :a\n"));
    EXPECT_EQ(session.pasteLog, "");
  }
}

// A home folder with the user's ~/.editrc.
struct Home {
  explicit Home(const std::string& settings) {
    char pattern[] = "/tmp/homeXXXXXX";
    folder = mkdtemp(pattern);
    std::ofstream(folder + "/.editrc") << settings;
  }
  ~Home() {
    std::remove((folder + "/.editrc").c_str());
    rmdir(folder.c_str());
  }
  std::string folder;
};

TEST_F(OwnershipTest, TheUsersEditrcIsReadAndABrokenOneIsSaidOnce) {
  struct Case {
    std::string settings;
    std::string message;  // on the terminal before the prompt
  };
  const std::vector<Case> cases = {
      {"bind -v\n", ""},
      {"reckoner:bind -v\n" TRANSCRIBER_NAME ":bind -e\n", ""},
      {"bind -x zz\nbind -v\n", ":1: bind: Invalid switch `x'.\n"},
      // The lines before the one refused hold, and only the first is said.
      {"bind -v\nno-such-command\nbind -x zz\n", ":2: a command the line editor does not know\n"},
      {"# vi keys\n\nbind -v\nbind 'unclosed\n", ":4: a quote or a backslash left open\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Home home(c.settings);
    finish(session);
    session = start({reckoner, {}, {}, {"TERM=xterm", "HOME=" + home.folder}, {}});
    ASSERT_TRUE(waitForOutput(session, prompt)) << session.output;
    std::string message =
        c.message.empty() ? "" : onTerminal("reckoner: " + home.folder + "/.editrc" + c.message);
    EXPECT_EQ(session.output, message + prompt);
    // vi keys: Escape, to the line's start, insert.
    type(session, "12\x1b");
    type(session, "0i9\r");
    ASSERT_TRUE(waitForText(session, answerShown("912", "912"))) << session.output;
    type(session, "n");
    ASSERT_TRUE(waitForEnd(session));
    EXPECT_TRUE(exitedWithZero(session.status));
  }
}

// transcriber clears the window first: the message comes after the clear,
// and stays on the screen.
TEST_F(OwnershipTest, AFolderInPlaceOfTheEditrcIsSaidOnce) {
  char pattern[] = "/tmp/homeXXXXXX";
  std::string folder = mkdtemp(pattern);
  ASSERT_EQ(mkdir((folder + "/.editrc").c_str(), 0700), 0);
  for (const std::string& program : {reckoner, transcriber}) {
    SCOPED_TRACE(program);
    finish(session);
    session = start({program, {}, {}, {"TERM=xterm", "HOME=" + folder}, {}});
    std::string name = program == reckoner ? "reckoner" : TRANSCRIBER_NAME;
    std::string said = onTerminal(name + ": " + folder + "/.editrc: Is a directory\n");
    std::string expected =
        program == reckoner ? said + prompt : "\x1b[H\x1b[2J" + said + "\r\n" + expressionPrompt;
    ASSERT_TRUE(waitForOutput(session, program == reckoner ? prompt : expressionPrompt))
        << session.output;
    EXPECT_EQ(session.output, expected);
    type(session, "\x04");
    if (program == transcriber) {
      ASSERT_TRUE(waitForOutput(session, menuEnd)) << session.output;
      type(session, "xx");
    }
    ASSERT_TRUE(waitForEnd(session));
    EXPECT_TRUE(exitedWithZero(session.status));
  }
  rmdir((folder + "/.editrc").c_str());
  rmdir(folder.c_str());
}

// A settings file of any kind, named by EDITRC: said at once, never waited
// for, and the dialogue goes on.
TEST_F(OwnershipTest, ASettingsFileThatIsNoTextFileIsSaidWithoutWaiting) {
  char pattern[] = "/tmp/settingsXXXXXX";
  std::string folder = mkdtemp(pattern);
  std::string fifo = folder + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string socketPath = folder + "/socket";
  int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::string binary = folder + "/binary";
  std::ofstream(binary) << "\xff\xfe\n";
  std::string withNul = folder + "/nul";
  std::ofstream(withNul) << std::string("bind -v\n\0\n", 10);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {fifo, ": not a regular file"},
      {socketPath, ": not a regular file"},
      {"/dev/zero", ": not a regular file"},
      {"/proc/self/mem", ": Input/output error"},
      {binary, ":1: not text"},
      {withNul, ":2: not text"},
      {"/dev/null", ""},
  };
  for (const auto& [file, said] : cases) {
    SCOPED_TRACE(file);
    finish(session);
    session = start({reckoner, {}, {}, {"TERM=xterm", "EDITRC=" + file}, {}});
    ASSERT_TRUE(waitForOutput(session, prompt, 2000)) << session.output;
    std::string message = said.empty() ? "" : onTerminal("reckoner: " + file + said + "\n");
    EXPECT_EQ(session.output, message + prompt);
    type(session, "2+3\r");
    ASSERT_TRUE(waitForText(session, answerShown("23+", "5"))) << session.output;
    type(session, "n");
    ASSERT_TRUE(waitForEnd(session));
    EXPECT_TRUE(exitedWithZero(session.status));
  }
  close(listening);
  for (const std::string& made : {fifo, socketPath, binary, withNul}) {
    std::remove(made.c_str());
  }
  rmdir(folder.c_str());
}

TEST_F(OwnershipTest, WithoutAControllingTerminalThereAreNoKeysAndNoEditor) {
  session = start({"/usr/bin/setsid", {}, {}, {"TERM=xterm"}, {}, {"-w", reckoner}});
  ASSERT_GT(session.pid, 0);
  ASSERT_TRUE(waitForOutput(session, prompt)) << session.output;
  type(session, "2+3\r");
  // The key prompt has no key to wait for: the dialogue ends at once.
  ASSERT_TRUE(waitForEnd(session)) << session.output;
  EXPECT_TRUE(exitedWithZero(session.status)) << session.status;
  EXPECT_EQ(session.output, onTerminal(prompt + "2+3\n" +
                                       "\nPostfix Form ......... : 23+\nNatije "
                                       ".......................... : 5\n" +
                                       continueLine + "\n"));
  EXPECT_TRUE(session.pasteLog.empty());
  EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
}

TEST_F(OwnershipTest, APromptThatCannotBeWrittenEndsItBeforeAnyWait) {
  for (const std::string& program : {reckoner, transcriber}) {
    SCOPED_TRACE(program);
    finish(session);
    session =
        start({"/bin/sh", {}, {}, {"TERM=xterm"}, {}, {"-c", "exec \"$0\" >/dev/full", program}});
    ASSERT_TRUE(waitForEnd(session, 3000)) << session.output;
    EXPECT_TRUE(WIFEXITED(session.status) && WEXITSTATUS(session.status) == 2);
    std::string name = program == reckoner ? "reckoner" : TRANSCRIBER_NAME;
    EXPECT_EQ(session.output, onTerminal(name + ": write error: No space left on device\n"));
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
  }
}

}  // namespace
}  // namespace dialogue
