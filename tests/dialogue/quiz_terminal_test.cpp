// --quiz with standard input and output the terminal: the walk's screen,
// which asks before each step, read through the model of the terminal;
// the score on the screen and, once it is left, in the scroll-back; and
// the terminal left as found.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen_run.h"

using namespace dialogue;

namespace {

// "--quiz" goes in front of the caller's arguments, so {"-m", "1", "a+b*c"} runs as --quiz -m 1
// a+b*c. Nothing is waited for here: a test first waits with asks before it types.
ScreenRun startQuiz(const std::string& program, std::vector<std::string> arguments,
                    std::function<void(termios&)> settings = {}) {
  Launch launch;
  launch.program = program;
  launch.arguments = std::move(arguments);
  launch.arguments.insert(launch.arguments.begin(), "--quiz");
  launch.environment = {"TERM=xterm"};
  launch.settings = std::move(settings);
  ScreenRun run;
  run.session = start(launch);
  return run;
}

// The line above the keys', where the quiz asks and judges.
std::string quizLine(const ScreenModel& screen) {
  // Rows count from 0, so this is the last but one of a 24-row window. A wait made while the
  // window is smaller has to look at another row.
  return screen.row(22);
}

// Waits until the heading and the question are both on the screen. The heading alone would not do,
// since it has to be told apart from a step already judged; the blank after the number keeps "Step
// 1 of " from matching step 10.
bool asks(ScreenRun& run, int step) {
  const std::string heading = "Step " + std::to_string(step) + " of ";
  return waitForScreen(run, [&](const ScreenModel& screen) {
    return screen.row(0).starts_with(heading) && quizLine(screen).starts_with("answer (");
  });
}

// The whole line must be equal, not only its start. That makes the same wait serve for an answer
// still being typed, as in "answer (o, u, pN, d or e): p2", and for the verdict on it.
bool judges(ScreenRun& run, const std::string& verdict) {
  return waitForScreen(run, [&](const ScreenModel& screen) { return quizLine(screen) == verdict; });
}

// Waits for the heading in row 0. The tests then read the score itself from row 2 and the first
// missed step from row 3.
bool scores(ScreenRun& run) {
  return waitForScreen(run, [](const ScreenModel& screen) { return screen.row(0) == "The score"; });
}

// One run of a program. The number of answers is also the score expected, so the closing screen,
// which asks nothing, has no entry.
struct Example {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::string> answers;  // the right one of each asked step
};

// Plays whole quizzes with no mistake. The lists follow the conversion and then, for the two
// reckoners, the evaluation: 2+3*4 has six conversion steps, o u o u o e, and six values, 2 3 4 12
// 14 14, where 12 is 3*4 and 14 is 2+12.
TEST(QuizAtATerminal, RightAnswersScoreFullMarksInEveryProgram) {
  const std::vector<Example> examples = {
      {RECKONER_PATH, {"2+3*4"}, {"o", "u", "o", "u", "o", "e", "2", "3", "4", "12", "14", "14"}},
      {RECKONER_BASIC_PATH,
       {"2%3+4"},
       {"o", "u", "o", "p1", "o", "e", "2", "3", "8", "4", "12", "12"}},
      {TRANSCRIBER_PATH, {"-m", "1", "a+b*c"}, {"o", "u", "o", "p1", "o", "e"}},
      {TRANSCRIBER_PATH,
       {"-m", "6", "ab+c*"},
       {"f", "f", "c", "f", "c", "e", "u", "o", "u", "u", "o", "u", "o", "p1", "p1", "e"}},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.program + " " + example.arguments.back());
    ScreenRun run = startQuiz(example.program, example.arguments);
    // The step number runs on from the conversion into the evaluation, so 2+3*4 goes from 1 to 12
    // without starting again.
    int step = 1;
    for (const std::string& answer : example.answers) {
      ASSERT_TRUE(asks(run, step)) << run.screen.text();
      type(run.session, answer + "\r");
      // The verdict must be on the screen before the next key is sent, because that key is meant
      // to leave the verdict and not to be part of an answer.
      ASSERT_TRUE(judges(run, "right: " + answer)) << run.screen.text();
      type(run.session, " ");
      ++step;
    }
    // The end, with the answer, is shown and not asked.
    ASSERT_TRUE(waitForScreen(run, [](const ScreenModel& screen) {
      return screen.row(0).find(": the end") != std::string::npos;
    })) << run.screen.text();
    type(run.session, " ");
    // Both numbers are the count of answers, as in "12 of 12 steps right" for 2+3*4.
    const std::string score = std::to_string(example.answers.size()) + " of " +
                              std::to_string(example.answers.size()) + " steps right";
    ASSERT_TRUE(scores(run)) << run.screen.text();
    EXPECT_EQ(run.screen.row(2), score);
    type(run.session, " ");
    // 0 is expected for a quiz gone through to its end with every answer right. The tests below
    // that miss a step, or leave before the end, expect 1.
    expectEnd(run, 0);
    // In the scroll-back once the screen is left.
    EXPECT_TRUE(run.session.output.ends_with(score + "\r\n")) << run.session.output;
  }
}

