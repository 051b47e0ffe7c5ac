// What all three programs do alike as Unix tools: --help and --version,
// bad options, unreadable input, and output that cannot be written, in the
// scripted use and in the dialogue.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "process_run.h"

namespace script {
namespace {

struct Program {
  std::string name;
  std::string path;
  std::string ownOption;              // as the help lists it
  std::vector<std::string> scripted;  // options that read standard input
  std::string expression;             // an operand that has a result
  std::string result;                 // its line
  std::string failing;                // an operand that has none
  std::string failure;                // its message, without the name
  std::string helpAsOperand;          // the message for "-h" as operand 2
  std::string prompt;                 // what the dialogue writes first
};

void PrintTo(const Program& program, std::ostream* os) {
  *os << program.name;
}

const Program programs[] = {
    {"reckoner",
     RECKONER_PATH,
     "  -p, --postfix ",
     {"-p"},
     "2+3*4",
     "2 3 4 * + = 14\n",
     "x",
     "argument 2: x: missing operand",
     "argument 2: -h: missing operand",
     "Ebarat riazi ra vared konid ( * / % + - ^) ...................... : "},
    {"reckoner-basic",
     RECKONER_BASIC_PATH,
     "  -p, --postfix ",
     {"-p"},
     "2+3*4",
     "2 3 4 * + = 14\n",
     "x",
     "argument 2: x: missing operand",
     "argument 2: -h: missing operand",
     "Ebarat riazi ra vared konid ...................... : "},
    {TRANSCRIBER_NAME,
     TRANSCRIBER_PATH,
     "  -m, --mode=MODE ",
     {"-m", "2"},
     "a+b*c",
     "abc*+\n",
     "a b",
     "argument 2: missing operator",
     "argument 2: missing operand",
     "\nEnter an expression: "},
};

// The test's name: the converter is "transcriber" under any installed name.
std::string programName(const testing::TestParamInfo<Program>& info) {
  if (info.param.name == TRANSCRIBER_NAME) {
    return "transcriber";
  }
  return info.param.name == "reckoner-basic" ? "reckoner_basic" : info.param.name;
}

// The scripted options, then `more`.
std::vector<std::string> scriptedWith(const Program& program, std::vector<std::string> more) {
  std::vector<std::string> arguments = program.scripted;
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

std::string tryHelp(const Program& program) {
  return "Try '" + program.name + " --help' for more information.\n";
}

class ToolTest : public testing::TestWithParam<Program> {
 protected:
  // Runs the program with its output going where `output` says.
  Outcome runTo(OutputKind output, const std::vector<std::string>& arguments,
                const std::string& input = "") const {
    Invocation invocation;
    invocation.arguments = arguments;
    invocation.input = input;
    invocation.outputKind = output;
    return run(GetParam().path, invocation);
  }

  // Runs the program with a directory as its standard input.
  Outcome runOnDirectory(const std::vector<std::string>& arguments) const {
    Invocation invocation;
    invocation.arguments = arguments;
    invocation.inputKind = InputKind::directory;
    return run(GetParam().path, invocation);
  }
};

// The help goes to standard output, names the program and its options in
// GNU's words and layout, and ends the run before any expression, operand or
// piped, is looked at.
TEST_P(ToolTest, HelpIsTheOnlyOutputAndEndsWell) {
  const Program& program = GetParam();
  Outcome help = run(program.path, {"--help"});
  EXPECT_TRUE(help.out.starts_with("Usage: " + program.name + " [OPTION]... [EXPRESSION]...\n"))
      << help.out;
  // The sentence on option arguments stands right above the options.
  std::size_t options = help.out.find(
      "\nMandatory arguments to long options are mandatory for short options too.\n  -");
  EXPECT_NE(options, std::string::npos) << help.out;
  for (const std::string& option :
       {program.ownOption, std::string("  -f, --file=FILE "),
        std::string("  -h, --help       display this help and exit\n"),
        std::string("  -V, --version    output version information and exit\n")}) {
    std::size_t at = help.out.find("\n" + option);
    EXPECT_NE(at, std::string::npos) << option;
    EXPECT_GT(at, options) << option;
  }
  EXPECT_NE(help.out.find("\nFull documentation: man " + program.name + "\n"), std::string::npos);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.exitStatus, 0);

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-h"},
        scriptedWith(program, {program.expression, "-h"}),
        scriptedWith(program, {"--help", "-f", "-"}),
        {program.failing, "--help"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    Outcome outcome = run(program.path, arguments, program.expression + "\n");
    EXPECT_EQ(outcome.out, help.out);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitStatus, 0);
  }
}

// GNU's layout: the program and its package, then copyright, licence and
// warranty each on a line of its own.
TEST_P(ToolTest, VersionNamesTheProgramThePackageAndTheLicence) {
  const Program& program = GetParam();
  const std::string version = program.name + " (reckoner) " RECKONER_VERSION "\n" +
                              "Copyright (C) 2026 The reckoner authors.\n"
                              "License MIT <https://opensource.org/license/mit>.\n"
                              "This is free software: you are free to change and redistribute it.\n"
                              "There is NO WARRANTY, to the extent permitted by law.\n";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"-V"}, {program.expression, "-V"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    Outcome outcome = run(program.path, arguments);
    EXPECT_EQ(outcome.out, version);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitStatus, 0);
  }
}

