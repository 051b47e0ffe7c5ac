// --quiz on a pipe, for both programs in every edition and mode: the right
// answer of every step, worked out here from the records of --steps --json
// (what each step pushed, popped, wrote, dropped, whether it is the end,
// the value it left), scores full marks on random expressions; answers
// known to be wrong are marked wrong, exactly those; answers that run out
// end the quiz with the score so far; and the command lines that cannot
// hold a quiz are refused.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json_reader.h"
#include "process_run.h"

namespace script {
namespace {

using support::Json;

const std::string reckoner = RECKONER_PATH;
const std::string transcriber = TRANSCRIBER_PATH;

enum class Notation { word, infix, postfix, prefix };

// A program, edition or mode, and what its expressions are written in.
struct Subject {
  std::string name;
  std::string path;
  std::vector<std::string> mode;  // the options that choose it
  Notation notation;
};

void PrintTo(const Subject& subject, std::ostream* os) {
  *os << subject.name;
}

const Subject subjects[] = {
    {"full", RECKONER_PATH, {}, Notation::word},
    {"basic", RECKONER_BASIC_PATH, {}, Notation::word},
    {"mode1", TRANSCRIBER_PATH, {"-m", "1"}, Notation::infix},
    {"mode2", TRANSCRIBER_PATH, {"-m", "2"}, Notation::infix},
    {"mode3", TRANSCRIBER_PATH, {"-m", "3"}, Notation::postfix},
    {"mode4", TRANSCRIBER_PATH, {"-m", "4"}, Notation::prefix},
    {"mode5", TRANSCRIBER_PATH, {"-m", "5"}, Notation::prefix},
    {"mode6", TRANSCRIBER_PATH, {"-m", "6"}, Notation::postfix},
};

// Random expressions: a random tree written in the subject's notation, the
// infix with brackets here and there, and now and then a byte that breaks
// a rule or is dropped or skipped, so that faults and shown steps come up.
class ExpressionMaker {
 public:
  ExpressionMaker(Notation notation, unsigned seed) : notation_(notation), random_(seed) {}

  std::string make() {
    std::string text = tree(draw(3));
    if (draw(100) < 12) {
      const std::string noise = notation_ == Notation::word ? "x.()0" : " )(+a";
      text.insert(draw(static_cast<unsigned>(text.size()) + 1), 1, noise[draw(5)]);
    }
    return text;
  }

 private:
  unsigned draw(unsigned below) {
    return std::uniform_int_distribution<unsigned>(0, below - 1)(random_);
  }

  std::string operand() {
    if (notation_ == Notation::word) {
      return std::to_string(draw(draw(2) == 0 ? 10 : 1000));
    }
    return std::string(1, "abcdxyz019"[draw(10)]);
  }

  std::string tree(unsigned depth) {
    if (depth == 0 || draw(3) == 0) {
      // A bracketed operand: its ")" finds nothing to pop.
      return notation_ != Notation::postfix && notation_ != Notation::prefix && draw(8) == 0
                 ? "(" + operand() + ")"
                 : operand();
    }
    const std::string operators = notation_ == Notation::word ? "+-*/%^~" : "+-*/^";
    const char op = operators[draw(static_cast<unsigned>(operators.size()))];
    std::string left = tree(depth - 1);
    std::string right = tree(depth - 1);
    switch (notation_) {
      case Notation::postfix:
        return left + right + op;
      case Notation::prefix:
        return op + left + right;
      default: {
        std::string infix = left + op + right;
        return draw(3) == 0 ? "(" + infix + ")" : infix;
      }
    }
  }