// Follows (2+3)*4 through its 14 steps with one mistake, at step 5. Eight steps convert the seven
// tokens and the end, and six evaluate 2 3 + 4 *.
TEST(QuizAtATerminal, AQuestionShowsTheStepBeforeItAndAWrongAnswerIsMarked) {
  ScreenRun run = startQuiz(RECKONER_PATH, {"(2+3)*4"});
  for (int step = 1; step <= 4; ++step) {
    ASSERT_TRUE(asks(run, step)) << run.screen.text();
    // The first four tokens are ( 2 + 3, whose answers alternate: u for ( and +, which go on the
    // stack, and o for the two numbers.
    type(run.session, std::string(step % 2 == 1 ? "u" : "o") + "\r");
    ASSERT_TRUE(judges(run, std::string("right: ") + (step % 2 == 1 ? "u" : "o")));
    type(run.session, "x");
  }
  // Step 5 reads ) with + over ( on the stack and 2 3 out; what it does,
  // and why, are not shown before the answer.
  ASSERT_TRUE(asks(run, 5));
  std::string screen = run.screen.text();
  EXPECT_EQ(run.screen.reversed(), ")");  // the token read
  for (const char* shown :
       {"|    +     |", "|    (     |", "output      2 3", "answer (o, u, pN, d or e):"}) {
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  }
  // The screen's text runs from the top row down, so a smaller offset means a higher row: + is
  // drawn above the ( that it was pushed after.
  EXPECT_LT(screen.find("|    +     |"), screen.find("|    (     |"));
  EXPECT_EQ(screen.find("why"), std::string::npos) << screen;
  // An answer is edited before Enter gives it; the cursor keys do nothing.
  type(run.session, "p2");
  // Waits for the typed text to show before it is edited, so the erasing below is known to start
  // from "p2".
  ASSERT_TRUE(judges(run, "answer (o, u, pN, d or e): p2"));
  // Two erase keys take away "p2", the cursor-left sequence must leave no trace, and d is then all
  // that stands in the answer.
  type(run.session, "\x7f\x7f\x1b[Dd");
  ASSERT_TRUE(judges(run, "answer (o, u, pN, d or e): d"));
  type(run.session, "\r");
  ASSERT_TRUE(judges(run, "wrong: the answer is p1")) << run.screen.text();
  screen = run.screen.text();
  EXPECT_NE(screen.find("why         ) closes its ("), std::string::npos) << screen;
  // The + has moved from the stack to the output, which is the one operator that the right answer,
  // p1, counts.
  EXPECT_NE(screen.find("output      2 3 +"), std::string::npos) << screen;
  type(run.session, "x");
  // The answers for steps 6 to 14: * and 4 and the end of the conversion, then the values, where 5
  // is 2+3 and 20 is 5*4.
  const std::vector<std::string> rest = {"u", "o", "e", "2", "3", "5", "4", "20", "20"};
  // k starts at 0 and the first of these steps is 6, hence the 6 added below.
  for (std::size_t k = 0; k < rest.size(); ++k) {
    ASSERT_TRUE(asks(run, static_cast<int>(k) + 6)) << run.screen.text();
    type(run.session, rest[k] + "\r");
    ASSERT_TRUE(judges(run, "right: " + rest[k]));
    type(run.session, "x");
  }
  type(run.session, "x");  // past the end
  ASSERT_TRUE(scores(run)) << run.screen.text();
  // A missed step is named by its argument, its expression, the phase and the step, so that it can
  // be found again.
  const std::string missed = "missed: argument 1: (2+3)*4, conversion step 5";
  EXPECT_EQ(run.screen.row(2), "13 of 14 steps right");
  EXPECT_EQ(run.screen.row(3), missed);
  type(run.session, "x");
  expectEnd(run, 1);
  EXPECT_TRUE(run.session.output.ends_with("13 of 14 steps right\r\n" + missed + "\r\n"))
      << run.session.output;
}

// Leaves at step 3 of 2+3, once with Escape and once with Ctrl-D, after one right and one wrong
// answer. The step on the screen is unanswered and is not counted, which gives 1 of 2 and not 1 of
// 3.
TEST(QuizAtATerminal, EscapeAndCtrlDLeaveWithTheScoreSoFar) {
  for (const std::string leave : {"\x1b", "\x04"}) {
    SCOPED_TRACE(testing::PrintToString(leave));
    // The second expression is never asked.
    ScreenRun run = startQuiz(RECKONER_PATH, {"2+3", "7*8"});
    ASSERT_TRUE(asks(run, 1));
    type(run.session, "o\r");
    ASSERT_TRUE(judges(run, "right: o"));
    type(run.session, " ");
    ASSERT_TRUE(asks(run, 2));
    type(run.session, "o\r");
    ASSERT_TRUE(judges(run, "wrong: the answer is u"));
    type(run.session, " ");
    ASSERT_TRUE(asks(run, 3));
    type(run.session, leave);
    expectEnd(run, 1);
    EXPECT_TRUE(run.session.output.ends_with(
        "1 of 2 steps right\r\nmissed: argument 1: 2+3, conversion step 2\r\n"))
        << run.session.output;
  }
}