// Under POSIXLY_CORRECT the options end at the first operand: what looks
// like an option after it is an expression, and fails as one.
TEST_P(ToolTest, UnderPosixlyCorrectOptionsEndAtTheFirstOperand) {
  const Program& program = GetParam();
  setenv("POSIXLY_CORRECT", "1", 1);
  Outcome outcome = run(program.path, scriptedWith(program, {program.expression, "-h"}));
  unsetenv("POSIXLY_CORRECT");
  EXPECT_EQ(outcome.out, program.result);
  EXPECT_EQ(outcome.err, messages(program.name, {program.helpAsOperand}));
  EXPECT_EQ(outcome.exitStatus, 1);
}

// --color's words as a usage error lists them.
const std::string colorWords = "always, yes, force; never, no, none; auto, tty, if-tty";

// getopt_long's own words, then where to look; nothing is answered, not
// even the good operands before the bad option.
TEST_P(ToolTest, ABadOptionIsUsageTroubleAndAnswersNothing) {
  const Program& program = GetParam();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{program.expression, "-x"}, "invalid option -- 'x'"},
      {scriptedWith(program, {program.expression, "--bogus"}), "unrecognized option '--bogus'"},
      {{program.expression, "-f"}, "option requires an argument -- 'f'"},
      {scriptedWith(program, {program.expression, "--file"}),
       "option '--file' requires an argument"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"--version=1"}, "option '--version' doesn't allow an argument"},
      {scriptedWith(program, {"--color=sometimes", program.expression}),
       "invalid argument 'sometimes' for '--color' (" + colorWords + ")"},
      {scriptedWith(program, {"--color=nevermore", program.expression}),
       "invalid argument 'nevermore' for '--color' (" + colorWords + ")"},
      // The start of always and of auto, and of every word.
      {scriptedWith(program, {"--color=a", program.expression}),
       "ambiguous argument 'a' for '--color' (" + colorWords + ")"},
      {scriptedWith(program, {"--color=", program.expression}),
       "ambiguous argument '' for '--color' (" + colorWords + ")"},
      {scriptedWith(program, {"--format=pdf", program.expression}),
       "invalid argument 'pdf' for '--format' (text, markdown, latex, html, json or dot)"},
      {scriptedWith(program, {"-s", program.expression, "--dot"}),
       "the dot format draws trees, not steps: leave out --steps"},
      {scriptedWith(program, {"-j", "--format=dot", "-s", program.expression}),
       "the dot format draws trees, not steps: leave out --steps"},
      {scriptedWith(program, {"--json=1"}), "option '--json' doesn't allow an argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    Outcome outcome = run(program.path, c.arguments, program.expression + "\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, program.name + ": " + c.message + "\n" + tryHelp(program));
    EXPECT_EQ(outcome.exitStatus, 2);
  }
}

// --color takes GNU's words, and the start of words that all mean the same;
// to a pipe, only those meaning "always" mark the steps.
TEST_P(ToolTest, ColorTakesEveryWordAndUnambiguousStartsOfThem) {
  const Program& program = GetParam();
  const std::vector<std::pair<std::string, bool>> words = {
      {"always", true}, {"yes", true},    {"force", true}, {"al", true},      {"f", true},
      {"y", true},      {"never", false}, {"no", false},   {"none", false},   {"n", false},
      {"non", false},   {"auto", false},  {"tty", false},  {"if-tty", false}, {"au", false},
      {"i", false},     {"t", false},
  };
  for (const auto& [word, marks] : words) {
    SCOPED_TRACE(word);
    Outcome outcome =
        run(program.path, scriptedWith(program, {"-s", "--color=" + word, program.expression}));
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.out.find('\x1b') != std::string::npos, marks);
  }
}