  Notation notation_;
  std::mt19937 random_;
};

std::vector<std::string> randomExpressions(const Subject& subject, int count) {
  ExpressionMaker maker(subject.notation, 20261226);
  std::vector<std::string> expressions;
  for (int k = 0; k < count; ++k) {
    expressions.push_back(maker.make());
  }
  return expressions;
}

// The right answer to the step record `step`, from what the record says
// it did; empty for a step the quiz only shows: the check's, a blank
// skipped, a byte dropped, the one where a fault is found.
std::string rightAnswerOf(const Json& step) {
  const std::string& phase = step["phase"].text;
  if (phase == "check" || step["fault"].boolean) {
    return "";
  }
  if (phase == "evaluation") {
    return step["stack"].items.empty() ? "" : step["stack"].items.back().text;
  }
  if (step["token"].kind == Json::Kind::null) {
    return "e";
  }
  const std::size_t popped = step["popped"].items.size();
  const bool pushed = step["pushed"].kind != Json::Kind::null;
  if (phase == "rebuild" || phase == "mirrored-rebuild") {
    return !pushed ? "" : popped > 0 ? "c" : "f";
  }
  if (popped > 0) {
    return "p" + std::to_string(popped);
  }
  if (pushed) {
    return "u";
  }
  if (step.has("dropped")) {
    return "d";
  }
  return step["written"].items.empty() ? "" : "o";
}

// The right answers of every step of every expression in `file`, in order.
std::vector<std::string> rightAnswers(const Subject& subject, const std::string& file) {
  std::vector<std::string> arguments = subject.mode;
  arguments.insert(arguments.end(), {"-s", "-j", "-f", file});
  Outcome traced = run(subject.path, arguments);
  std::vector<std::string> answers;
  std::istringstream lines(traced.out);
  for (std::string line; std::getline(lines, line);) {
    Json record;
    std::string error;
    EXPECT_TRUE(support::readJson(line, record, error)) << error;
    if (record["type"].text == "step") {
      if (std::string answer = rightAnswerOf(record); !answer.empty()) {
        answers.push_back(answer);
      }
    }
  }
  return answers;
}

// A right answer as a learner might type it: capitals, blanks around,
// "p 2", a "+" or a leading zero, by turns.
std::string looselyTyped(const std::string& answer, std::size_t turn) {
  const bool number = answer[0] == '-' || std::isdigit(static_cast<unsigned char>(answer[0]));
  switch (turn % 4) {
    case 1:
      return number ? "  " + answer + "\t"
                    : std::string(1, static_cast<char>(std::toupper(answer[0]))) + answer.substr(1);
    case 2:
      return number ? (answer[0] == '-' ? answer : "+0" + answer)
                    : answer.substr(0, 1) + " " + answer.substr(1) + " \r";
    default:
      return answer;
  }
}

// A wrong answer to a step whose right one is `answer`.
std::string wrongFor(const std::string& answer) {
  if (answer[0] == 'p') {
    return "p" + std::to_string(std::stoi(answer.substr(1)) + 1);
  }
  if (answer.size() == 1 && std::isalpha(static_cast<unsigned char>(answer[0]))) {
    const std::string other = answer == "o" ? "u" : answer == "f" ? "c" : "o";
    return other;
  }
  return std::to_string(std::stoll(answer) + 1);
}

// The quiz's verdict lines in order, without their step's name: "right",
// or "wrong: p2, WHY".
std::vector<std::string> verdicts(const std::string& out) {
  std::vector<std::string> found;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    for (const char* mark : {": right", ": wrong: "}) {
      std::size_t at = line.find(mark);
      if (at != std::string::npos && line.find("step ") < at) {
        found.push_back(line.substr(at + 2));
      }
    }
  }
  return found;
}

std::string lastLine(const std::string& text) {
  std::size_t end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
  std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1));
}

class QuizTest : public testing::TestWithParam<Subject> {
 protected:
  // 200 random expressions in a file, and the right answer of each of
  // their steps from the records.
  void SetUp() override {
    file = folder.write("expressions", joinedLines(randomExpressions(GetParam(), 200)));
    answers = rightAnswers(GetParam(), file);
  }

  Outcome quiz(const std::vector<std::string>& given) const {
    std::vector<std::string> arguments = GetParam().mode;
    arguments.insert(arguments.end(), {"--quiz", "-f", file});
    return run(GetParam().path, arguments, joinedLines(given));
  }

