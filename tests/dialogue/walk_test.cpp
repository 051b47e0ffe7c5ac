// --walk at a real pseudo-terminal: the screens forward and back, every
// key, a resize and a window too small, the endings that must leave the
// terminal as found, and the usage error away from a terminal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "screen_run.h"

using namespace dialogue;

namespace {

// The part of each path after its last slash is the name the program's own messages open with; the
// usage-error test cuts it out that way.
const std::string reckoner = RECKONER_PATH;
const std::string reckonerBasic = RECKONER_BASIC_PATH;
const std::string transcriber = TRANSCRIBER_PATH;

// A walk on the terminal, and the screen it shows.
using Walk = ScreenRun;

// User and system time are added before the division, so microseconds are cut off once: 1500 and
// 700 of them give 2 ms, not 1. A sum above a million still counts right, as it only adds more
// milliseconds.
long cpuMilliseconds(const rusage& usage) {
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// WTERMSIG means something only for a process a signal killed, hence the order. A program that
// caught the signal and then exited with a status of its own does not pass.
bool diedOf(int status, int signal) {
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// The step a screen's heading names, "Step K of N", as K; 0 for none.
int stepShown(const ScreenModel& screen) {
  // Both numbers must be read, so a heading of which only "Step 4" has arrived still gives 0. Text
  // after the second number is ignored: "Step 4 of 13: the conversion" gives 4.
  int step = 0;
  int count = 0;
  return std::sscanf(screen.row(0).c_str(), "Step %d of %d", &step, &count) == 2 ? step : 0;
}

// The N of the same heading, and again 0 when the top row has none.
int stepCount(const ScreenModel& screen) {
  int step = 0;
  int count = 0;
  return std::sscanf(screen.row(0).c_str(), "Step %d of %d", &step, &count) == 2 ? count : 0;
}

// The tests type a key and then wait here before they read the screen; a look straight after
// typing could still find the step before.
bool showsStep(Walk& walk, int step) {
  return waitForScreen(walk,
                       [step](const ScreenModel& screen) { return stepShown(screen) == step; });
}

// The arguments stand here just as the program gets them; startWalk is what adds --walk. An empty
// `settings`, which a nullptr from a caller also becomes, asks for no change to the terminal.
Launch launchOf(const std::string& program, std::vector<std::string> arguments,
                std::vector<std::string> environment, std::function<void(termios&)> settings = {}) {
  Launch launch;
  launch.program = program;
  launch.arguments = std::move(arguments);
  launch.environment = std::move(environment);
  launch.settings = std::move(settings);
  return launch;
}

Walk startWalk(const std::string& program, std::vector<std::string> arguments,
               std::vector<std::string> environment = {"TERM=xterm"},
               std::function<void(termios&)> settings = {}) {
  Walk walk;
  // --walk goes in front, so callers list their options and then the expression, and the program
  // sees "--walk -m 1 a+b*c".
  arguments.insert(arguments.begin(), "--walk");
  walk.session =
      start(launchOf(program, std::move(arguments), std::move(environment), std::move(settings)));
  return walk;
}

// The expression comes last in `arguments`, which lets the trace name a failing example by
// arguments.back().
struct Example {
  std::string program;
  std::vector<std::string> arguments;
};

const std::vector<Example> everyProgramAndMode = {
    {reckoner, {"2+3*4"}},
    {reckoner, {"(1-2)*3^2-4~2"}},
    {reckonerBasic, {"2%3+4"}},
    {transcriber, {"-m", "1", "a+b*c"}},
    {transcriber, {"-m", "2", "(a+b)*c"}},
    {transcriber, {"-m", "3", "ab+c*"}},
    {transcriber, {"-m", "4", "*+abc"}},
    {transcriber, {"-m", "5", "*+abc"}},
    {transcriber, {"-m", "6", "ab+c*"}},
};

TEST(WalkTest, ForwardToTheEndAndBackToTheStartGivesTheSameScreens) {
  for (const Example& example : everyProgramAndMode) {
    SCOPED_TRACE(example.program + " " + example.arguments.back());
    Walk walk = startWalk(example.program, example.arguments);
    ASSERT_TRUE(showsStep(walk, 1)) << walk.session.output;
    const int count = stepCount(walk.screen);
    // Guards the loops below: with a count of 1 neither would run, and the test would pass without
    // comparing a screen.
    ASSERT_GT(count, 3);
    // Step 1 sits at index 0, so the screen of step k is forward[k - 1].
    std::vector<std::string> forward = {walk.screen.text()};
    for (int step = 2; step <= count; ++step) {
      type(walk.session, "n");
      ASSERT_TRUE(showsStep(walk, step)) << walk.screen.text();
      forward.push_back(walk.screen.text());
    }
    EXPECT_NE(forward.back().find("the end"), std::string::npos) << forward.back();
    // Starts one short of the end, since the last step is already on show and each p must bring a
    // different one.
    for (int step = count - 1; step >= 1; --step) {
      type(walk.session, "p");
      ASSERT_TRUE(showsStep(walk, step)) << walk.screen.text();
      EXPECT_EQ(walk.screen.text(), forward[static_cast<std::size_t>(step - 1)]);
    }
    type(walk.session, "q");
    expectEnd(walk, 0);
  }
}

TEST(WalkTest, AStepShowsTheTokenTheStackTheOutputAndWhy) {
  Walk walk = startWalk(reckoner, {"2+3*4"});
  ASSERT_TRUE(showsStep(walk, 1));
  EXPECT_EQ(walk.screen.reversed(), "2");
  // The fourth step reads * and pushes it above +, which it does not pop.
  type(walk.session, "nnn");
  ASSERT_TRUE(showsStep(walk, 4));
  const std::string screen = walk.screen.text();
  EXPECT_EQ(walk.screen.reversed(), "*");
  // The line break after the box's top edge pins the end of that row, so a wider box would not
  // match.
  for (const char* shown : {"Step 4 of 13: the conversion to postfix, its step 4 of 6",
                            "expression 1, argument 1, full", "+----------+\n", "|    *     |",
                            "|    +     |", "output      2 3", "action      push *"}) {
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  }
  // The text runs from the top row down, so a smaller offset means higher up: * is drawn above +,
  // the top of the stack first.
  EXPECT_LT(screen.find("|    *     |"), screen.find("|    +     |"));
  // The end: the value and the tree.
  type(walk.session, "\x1b[F");
  ASSERT_TRUE(showsStep(walk, 13));
  // The postfix form works out as 3*4 = 12, then 2+12 = 14. The two branches are the root's
  // operands, 2 and the product.
  for (const char* shown :
       {"postfix     2 3 4 * +", "value       14", "tree", "+\n", "|-- 2", "`-- *"}) {
    EXPECT_NE(walk.screen.text().find(shown), std::string::npos) << shown << walk.screen.text();
  }
  type(walk.session, "q");
  expectEnd(walk, 0);
}

TEST(WalkTest, EveryKeyDoesWhatTheKeysPageSays) {
  // The second expression gives Enter somewhere to go from the end of the first.
  Walk walk = startWalk(reckoner, {"2+3*4", "1+1"});
  ASSERT_TRUE(showsStep(walk, 1));
  const std::string first = walk.screen.text();
  // Each key that goes on, each one that goes back: Right and Left in
  // both of the modes a terminal's cursor keys have.
  const std::vector<std::pair<std::string, int>> moves = {
      {"\x1b[C", 2},   {"\x1b[D", 1},  {" ", 2},       {"\x7f", 1},   {"\r", 2},      {"p", 1},
      {"n", 2},        {"\b", 1},      {"\x1bOC", 2},  {"\x1bOD", 1}, {"\x1b[F", 13}, {"\x1b[H", 1},
      {"\x1b[4~", 13}, {"\x1b[1~", 1}, {"\x1bOF", 13}, {"\x1bOH", 1}};
  // One walk takes all the moves, each from where the last one left it, so their order matters.
  // Every expected step differs from the one before, so a key that did nothing cannot pass on the
  // old screen; the last move returns to step 1 for the comparison below.
  for (const auto& [keys, step] : moves) {
    SCOPED_TRACE(testing::PrintToString(keys));
    type(walk.session, keys);
    ASSERT_TRUE(showsStep(walk, step)) << walk.screen.text();
  }
  EXPECT_EQ(walk.screen.text(), first);
  type(walk.session, "?");
  ASSERT_TRUE(waitForScreen(
      walk, [](const ScreenModel& screen) { return screen.row(0) == "The keys of the walk"; }));
  EXPECT_NE(walk.screen.text().find("q, Escape, Ctrl-D"), std::string::npos);
  // A key that moves nowhere by itself closes the page, and the walk is still on the step it was
  // opened from.
  type(walk.session, "x");
  ASSERT_TRUE(showsStep(walk, 1));
  EXPECT_EQ(walk.screen.text(), first);
  // At the end, Right and Space stay; Enter goes on to the next expression.
  type(walk.session, "\x1b[F");
  ASSERT_TRUE(showsStep(walk, 13));
  type(walk.session, " \x1b[C");
  // Here the wait has to fail: it looks for any screen that is not step 13, and a heading that
  // cannot be read would count as one, being step 0.
  EXPECT_FALSE(
      waitForScreen(walk, [](const ScreenModel& screen) { return stepShown(screen) != 13; }));
  type(walk.session, "\r");
  ASSERT_TRUE(waitForScreen(walk, [](const ScreenModel& screen) {
    return screen.row(1).starts_with("expression 2, argument 2");
  })) << walk.screen.text();
  EXPECT_EQ(walk.screen.reversed(), "1");
  // n past the last expression's end ends the program.
  type(walk.session, "\x1b[Fn");
  expectEnd(walk, 0);
}

TEST(WalkTest, QEscapeAndCtrlDLeaveThePrograms) {
  // A lone \x1b is also the first byte of every arrow key's sequence, so the program has to tell
  // the Escape key from the start of one.
  for (const char* key : {"q", "\x1b", "\x04"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(key)));
    // The expression after the one left is not taken: its fault would say
    // so and give status 1.
    Walk walk = startWalk(reckoner, {"2+3*4", "7/0"});
    ASSERT_TRUE(showsStep(walk, 1));
    type(walk.session, key);
    expectEnd(walk, 0);
    EXPECT_EQ(walk.session.output.find("division by zero"), std::string::npos)
        << walk.session.output;
  }
}

TEST(WalkTest, AFaultIsWalkedToAndTheStatusIsThatOfScriptedUse) {
  Walk walk = startWalk(reckoner, {"7/0", "1+"});
  ASSERT_TRUE(showsStep(walk, 1));
  type(walk.session, "\x1b[F");
  // The count is taken from the step 1 screen before the wait begins, so the test need not know
  // how many steps lead to the fault.
  ASSERT_TRUE(showsStep(walk, stepCount(walk.screen)));
  EXPECT_NE(walk.screen.text().find("fault       division by zero"), std::string::npos)
      << walk.screen.text();
  type(walk.session, "n");
  ASSERT_TRUE(waitForScreen(
      walk, [](const ScreenModel& screen) { return screen.row(1).starts_with("expression 2"); }));
  type(walk.session, "q");
  expectEnd(walk, 1);
  // Said once the screen is down, where it stays readable.
  const std::string& output = walk.session.output;
  // The last switch back from the alternate screen. Searching from there accepts the message only
  // after it; if the switch never came, the search starts at npos and the check fails too.
  std::size_t screenLeft = output.rfind("\x1b[?1049l");
  EXPECT_NE(output.find("reckoner: argument 1: 7/0: division by zero", screenLeft),
            std::string::npos)
      << output;
}

TEST(WalkTest, AStackTallerThanTheWindowShowsItsTopAndCountsTheRest) {
  Walk walk = startWalk(reckoner, {"((((((((((((1))))))))))))"});
  ASSERT_TRUE(showsStep(walk, 1));
  // The twelve brackets take steps 1 to 12, so twelve presses from step 1 reach step 13, which
  // reads the 1 with all of them on the stack.
  type(walk.session, std::string(12, 'n'));
  ASSERT_TRUE(showsStep(walk, 13));
  // Eight of the twelve brackets fit in 24 lines, the top one first.
  EXPECT_NE(walk.screen.text().find("4 more below"), std::string::npos) << walk.screen.text();
  EXPECT_EQ(walk.screen.reversed(), "1");
  type(walk.session, "q");
  expectEnd(walk, 0);
}

TEST(WalkTest, AResizeRedrawsAndASmallWindowSaysSoPlainly) {
  Walk walk = startWalk(transcriber, {"-m", "2", "a+b*c"});
  ASSERT_TRUE(showsStep(walk, 1));
  const std::string first = walk.screen.text();
  resize(walk.session, 30, 100);
  // The model does not follow the terminal's size by itself. It is resized before the wait, so
  // that the redraw is laid out on a screen of the size it was drawn for.
  walk.screen.resize(30, 100);
  ASSERT_TRUE(waitForScreen(walk, [](const ScreenModel& screen) {
    // Rows count from 0, so this is the last of 30: the line of keys has moved down to the new
    // bottom edge.
    return screen.row(29).starts_with("n or Space: next");
  })) << walk.screen.text();
  resize(walk.session, 10, 20);
  walk.screen.resize(10, 20);
  ASSERT_TRUE(waitForScreen(walk, [](const ScreenModel& screen) {
    // Only this much fits on the first row: it takes 16 of the 20 columns, and " columns" would
    // need 8 more.
    return screen.row(0).starts_with("The window is 20");
  })) << walk.screen.text();
  std::string said = walk.screen.text();
  // The message is broken between words to fit the window; turning line breaks into blanks makes
  // it one sentence again to search for.
  std::replace(said.begin(), said.end(), '\n', ' ');
  EXPECT_NE(said.find("The window is 20 columns by 10 lines; the walk needs at least 60 by 16. "
                      "Make it larger, or press q to leave."),
            std::string::npos)
      << walk.screen.text();
  // Keys still go on, and the step shows once the window is large again.
  type(walk.session, "n");
  resize(walk.session, 24, 80);
  walk.screen.resize(24, 80);
  ASSERT_TRUE(showsStep(walk, 2)) << walk.screen.text();
  type(walk.session, "p");
  ASSERT_TRUE(showsStep(walk, 1));
  EXPECT_EQ(walk.screen.text(), first);
  type(walk.session, "q");
  expectEnd(walk, 0);
}

// Settings a user may have: erase on #, no CR to NL on input, no echo of
// control characters, and 8-bit characters stripped.
void oddSettings(termios& settings) {
  // Each of these differs from a terminal's usual settings, so a program that put back common
  // defaults, and not what it found, would fail the comparison with `before`.
  settings.c_cc[VERASE] = '#';
  settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  settings.c_iflag |= ISTRIP;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
}

TEST(WalkTest, EndingSignalsLeaveTheTerminalAsFound) {
  for (bool odd : {false, true}) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(odd ? "odd settings, " : "") + strsignal(signal));
      Walk walk = startWalk(reckoner, {"2+3*4"}, {"TERM=xterm"},
                            odd ? std::function<void(termios&)>(oddSettings) : nullptr);
      ASSERT_TRUE(showsStep(walk, 1));
      // Ctrl-C goes in as a typed byte, the way a user sends it, while the other two signals go
      // straight to the process. The program must die of the signal in each case.
      if (signal == SIGINT) {
        type(walk.session, "\x03");
      } else {
        kill(walk.session.pid, signal);
      }
      ASSERT_TRUE(waitForEnd(walk.session)) << walk.session.output;
      // What the program wrote while ending has not reached the model yet. `fed` marks the first
      // byte not yet given to it, so nothing is fed twice, and the switch back to the main screen
      // is seen.
      walk.screen.feed(std::string_view(walk.session.output).substr(walk.fed));
      EXPECT_TRUE(diedOf(walk.session.status, signal)) << walk.session.status;
      EXPECT_TRUE(sameSettings(currentSettings(walk.session), walk.session.before));
      EXPECT_FALSE(walk.screen.alternate);
      finish(walk.session);
    }
  }
}

