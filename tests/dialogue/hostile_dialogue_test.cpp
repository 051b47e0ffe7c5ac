// Ways of ending, hang-ups, endless and random input: none of them may
// crash or hang a program, or leave the terminal changed.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "terminal_session.h"

#if defined(__SANITIZE_ADDRESS__)
// Set for either way a compiler announces AddressSanitizer, whose own bookkeeping adds to resident
// memory; the memory bounds below are then left out.
#define UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_SANITIZER 1
#endif
#endif

namespace dialogue {
namespace {

// The menu ends without a line break, so the first one after it belongs to the result.
const std::string menu =
    "\nSpecify output expression type, \n1)Infix to Prefix \n2)Infix to Postfix "
    "\n3)Postfix to Infix \n4)Prefix to Infix \n5)Prefix to Postfix \n6)Postfix to Prefix";
const std::string continuePrompt = "\n continue(y/n):";

struct Program {
  std::string name;
  std::string path;
  std::string prompt;   // what it writes first
  std::string keyWait;  // what it writes last before it waits for a key
};

const Program calculators[] = {
    {"reckoner", RECKONER_PATH,
     "Ebarat riazi ra vared konid ( * / % + - ^) ...................... : ", continuePrompt},
    {"reckoner_basic", RECKONER_BASIC_PATH,
     "Ebarat riazi ra vared konid ...................... : ", continuePrompt},
};
const Program transcriber = {"transcriber", TRANSCRIBER_PATH, "\nEnter an expression: ", menu};

// gtest finds this by argument-dependent lookup and shows a parameter by its name; without it a
// failure would print the bytes of the struct.
void PrintTo(const Program& program, std::ostream* os) {
  *os << program.name;
}

std::vector<Program> allPrograms() {
  return {calculators[0], calculators[1], transcriber};
}

// Resident memory a run may take on endless input.
[[maybe_unused]] constexpr long longestResidentKiB = 32 * 1024;

// Adds user and system time, the microseconds summed before they are cut to milliseconds: 1.2 s
// and 0.9 s give 1000 + 1100000 / 1000 = 2100.
long cpuMilliseconds(const rusage& usage) {
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

class HostileTest : public testing::TestWithParam<Program> {
 protected:
  // Also runs when an ASSERT leaves a test early, so a program still running is not left behind.
  void TearDown() override {
    finish(session);
  }

  // Starts the program with `input` piped in and waits for its key prompt.
  void startAtKeyPrompt(const std::string& input) {
    const Program& program = GetParam();
    session = start({program.path, input, {}, {"TERM=dumb"}, {}});
    ASSERT_GT(session.pid, 0);
    ASSERT_TRUE(waitForOutput(session, onTerminal(program.keyWait))) << session.output;
  }

  Session session;
};

TEST_P(HostileTest, SignalsWhileAKeyIsAwaitedRestoreTheTerminalBeforeItDies) {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    startAtKeyPrompt("1+2\n");
    kill(session.pid, signal);
    ASSERT_TRUE(waitForEnd(session));
    // The program has to die of the signal itself: an exit with a status such as 128 plus the
    // signal number does not pass.
    EXPECT_TRUE(WIFSIGNALED(session.status) && WTERMSIG(session.status) == signal)
        << session.status;
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
    // Ends this round's session before the next start overwrites the member.
    finish(session);
  }
}

TEST_P(HostileTest, AHangUpWhileAKeyIsAwaitedEndsItAtOnceWithoutSpinning) {
  startAtKeyPrompt("1+2\n");
  hangUp(session);
  ASSERT_TRUE(waitForEnd(session, 1000));
  // Ending in time is not enough: a program that kept retrying a failed read until it ended would
  // show here as processor time.
  EXPECT_LT(cpuMilliseconds(session.usage), 300);
}

TEST_P(HostileTest, WithoutAConsoleItEndsWithZeroOnPipeAndNullInput) {
  const Program& program = GetParam();
  for (const auto& input : {std::optional<std::string>("1+2\n"), std::optional<std::string>()}) {
    // No terminal stands between, so the output is compared with plain "\n" and not through
    // onTerminal().
    Outcome run = runWithoutConsole({program.path, input, {}, {}, {}});
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(exitedWithZero(run.status));
    EXPECT_TRUE(run.output.starts_with(program.prompt)) << run.output;
    // With no key to read the program ends its last line and stops; with
    // no word at all the calculator stops at its first prompt.
    bool noWord = !input && program.keyWait == continuePrompt;
    // Only the calculators have continuePrompt as their keyWait. The converter shows its menu even
    // on null input, so its expected ending is the same in both rounds.
    EXPECT_TRUE(run.output.ends_with((noWord ? program.prompt : program.keyWait) + "\n"))
        << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, HostileTest, testing::ValuesIn(allPrograms()),
                         [](const testing::TestParamInfo<Program>& testInfo) {
                           return testInfo.param.name;
                         });

class CalculatorInputTest : public testing::TestWithParam<Program> {};

TEST_P(CalculatorInputTest, AnEndlessWordIsTooLongAndTakesLittleMemory) {
  const Program& program = GetParam();
  // 256 MiB is eight times the resident memory allowed below, so a program that stored the whole
  // word could not pass.
  Outcome run = runWithoutConsole(
      {program.path, {}, {}, {}, GeneratedInput{"1234567+(", 256LL << 20}}, 120000);
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(exitedWithZero(run.status));
  EXPECT_EQ(run.output, program.prompt +
                            "\nError ........................... : expression too long" +
                            continuePrompt + "\n");
#ifndef UNDER_SANITIZER
  // Linux gives ru_maxrss in KiB, the unit of the limit: 32 * 1024 = 32768.
  EXPECT_LT(run.usage.ru_maxrss, longestResidentKiB);
#endif
}

// Bytes of every value but the white space that separates words.
std::string randomWord(std::mt19937& random) {
  // At least one byte: an empty word would give the program nothing to read, and the number of
  // cycles would no longer match the number of words.
  std::uniform_int_distribution<int> length(1, 80);
  std::uniform_int_distribution<int> byte(1, 255);
  std::string word;
  // A rejected byte adds nothing and the size is tested again, so the word gets exactly n bytes.
  for (int n = length(random); static_cast<int>(word.size()) < n;) {
    int c = byte(random);
    // Leaves out the space and 9 to 13 (tab, line feed, vertical tab, form feed, carriage return);
    // one of these inside would split the word into two cycles.
    if (c != ' ' && (c < '\t' || c > '\r')) {
      word += static_cast<char>(c);
    }
  }
  return word;
}

TEST_P(CalculatorInputTest, RandomWordsGiveAValueOrAnErrorText) {
  const Program& program = GetParam();
  // The fixed seed repeats the same words on each run of a build, so a failing cycle can be found
  // again.
  std::mt19937 random(2026);
  std::string words;
  constexpr int cycles = 300;
  for (int i = 0; i < cycles; ++i) {
    // Words 0, 7, 14 and so on end in a line break and the others in a space: a cycle takes one
    // word, however it is separated.
    words += randomWord(random) + (i % 7 == 0 ? "\n" : " ");
  }
  Session session = start({program.path, words, {}, {}, {}});
  ASSERT_GT(session.pid, 0);
  for (int i = 0; i < cycles; ++i) {
    ASSERT_TRUE(waitForOutput(session, onTerminal(continuePrompt))) << "cycle " << i;
    type(session, i + 1 < cycles ? "y" : "n");
  }
  ASSERT_TRUE(waitForEnd(session));
  EXPECT_TRUE(exitedWithZero(session.status));

  // A cycle shows either a postfix line followed by the value or "division by zero", or one of the
  // other errors alone, with no postfix line before it.
  const std::regex cycle(
      "\r\n(Postfix Form \\.{9} : [0-9+*/%^~-]*\r\n(Natije \\.{26} : -?[0-9]+|Error \\.{27} : "
      "division by zero)|Error \\.{27} : (missing operand|missing operator|unbalanced "
      "brackets|number too long|expression too long))");
  std::string shownPrompt = onTerminal(program.prompt);
  std::string shownContinue = onTerminal(continuePrompt);
  // Walks the output as prompt, answer, continue question, 300 times with no gap. An echoed "y"
  // between the question and the next prompt would fail the comparison.
  std::size_t at = 0;
  for (int i = 0; i < cycles; ++i) {
    SCOPED_TRACE("cycle " + std::to_string(i));
    ASSERT_EQ(session.output.compare(at, shownPrompt.size(), shownPrompt), 0);
    at += shownPrompt.size();
    std::size_t end = session.output.find(shownContinue, at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_TRUE(std::regex_match(session.output.substr(at, end - at), cycle))
        << session.output.substr(at, end - at);
    at = end + shownContinue.size();
  }
  // After the last "n" only the closing line break may follow.
  EXPECT_EQ(session.output.substr(at), "\r\n");
  finish(session);
}

INSTANTIATE_TEST_SUITE_P(Editions, CalculatorInputTest, testing::ValuesIn(calculators),
                         [](const testing::TestParamInfo<Program>& testInfo) {
                           return testInfo.param.name;
                         });

class TranscriberInputTest : public testing::Test {
 protected:
  void TearDown() override {
    finish(session);
  }

  // Runs mode `key` on `input` and returns what follows the menu.
  std::string convert(const GeneratedInput& input, char key) {
    session = start({transcriber.path, {}, {}, {"TERM=dumb"}, input});
    EXPECT_GT(session.pid, 0);
    std::string shownMenu = onTerminal(menu);
    EXPECT_TRUE(waitForOutput(session, shownMenu, 20000)) << session.output;
    type(session, std::string(1, key));
    // The result, or the error, is one line that begins with a line break.
    std::size_t from = session.output.size();
    // Waits for two line breaks, the one that opens the result line and the one that closes it, so
    // that "q" is not sent before the result is complete.
    EXPECT_TRUE(waitUntil(session, [from](const std::string& output) {
      std::size_t first = output.find("\r\n", from);
      return first != std::string::npos && output.find("\r\n", first + 2) != std::string::npos;
    })) << session.output;
    type(session, "q");
    EXPECT_TRUE(waitForEnd(session));
    EXPECT_TRUE(exitedWithZero(session.status));
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
    // Takes everything after the menu, including what "q" may bring, so extra output at the end
    // reaches the caller's comparison.
    std::string after = session.output.substr(session.output.find(shownMenu) + shownMenu.size());
    finish(session);
    return after;
  }

  Session session;
};

TEST_F(TranscriberInputTest, AnEndlessLineIsTooLongInEveryMode) {
  for (char key : std::string("123456")) {
    SCOPED_TRACE(key);
    // The length -1 stands for input without end, which the program has to refuse without waiting
    // for a line break.
    EXPECT_EQ(convert({"ab+", -1}, key), "\r\nError: expression too long\r\n");
#ifndef UNDER_SANITIZER
    EXPECT_LT(session.usage.ru_maxrss, longestResidentKiB);
#endif
  }
}

TEST_F(TranscriberInputTest, RandomLinesGiveAResultOrAnErrorTextInEveryMode) {
  // In the order of the menu keys, so mode 3 reads labels[2]. The place of the space around the
  // colon differs between them and is part of what is checked.
  const std::vector<std::string> labels = {
      "The Prefix expression is: ", "The Postfix expression is: ", "The infix expression is :",
      "The infix expression is :",  "The Postfix expression is :", "The Prefix expression is :"};
  const std::regex error(
      "\r\nError: (invalid character|missing operand|missing operator|unbalanced "
      "brackets|expression too long)\r\n");
  std::mt19937 random(1009);
  // From an empty line to 70 bytes, which reaches past the longest expression.
  std::uniform_int_distribution<int> length(0, 70);
  std::uniform_int_distribution<int> byte(1, 255);
  for (int mode = 1; mode <= 6; ++mode) {
    for (int i = 0; i < 20; ++i) {
      std::string line;
      for (int n = length(random); static_cast<int>(line.size()) < n;) {
        int c = byte(random);
        // Only the line break is left out, as it would end the line early; spaces and control
        // characters stay in, unlike in randomWord().
        if (c != '\n') {
          line += static_cast<char>(c);
        }
      }
      SCOPED_TRACE("mode " + std::to_string(mode) + " line " + testing::PrintToString(line));
      // The count is the line plus its line break, so the text is sent exactly once: 3 characters
      // give 4.
      std::string after = convert({line + "\n", static_cast<long long>(line.size()) + 1},
                                  static_cast<char>('0' + mode));
      std::string label = "\r\n" + labels[static_cast<std::size_t>(mode - 1)];
      // The first line break after the label must be the final one, so the result is a single
      // line. With the 29 bytes of mode 2's label and "ab+", the break is at 32 in 34 bytes.
      bool labelled = after.starts_with(label) && after.ends_with("\r\n") &&
                      after.find("\r\n", label.size()) == after.size() - 2;
      EXPECT_TRUE(labelled || std::regex_match(after, error)) << testing::PrintToString(after);
    }
  }
}

}  // namespace
}  // namespace dialogue