  ScratchFolder folder;
  std::string file;
  std::vector<std::string> answers;
};

TEST_P(QuizTest, RightAnswersScoreFullMarks) {
  // Every kind of step came up, so the marks below mean something.
  const std::set<std::string> kinds(answers.begin(), answers.end());
  for (const std::string& kind :
       GetParam().notation == Notation::postfix || GetParam().notation == Notation::prefix
           ? std::vector<std::string>{"f", "c", "e"}
           : std::vector<std::string>{"o", "u", "p1", "d", "e"}) {
    EXPECT_EQ(kinds.count(kind), 1u) << kind;
  }
  std::vector<std::string> typed;
  for (std::size_t k = 0; k < answers.size(); ++k) {
    typed.push_back(looselyTyped(answers[k], k));
  }
  Outcome outcome = quiz(typed);
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
  EXPECT_EQ(verdicts(outcome.out), std::vector<std::string>(answers.size(), "right"));
  EXPECT_EQ(lastLine(outcome.out), std::to_string(answers.size()) + " of " +
                                       std::to_string(answers.size()) + " steps right");
  EXPECT_EQ(outcome.err.find("ran out"), std::string::npos) << outcome.err;
}

TEST_P(QuizTest, KnownWrongAnswersAreMarkedWrongAndNoOthers) {
  std::vector<std::string> given = answers;
  std::vector<std::string> expected(answers.size(), "right");
  std::size_t wrong = 0;
  for (std::size_t k = 0; k < given.size(); k += 7) {
    given[k] = wrongFor(answers[k]);
    expected[k] = "wrong: " + answers[k] + ", ";
    ++wrong;
  }
  Outcome outcome = quiz(given);
  EXPECT_EQ(outcome.exitStatus, 1) << outcome.err;
  std::vector<std::string> found = verdicts(outcome.out);
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t k = 0; k < found.size(); ++k) {
    EXPECT_EQ(found[k].substr(0, expected[k].size()), expected[k]) << "answer " << k;
  }
  const std::string score = std::to_string(answers.size() - wrong) + " of " +
                            std::to_string(answers.size()) + " steps right\n";
  std::size_t at = outcome.out.find(score);
  ASSERT_NE(at, std::string::npos);
  std::string missed = outcome.out.substr(at + score.size());
  EXPECT_EQ(static_cast<std::size_t>(std::count(missed.begin(), missed.end(), '\n')), wrong);
}

TEST_P(QuizTest, AnswersThatRunOutEndTheQuizWithTheScoreSoFar) {
  std::vector<std::string> given(answers.begin(), answers.begin() + 10);
  given[3] = wrongFor(given[3]);
  Outcome outcome = quiz(given);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(verdicts(outcome.out).size(), 10u);
  EXPECT_NE(outcome.out.find("\n9 of 10 steps right\nmissed: "), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.err.find(": the answers ran out at "), std::string::npos) << outcome.err;
}

std::string subjectName(const testing::TestParamInfo<Subject>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Subjects, QuizTest, testing::ValuesIn(subjects), subjectName);

// Reads from `fd` into `seen` until it ends with `ending`; false when
// nothing comes for five seconds or the pipe ends first.
bool readUntil(int fd, std::string& seen, const std::string& ending) {
  while (!seen.ends_with(ending)) {
    pollfd watch = {fd, POLLIN, 0};
    char bytes[256];
    ssize_t got = poll(&watch, 1, 5000) == 1 ? read(fd, bytes, sizeof bytes) : 0;
    if (got <= 0) {
      return false;
    }
    seen.append(bytes, static_cast<std::size_t>(got));
  }
  return true;
}