TEST(QuizAtATerminal, AResizeKeepsTheAnswerTypedAndASmallWindowSaysSo) {
  ScreenRun run = startQuiz(TRANSCRIBER_PATH, {"-m", "2", "a+b*c"});
  ASSERT_TRUE(asks(run, 1));
  type(run.session, "o");
  ASSERT_TRUE(judges(run, "answer (o, u, pN, d or e): o"));
  // 10 rows by 20 columns, too small for the quiz, which then shows a message in place of the
  // step.
  resizeWindow(run, 10, 20);
  ASSERT_TRUE(waitForScreen(run, [](const ScreenModel& screen) {
    return screen.row(0).starts_with("The window is 20");
  })) << run.screen.text();
  std::string said = run.screen.text();
  // The message is folded to the narrow window, so a sentence may be split over rows. With each
  // line end turned into a blank it can be searched for as one line.
  std::replace(said.begin(), said.end(), '\n', ' ');
  EXPECT_NE(said.find("Make it larger, or press Escape to leave."), std::string::npos) << said;
  resizeWindow(run, 24, 80);
  // The letter typed before the window shrank must be back without being typed again; the Enter
  // below then gives it.
  ASSERT_TRUE(judges(run, "answer (o, u, pN, d or e): o")) << run.screen.text();
  type(run.session, "\r");
  ASSERT_TRUE(judges(run, "right: o"));
  type(run.session, "\x1b");
  expectEnd(run, 1);
}

// Runs the quiz as a job of a shell, stops it with Ctrl-Z in the middle of an answer, takes it up
// again with fg and leaves it with Escape. The terminal is checked each time the shell gets it
// back.
TEST(QuizAtATerminal, CtrlZAndFgGiveTheTerminalBackAndKeepTheAnswerTyped) {
  // An interactive dash: job control, and no repair of the terminal.
  Launch shell;
  shell.program = "/bin/sh";
  shell.arguments = {"-i"};
  shell.environment = {"TERM=xterm", "PS1=$ ", "ENV="};
  ScreenRun run;
  run.session = start(shell);
  ASSERT_TRUE(shellPrompted(run));
  type(run.session, std::string(RECKONER_PATH) + " --quiz 2+3\n");
  ASSERT_TRUE(asks(run, 1)) << run.session.output;
  type(run.session, "o");
  ASSERT_TRUE(judges(run, "answer (o, u, pN, d or e): o"));
  // Back at the shell, with the screen given back and the settings as found.
  auto atTheShell = [&run](const std::string& keys) {
    // The checks are made in this order because the shell's prompt shows that the program has let
    // go of the terminal; only then do the screen and the settings tell what it left behind.
    type(run.session, keys);
    return shellPrompted(run) && !run.screen.alternate &&
           sameSettings(currentSettings(run.session), run.session.before);
  };
  EXPECT_TRUE(atTheShell("\x1a")) << run.session.output;
  type(run.session, "fg\n");
  ASSERT_TRUE(judges(run, "answer (o, u, pN, d or e): o")) << run.session.output;
  type(run.session, "\r");
  ASSERT_TRUE(judges(run, "right: o"));
  EXPECT_TRUE(atTheShell("\x1b")) << run.session.output;
  // The shell's prompt follows the score here, so the score is looked for anywhere on the screen
  // and not at the end of the output.
  EXPECT_NE(run.screen.text().find("1 of 1 step right"), std::string::npos) << run.screen.text();
  type(run.session, "exit\n");
  ASSERT_TRUE(waitForEnd(run.session));
  finish(run.session);
}

TEST(QuizAtATerminal, CtrlCLeavesTheTerminalAsFoundFromOddSettingsToo) {
  // The first entry is an empty function, which stands for a terminal whose settings are not
  // changed before the start.
  const std::vector<std::function<void(termios&)>> settings = {{}, [](termios& mode) {
                                                                 // Erase on #, no CR to NL on
                                                                 // input, 8-bit characters
                                                                 // stripped.
                                                                 mode.c_cc[VERASE] = '#';
                                                                 mode.c_iflag &=
                                                                     ~static_cast<tcflag_t>(ICRNL);
                                                                 mode.c_iflag |= ISTRIP;
                                                               }};
  for (const auto& setting : settings) {
    ScreenRun run = startQuiz(RECKONER_PATH, {"2+3"}, setting);
    ASSERT_TRUE(asks(run, 1));
    type(run.session, "u");
    ASSERT_TRUE(judges(run, "answer (o, u, pN, d or e): u"));
    type(run.session, "\x03");
    ASSERT_TRUE(waitForEnd(run.session));
    // The program must end by SIGINT itself, not by an ordinary exit, so that whoever started it
    // can tell that it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(run.session.status) && WTERMSIG(run.session.status) == SIGINT);
    EXPECT_TRUE(sameSettings(currentSettings(run.session), run.session.before));
    finish(run.session);
  }
}

}  // namespace