TEST_P(ToolTest, AFailedWriteIsTroubleAndSaidOnce) {
  const Program& program = GetParam();
  const std::string full = program.name + ": write error: No space left on device\n";
  const std::string closed = program.name + ": write error: Bad file descriptor\n";
  // Far more answers than any buffer holds, and behind them one that fails:
  // its message would show that reading went on after the failed write.
  std::string manyLines;
  for (int k = 0; k < 100000; ++k) {
    manyLines += program.expression + "\n";
  }
  manyLines += program.failing + "\n";
  struct Case {
    OutputKind output;
    std::vector<std::string> arguments;
    std::string input;
    std::string err;
  };
  const Case cases[] = {
      {OutputKind::full, scriptedWith(program, {program.expression}), "", full},
      {OutputKind::closed, scriptedWith(program, {program.expression}), "", closed},
      // Trouble outweighs the failed expression; its message still comes.
      {OutputKind::full, scriptedWith(program, {program.expression, program.failing}), "",
       messages(program.name, {program.failure}) + full},
      {OutputKind::full, program.scripted, manyLines, full},
      {OutputKind::closed, program.scripted, manyLines, closed},
      {OutputKind::full, {"--help"}, "", full},
      {OutputKind::closed, {"--version"}, "", closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments) +
                 (c.output == OutputKind::full ? " to /dev/full" : " to a closed output"));
    Outcome outcome = runTo(c.output, c.arguments, c.input);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.exitStatus, 2);
  }
}

// A file opened for the input must not take the place of a closed standard
// input: reading "-" after it would read the file again, or nothing.
TEST_P(ToolTest, AFileDoesNotTakeThePlaceOfAClosedInput) {
  const Program& program = GetParam();
  ScratchFolder folder;
  Invocation invocation;
  invocation.arguments =
      scriptedWith(program, {"-f", folder.write("input", program.expression), "-f", "-"});
  invocation.inputKind = InputKind::closed;
  Outcome outcome = run(program.path, invocation);
  EXPECT_EQ(outcome.out, program.result);
  EXPECT_EQ(outcome.err, program.name + ": read error: Bad file descriptor\n");
  EXPECT_EQ(outcome.exitStatus, 2);
}

TEST_P(ToolTest, ADirectoryCannotBeReadAsInput) {
  const Program& program = GetParam();
  Outcome piped = runOnDirectory(program.scripted);
  EXPECT_EQ(piped.out, "");
  EXPECT_EQ(piped.err, program.name + ": read error: Is a directory\n");
  EXPECT_EQ(piped.exitStatus, 2);

  ScratchFolder folder;
  Outcome named = run(program.path, scriptedWith(program, {"-f", folder.path()}));
  EXPECT_EQ(named.out, "");
  EXPECT_EQ(named.err, program.name + ": " + folder.path() + ": read error: Is a directory\n");
  EXPECT_EQ(named.exitStatus, 2);
}

TEST_P(ToolTest, StatusSaysWhetherEveryExpressionHadAResult) {
  const Program& program = GetParam();
  Outcome good = run(program.path, scriptedWith(program, {program.expression}));
  EXPECT_EQ(good.out, program.result);
  EXPECT_EQ(good.err, "");
  EXPECT_EQ(good.exitStatus, 0);

  Outcome someFailed =
      run(program.path, scriptedWith(program, {program.expression, program.failing}));
  EXPECT_EQ(someFailed.out, program.result);
  EXPECT_EQ(someFailed.err, messages(program.name, {program.failure}));
  EXPECT_EQ(someFailed.exitStatus, 1);

  ScratchFolder folder;
  std::string missing = folder.path() + "/missing";
  Outcome trouble = run(
      program.path, scriptedWith(program, {program.expression, program.failing, "-f", missing}));
  EXPECT_EQ(trouble.out, program.result);
  EXPECT_EQ(trouble.err,
            messages(program.name, {program.failure, missing + ": No such file or directory"}));
  EXPECT_EQ(trouble.exitStatus, 2);
}

// Answers are gathered a block at a time, but a message goes out only after
// the answers before it.
TEST_P(ToolTest, MessagesKeepTheirPlaceAmongTheAnswers) {
  const Program& program = GetParam();
  Invocation invocation;
  invocation.arguments =
      scriptedWith(program, {program.expression, program.failing, program.expression});
  invocation.outputKind = OutputKind::merged;
  Outcome outcome = run(program.path, invocation);
  EXPECT_EQ(outcome.out,
            program.result + messages(program.name, {program.failure}) + program.result);
  EXPECT_EQ(outcome.exitStatus, 1);
}

// The dialogue, with neither options nor operands, checks its reads and
// writes as the scripted use does.
TEST_P(ToolTest, TheDialogueReportsAFailedWriteOrRead) {
  const Program& program = GetParam();
  Outcome closed = runTo(OutputKind::closed, {});
  EXPECT_EQ(closed.err, program.name + ": write error: Bad file descriptor\n");
  EXPECT_EQ(closed.exitStatus, 2);

  Outcome full = runTo(OutputKind::full, {});
  EXPECT_EQ(full.err, program.name + ": write error: No space left on device\n");
  EXPECT_EQ(full.exitStatus, 2);

  // The prompt's line ends before the message, which starts a line of its own.
  Outcome directory = runOnDirectory({});
  EXPECT_EQ(directory.out, program.prompt + "\n");
  EXPECT_EQ(directory.err, program.name + ": read error: Is a directory\n");
  EXPECT_EQ(directory.exitStatus, 2);
}