TEST(WalkTest, CtrlZAndFgGiveTheTerminalBackAndTakeTheScreenAgain) {
  for (bool odd : {false, true}) {
    SCOPED_TRACE(odd ? "odd settings" : "default settings");
    // An interactive dash: job control, and no repair of the terminal.
    Walk walk;
    walk.session = start(launchOf("/bin/sh", {"-i"}, {"TERM=xterm", "PS1=$ ", "ENV="},
                                  odd ? std::function<void(termios&)>(oddSettings) : nullptr));
    // The length check keeps an old prompt from counting as a new one, which works only while
    // `fed` is moved past each prompt already seen.
    auto prompted = [&walk]() {
      return waitUntil(walk.session, [&walk](const std::string& output) {
        return output.size() > walk.fed && output.ends_with("$ ");
      });
    };
    ASSERT_TRUE(prompted());
    walk.fed = walk.session.output.size();
    // The shell sees a file name pattern in 2+3*4, but passes it on unchanged as long as no file
    // matches.
    type(walk.session, reckoner + " --walk 2+3*4\n");
    ASSERT_TRUE(showsStep(walk, 1)) << walk.session.output;
    type(walk.session, "n");
    ASSERT_TRUE(showsStep(walk, 2));
    const std::string second = walk.screen.text();
    type(walk.session, "\x1a");
    ASSERT_TRUE(prompted()) << walk.session.output;
    // Waiting for the prompt only gathers output, so the bytes are given to the model here. `fed`
    // must then move on, or the next wait would feed them again.
    walk.screen.feed(std::string_view(walk.session.output).substr(walk.fed));
    walk.fed = walk.session.output.size();
    EXPECT_FALSE(walk.screen.alternate);
    EXPECT_TRUE(sameSettings(currentSettings(walk.session), walk.session.before));
    type(walk.session, "fg\n");
    // Asking for the alternate screen as well shows that the walk has taken the terminal again,
    // not merely that step 2 can be read.
    ASSERT_TRUE(waitForScreen(walk, [](const ScreenModel& screen) {
      return screen.alternate && stepShown(screen) == 2;
    })) << walk.session.output;
    EXPECT_EQ(walk.screen.text(), second);
    // One more step after fg shows that keys are again read singly, without waiting for Enter.
    type(walk.session, "n");
    ASSERT_TRUE(showsStep(walk, 3));
    type(walk.session, "q");
    ASSERT_TRUE(prompted()) << walk.session.output;
    walk.screen.feed(std::string_view(walk.session.output).substr(walk.fed));
    EXPECT_FALSE(walk.screen.alternate);
    EXPECT_TRUE(sameSettings(currentSettings(walk.session), walk.session.before));
    type(walk.session, "exit\n");
    ASSERT_TRUE(waitForEnd(walk.session));
    finish(walk.session);
  }
}