// A tutor's script that answers line by line sees each judgement before it
// has to give the next answer: nothing waits in the program's buffer.
TEST(QuizOnAPipe, EachJudgementComesBeforeTheNextAnswerIsRead) {
  int answers[2];
  int judgements[2];
  ASSERT_EQ(pipe(answers), 0);
  ASSERT_EQ(pipe(judgements), 0);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(answers[0], STDIN_FILENO);
    dup2(judgements[1], STDOUT_FILENO);
    for (int fd : {answers[0], answers[1], judgements[0], judgements[1]}) {
      close(fd);
    }
    execl(reckoner.c_str(), "reckoner", "--quiz", "2+3", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(answers[0]);
  close(judgements[1]);
  std::string seen;
  for (const char* verdict :
       {"conversion step 1: right\n", "conversion step 2: wrong: u, the stack is empty\n",
        "conversion step 3: right\n"}) {
    ASSERT_EQ(write(answers[1], "o\n", 2), 2);
    EXPECT_TRUE(readUntil(judgements[0], seen, verdict)) << seen;
  }
  close(answers[1]);
  EXPECT_TRUE(readUntil(judgements[0], seen,
                        "\n2 of 3 steps right\nmissed: argument 1: 2+3, conversion step 2\n"))
      << seen;
  close(judgements[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Answers that cannot be read are trouble, said once.
TEST(QuizOnAPipe, AnswersThatCannotBeReadAreTrouble) {
  Invocation invocation;
  invocation.arguments = {"--quiz", "2+3", "4"};
  invocation.inputKind = InputKind::directory;
  Outcome outcome = run(reckoner, invocation);
  EXPECT_EQ(outcome.out, "argument 1: 2+3\n0 of 0 steps right\n");
  EXPECT_EQ(outcome.err, "reckoner: read error: Is a directory\n");
  EXPECT_EQ(outcome.exitStatus, 2);
}

// A whole quiz: the command line, the answers, and every byte written.
struct WholeQuiz {
  std::string name;
  std::string path;
  std::vector<std::string> arguments;
  std::vector<std::string> answers;
  std::string out;
  std::string err;
  int status;
};

void PrintTo(const WholeQuiz& quiz, std::ostream* os) {
  *os << quiz.name;
}

const WholeQuiz wholeQuizzes[] = {
    // Two phases: each line names its own. The step where the fault is
    // found is shown, and costs nothing; its message says why.
    {"twoPhasesAndAFault",
     reckoner,
     {"--quiz", "1+2*3-4", "7/0"},
     {"o", "u", "o", "p1", "o", "p2", "o", "e", "1", "2", "3",
      "5", "7", "4", "3",  "3", "o",  "u", "o", "e", "7", "0"},
     R"(argument 1: 1+2*3-4
conversion step 1: right
conversion step 2: right
conversion step 3: right
conversion step 4: wrong: u, * ranks above +
conversion step 5: right
conversion step 6: right
conversion step 7: right
conversion step 8: right
evaluation step 1: right
evaluation step 2: right
evaluation step 3: right
evaluation step 4: wrong: 6, an operator takes the two values on top
evaluation step 5: right
evaluation step 6: right
evaluation step 7: right
evaluation step 8: right
argument 2: 7/0
conversion step 1: right
conversion step 2: right
conversion step 3: right
conversion step 4: right
evaluation step 1: right
evaluation step 2: right
evaluation step 3: not asked: division by zero
20 of 22 steps right
missed: argument 1: 1+2*3-4, conversion step 4
missed: argument 1: 1+2*3-4, evaluation step 4
)",
     "reckoner: argument 2: 7/0: division by zero\n",
     1},
    // One phase: the step's number alone; the blanks are shown, not asked.
    {"onePhaseWithBlanks",
     transcriber,
     {"-m", "2", "--quiz", "a + b*c"},
     {"o", "u", "o", "p1", "o", "e"},
     R"(argument 1: a + b*c
step 1: right
step 2: not asked: blanks are skipped
step 3: right
step 4: not asked: blanks are skipped
step 5: right
step 6: wrong: u, * ranks above +
step 7: right
step 8: right
5 of 6 steps right
missed: argument 1: a + b*c, step 6
)",
     "",
     1},
    // Of the check only the step that finds the fault is shown.
    {"aFaultTheCheckFinds",
     reckoner,
     {"--quiz", "1+2)", "2"},
     {"o", "e", "2", "2"},
     R"(argument 1: 1+2)
check step 4: not asked: unbalanced brackets
argument 2: 2
conversion step 1: right
conversion step 2: right
evaluation step 1: right
evaluation step 2: right
4 of 4 steps right
)",
     "reckoner: argument 1: 1+2): unbalanced brackets\n",
     0},
    // The answers run out in the second expression: the third, which
    // would fail, is never taken.
    {"answersRunOut",
     reckoner,
     {"--quiz", "1+2", "3*4", "1+"},
     {"o", "u", "o", "e", "1", "2", "3", "3", "o", "u"},
     R"(argument 1: 1+2
conversion step 1: right
conversion step 2: right
conversion step 3: right
conversion step 4: right
evaluation step 1: right
evaluation step 2: right
evaluation step 3: right
evaluation step 4: right
argument 2: 3*4
conversion step 1: right
conversion step 2: right
10 of 10 steps right
)",
     "reckoner: the answers ran out at argument 2: 3*4, conversion step 3\n",
     1},
};