// A program fed through a pipe that the test holds open, as a coprocess or
// `tail -f` feeds it, with its answers read from a pipe as they come.
class HeldPipe {
 public:
  explicit HeldPipe(const std::string& path, const std::vector<std::string>& arguments) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
      return;
    }
    pid = fork();
    if (pid == 0) {
      setsid();  // no console
      dup2(in[0], 0);
      dup2(out[1], 1);
      closefrom(3);
      std::vector<char*> argv = {const_cast<char*>(path.c_str())};
      for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
      }
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    writer = in[1];
    reader = out[0];
  }
  ~HeldPipe() {
    close(writer);
    close(reader);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  void send(const std::string& bytes) const {
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the program has written within `timeoutMs`, once it is `expected`.
  std::string awaitAnswers(const std::string& expected, int timeoutMs = 3000) {
    for (int waited = 0; answers.size() < expected.size() && waited < timeoutMs; waited += 10) {
      pollfd watch = {reader, POLLIN, 0};
      char chunk[256];
      if (poll(&watch, 1, 10) == 1) {
        ssize_t got = read(reader, chunk, sizeof chunk);
        if (got <= 0) {
          break;
        }
        answers.append(chunk, static_cast<std::size_t>(got));
      }
    }
    return answers;
  }

 private:
  pid_t pid = -1;
  int writer = -1;
  int reader = -1;
  std::string answers;
};

// Each answer goes out before the program waits for more input, so that a
// reader at the other end of a pipe sees it at once, not at the end.
TEST_P(ToolTest, EveryAnswerShowsBeforeItWaitsForMoreInput) {
  const Program& program = GetParam();
  for (const std::vector<std::string>& arguments :
       {scriptedWith(program, {"-f", "-"}), scriptedWith(program, {"--"})}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    HeldPipe held(program.path, arguments);
    held.send(program.expression + "\n");
    EXPECT_EQ(held.awaitAnswers(program.result), program.result);
    held.send(program.expression + "\n");
    EXPECT_EQ(held.awaitAnswers(program.result + program.result), program.result + program.result);
  }
}

// A file's name in a message is one line and no control byte, quoted as
// GNU tools quote it, so that the shell reads it back; what the user's
// character set prints is shown as it is.
TEST_P(ToolTest, FileNamesInMessagesAreQuotedAsTheShellReadsThem) {
  const Program& program = GetParam();
  ScratchFolder folder;
  struct Case {
    std::string name;
    std::string shown;
    std::string locale = "C";
  };
  const std::vector<Case> cases = {
      {"plain-name_1.txt", "plain-name_1.txt"},
      {"two words", "'two words'"},
      {"it's", "\"it's\""},
      {"it's $HOME", "'it'\\''s $HOME'"},
      {"line\nbreak", "'line'$'\\n''break'"},
      {"bell\a\x1b[2J", "'bell'$'\\a\\033''[2J'"},
      {"caf\xc3\xa9", "'caf'$'\\303\\251'"},
      {"x:1", "'x:1'"},
      {"caf\xc3\xa9", "caf\xc3\xa9", "C.UTF-8"},
      {"two w\xc3\xb6rds", "'two w\xc3\xb6rds'", "C.UTF-8"},
      {"l\xc3\xb6's", "\"l\xc3\xb6's\"", "C.UTF-8"},
      // Not UTF-8, and a character that is a control (U+0085).
      {"caf\xe9", "'caf'$'\\351'", "C.UTF-8"},
      {"next\xc2\x85line", "'next'$'\\302\\205''line'", "C.UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + " in " + c.locale);
    std::string missing = folder.path() + "/" + c.name;
    std::vector<std::string> arguments = {"-u",   "LC_CTYPE",           "-u",
                                          "LANG", "LC_ALL=" + c.locale, program.path};
    for (const std::string& argument : scriptedWith(program, {"-f", missing})) {
      arguments.push_back(argument);
    }
    Outcome outcome = run("/usr/bin/env", arguments);
    std::string shownFolder = folder.path();
    std::string expected = c.shown.front() == '\'' || c.shown.front() == '"'
                               ? c.shown.front() + shownFolder + "/" + c.shown.substr(1)
                               : shownFolder + "/" + c.shown;
    EXPECT_EQ(outcome.err, program.name + ": " + expected + ": No such file or directory\n");
    EXPECT_EQ(outcome.exitStatus, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ToolTest, testing::ValuesIn(programs), programName);

}  // namespace
}  // namespace script