TEST(WalkTest, ColourAsColorNoColorAndTermSay) {
  struct Case {
    std::vector<std::string> environment;
    std::vector<std::string> options;
    bool coloured;
  };
  // Together the cases fix a ranking: a terminal without colours overrules --color=always, which
  // in turn overrules NO_COLOR.
  const Case cases[] = {
      {{"TERM=xterm"}, {}, true},
      {{"TERM=xterm", "NO_COLOR=1"}, {}, false},
      {{"TERM=xterm"}, {"--color=never"}, false},
      {{"TERM=xterm", "NO_COLOR=1"}, {"--color=always"}, true},
      {{"TERM=vt100"}, {"--color=always"}, false},  // a terminal without colours
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.environment) + testing::PrintToString(test.options));
    std::vector<std::string> arguments = test.options;
    arguments.push_back("2+3");
    Walk walk = startWalk(reckoner, arguments, test.environment);
    ASSERT_TRUE(showsStep(walk, 1));
    EXPECT_EQ(walk.screen.coloured, test.coloured);
    // Reverse video marks the token with colour or without.
    EXPECT_EQ(walk.screen.reversed(), "2");
    type(walk.session, "q");
    expectEnd(walk, 0);
  }
}

TEST(WalkTest, ATerminalItCannotDrawOnIsSaidAndLeftAsFound) {
  for (const char* term : {"dumb", "nosuch"}) {
    SCOPED_TRACE(term);
    // Started without startWalk, as there is no screen to model: the raw bytes themselves are
    // compared.
    Session session = start(launchOf(reckoner, {"--walk", "2+3"}, {std::string("TERM=") + term}));
    ASSERT_TRUE(waitForEnd(session));
    EXPECT_TRUE(WIFEXITED(session.status) && WEXITSTATUS(session.status) == 2) << session.status;
    // Nothing drawn first: at most the screen library's return to the line's start.
    const std::string said =
        onTerminal(std::string("reckoner: cannot draw on a terminal of type ") + term + "\n");
    EXPECT_TRUE(session.output == said || session.output == "\r" + said) << session.output;
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
    finish(session);
  }
}

