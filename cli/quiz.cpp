#include "cli/quiz.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "console/input.h"
#include "trace/quiz.h"

namespace cli {
namespace {

// The most of an answer's line kept: no right answer comes near it, so a
// longer line is wrong whatever the rest of it holds.
constexpr std::size_t longestAnswer = 256;

// The answers, the stream the judgements go to, and the quiz that judges.
struct Quiz {
  console::InputStream answers;
  std::FILE* out = nullptr;
  int terminal = 0;                         // 1 when the answers are typed at a terminal
  const trace::QuizScore* score = nullptr;  // of the quiz's writer, once there is one
};

Quiz quiz;

// Before a read of the answers that would wait: what the quiz wrote goes
// out first, so that a program answering line by line sees each judgement.
void handOverJudgements() {
  handOverLines();
  std::fflush(quiz.out);
}

// Reads the next line of the answers into `answer`, at most longestAnswer
// bytes of it and the rest passed over. Returns 0 at the end of the
// answers, or after reporting a failed read.
int readAnswer(std::string_view written, std::string& answer) {
  writeLines(quiz.out, written);
  // A read of a terminal waits for its line without a word: the judgements
  // go out first. From elsewhere, beforeWait does it when a read would wait.
  if (quiz.terminal == 1) {
    handOverJudgements();
  }
  int byte = console::readInputByte(quiz.answers);
  if (byte == console::endOfInput) {
    practiceOver = 1;
    if (quiz.answers.readError != 0) {
      reportReadError("-", quiz.answers.readError);
    }
    return 0;
  }
  for (; byte != console::endOfInput && byte != '\n'; byte = console::readInputByte(quiz.answers)) {
    if (answer.size() <= longestAnswer) {
      answer += static_cast<char>(byte);
    }
  }
  return 1;
}

}  // namespace

std::unique_ptr<trace::Writer> makeQuizWriter(const Arguments& arguments, trace::Settings& settings,
                                              std::FILE* out) {
  if (arguments.practice.quiz != 1) {
    return nullptr;
  }
  settings.on = 1;
  settings.show.steps = 1;  // so that no answer line follows an expression's judgements
  console::attachInput(quiz.answers, STDIN_FILENO);
  quiz.answers.beforeWait = handOverJudgements;
  quiz.out = out;
  quiz.terminal = isatty(STDIN_FILENO) == 1 ? 1 : 0;
  auto writer = std::make_unique<trace::QuizWriter>(settings, readAnswer);
  quiz.score = &writer->score();
  return writer;
}

int quizStatus(int status) {
  if (quiz.score == nullptr) {
    return status;
  }
  if (status == statusTrouble || quiz.answers.readError != 0) {
    return statusTrouble;
  }
  const trace::QuizScore& score = *quiz.score;
  if (score.ranOut == 1 && !score.unanswered.empty()) {
    report({"the answers ran out at ", score.unanswered});
  }
  return score.ranOut == 0 && score.right == score.asked ? statusAnswered : statusSomeFailed;
}

void judgeBy(const trace::QuizScore& score) {
  quiz.score = &score;
}

}  // namespace cli