class WholeQuizTest : public testing::TestWithParam<WholeQuiz> {};

TEST_P(WholeQuizTest, WritesEveryJudgementAndTheScore) {
  const WholeQuiz& quiz = GetParam();
  Outcome outcome = run(quiz.path, quiz.arguments, joinedLines(quiz.answers));
  EXPECT_EQ(outcome.out, quiz.out);
  EXPECT_EQ(outcome.err, quiz.err);
  EXPECT_EQ(outcome.exitStatus, quiz.status);
}

std::string wholeQuizName(const testing::TestParamInfo<WholeQuiz>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Quizzes, WholeQuizTest, testing::ValuesIn(wholeQuizzes), wholeQuizName);

// A command line that cannot hold a quiz, and why.
struct Refused {
  std::string path;
  std::string name;  // in the messages
  std::vector<std::string> arguments;
  std::string problem;
};

void PrintTo(const Refused& refused, std::ostream* os) {
  for (const std::string& argument : refused.arguments) {
    *os << argument << " ";
  }
}

const std::string noExpressions =
    "--quiz reads its answers from standard input: give the expressions as operands or -f FILE";

const Refused refusals[] = {
    {reckoner, "reckoner", {"--quiz"}, noExpressions},
    {transcriber, TRANSCRIBER_NAME, {"-m", "2", "--quiz"}, noExpressions},
    {reckoner,
     "reckoner",
     {"--quiz", "-f", "-", "1+2"},
     "--quiz reads its answers from standard input: -f - cannot be used"},
    {reckoner,
     "reckoner",
     {"--quiz", "-s", "1+2"},
     "--quiz shows every step itself: leave out -s, -t, -j, --dot and --format"},
    {transcriber,
     TRANSCRIBER_NAME,
     {"-m", "1", "--quiz", "--format=html", "a+b"},
     "--quiz shows every step itself: leave out -s, -t, -j, --dot and --format"},
    {reckoner, "reckoner", {"--quiz", "-p", "1+2"}, "--quiz shows every step itself: leave out -p"},
    {reckoner,
     "reckoner",
     {"--quiz", "--walk", "1+2"},
     "--walk, --quiz and --exercise go one at a time"},
};

class RefusedQuizTest : public testing::TestWithParam<Refused> {};

TEST_P(RefusedQuizTest, IsAUsageErrorThatReadsNothing) {
  const Refused& refused = GetParam();
  Outcome outcome = run(refused.path, refused.arguments, "o\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, refused.name + ": " + refused.problem + "\nTry '" + refused.name +
                             " --help' for more information.\n");
  EXPECT_EQ(outcome.exitStatus, 2);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, RefusedQuizTest, testing::ValuesIn(refusals));

}  // namespace
}  // namespace script