TEST(WalkTest, AwayFromATerminalItIsAUsageError) {
  for (const std::string& program : {reckoner, transcriber}) {
    SCOPED_TRACE(program);
    std::string name = program.substr(program.rfind('/') + 1);
    // The blank at the end keeps the mode apart from the expression: the command reads "--walk -m
    // 1 1+2", or "--walk 1+2" for the reckoner.
    const std::string mode = program == transcriber ? "-m 1 " : "";
    // The word after the -c text becomes $0, so the path needs no quoting inside the command. With
    // exec the program takes the shell's place, and the status is its own.
    Outcome outcome = runWithoutConsole(
        launchOf("/bin/sh", {"-c", "exec \"$0\" --walk " + mode + "1+2", program}, {}));
    ASSERT_TRUE(outcome.ended);
    EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 2) << outcome.status;
    EXPECT_EQ(outcome.output, name +
                                  ": --walk reads its keys from the terminal, and there is no "
                                  "terminal\nTry '" +
                                  name + " --help' for more information.\n");
    // At a terminal, but with standard output elsewhere.
    Session session = start(launchOf(
        "/bin/sh", {"-c", "\"$0\" --walk " + mode + "1+2 >/dev/null; echo status $?", program},
        {"TERM=xterm"}));
    ASSERT_TRUE(waitForEnd(session));
    EXPECT_EQ(session.output, onTerminal(name +
                                         ": --walk draws on the terminal, and standard output is "
                                         "not one\nTry '" +
                                         name + " --help' for more information.\nstatus 2\n"));
    finish(session);
    // Expressions from standard input, which is the terminal too.
    session = start(launchOf(program, {"--walk", "-f", "-"}, {"TERM=xterm"}));
    // The transcriber's check uses another command, with a mode and no operands. The first session
    // is finished before its variable is reused for the second.
    if (program == transcriber) {
      finish(session);
      session = start(launchOf(program, {"--walk", "-m", "1"}, {"TERM=xterm"}));
    }
    ASSERT_TRUE(waitForEnd(session));
    EXPECT_EQ(session.output, onTerminal(name +
                                         ": --walk takes its keys from the terminal: give the "
                                         "expressions as operands, with -f, or through a pipe\n"
                                         "Try '" +
                                         name + " --help' for more information.\n"));
    EXPECT_TRUE(WIFEXITED(session.status) && WEXITSTATUS(session.status) == 2);
    finish(session);
  }
}

TEST(WalkTest, AnExpressionWiderThanItsRoomShowsTheTokenBeingRead) {
  std::string sum = "1";
  // Builds 1+2+...+20, 50 characters long. The number k is token 2k - 1, so 18 is the 35th token,
  // read at step 35 after 34 presses.
  for (int k = 2; k <= 20; ++k) {
    sum += "+" + std::to_string(k);
  }
  Walk walk;
  Launch launch = launchOf(reckoner, {"--walk", sum}, {"TERM=xterm"});
  launch.columns = 60;
  walk.session = start(launch);
  // The model must have the launch's 60 columns before the first wait feeds it, or lines would
  // wrap in the wrong places.
  walk.screen = ScreenModel(24, 60);
  ASSERT_TRUE(showsStep(walk, 1));
  // Step 35 reads the 18, past the room the expression has in 60 columns.
  type(walk.session, std::string(34, 'n'));
  ASSERT_TRUE(showsStep(walk, 35)) << walk.screen.text();
  EXPECT_EQ(walk.screen.reversed(), "18") << walk.screen.text();
  // The expression's end is in view around the token, so the part shown has moved along with the
  // reading.
  EXPECT_NE(walk.screen.text().find("+17+18+19+20"), std::string::npos) << walk.screen.text();
  type(walk.session, "q");
  expectEnd(walk, 0);
}

TEST(WalkTest, AKeyThatCannotBeReadEndsTheWalkWithTheTerminalBack) {
  // With hang-ups ignored, the read itself fails once the terminal is gone.
  Walk walk;
  // A signal ignored by the shell stays ignored across exec, so the program starts with hang-ups
  // ignored and outlives the one sent below.
  walk.session = start(launchOf(
      "/bin/sh", {"-c", "trap '' HUP; exec \"$0\" --walk 2+3*4", reckoner}, {"TERM=xterm"}));
  ASSERT_TRUE(showsStep(walk, 1));
  hangUp(walk.session);
  ASSERT_TRUE(waitForEnd(walk.session, 2000));
  EXPECT_TRUE(WIFEXITED(walk.session.status) && WEXITSTATUS(walk.session.status) == 2)
      << walk.session.status;
  // Little processor time rules out a loop that keeps retrying the failed read, which the exit
  // status alone would not show.
  EXPECT_LT(cpuMilliseconds(walk.session.usage), 300);
  finish(walk.session);
}

}  // namespace
