/*
 * Quizzes the learner on the steps of a complete lesson and keeps the score. Records pass straight
 * to the keeper, whose end record calls back into quiz; that goes through phases and steps, and
 * ask reads each answer and has it judged against what the step's record shows. Lines gather in
 * text_, which is handed to the reader before each answer and then emptied. The score runs on
 * across expressions, and once the answers have run out, later expressions are skipped.
 */
#include "trace/quiz.h"

#include <algorithm>
#include <utility>

#include "trace/table.h"

namespace trace {
namespace {

using namespace std::string_view_literals;

// How much of an expression a miss names.
constexpr std::size_t longestNamed = 40;

int isRebuild(Phase phase) {
  return phase == Phase::rebuild || phase == Phase::mirroredRebuild ? 1 : 0;
}

int isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' ? 1 : 0;
}

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front()) == 1) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back()) == 1) {
    text.remove_suffix(1);
  }
  return text;
}

char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads `text` whole as a decimal number, with a sign first when `withSign`
// is 1, into `value`. Returns 0 for anything else, a number too long for
// 64 bits included (no step leaves one).
int readNumber(std::string_view text, int withSign, std::int64_t& value) {
  int negative = 0;
  if (withSign == 1 && !text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-' ? 1 : 0;
    text.remove_prefix(1);
  }
  // Zeros go before the length is checked, so they never count towards it. The last character
  // stays, so "000" still reads as 0.
  while (text.size() > 1 && text.front() == '0') {
    text.remove_prefix(1);
  }
  // A lone sign ends here as empty. With at most 18 digits the number stays below 10^18, so the
  // multiplication below cannot overflow.
  if (text.empty() || text.size() > 18) {
    return 0;
  }
  std::int64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return 0;
    }
    number = number * 10 + (c - '0');
  }
  value = negative == 1 ? -number : number;
  return 1;
}

// 1 when both texts read as the same number.
int sameNumber(std::string_view given, std::string_view right, int withSign) {
  std::int64_t a = 0;
  std::int64_t b = 0;
  // Both texts have to read as numbers: two unreadable ones do not count as equal.
  return readNumber(given, withSign, a) == 1 && readNumber(right, withSign, b) == 1 && a == b ? 1
                                                                                              : 0;
}

// The words a phase has in the quiz's lines: "mirrored scan".
std::string phaseWords(Phase phase) {
  std::string words(phaseName(phase));
  std::replace(words.begin(), words.end(), '-', ' ');
  return words;
}

// Appends the line "NAME: VERDICT WHY".
void appendVerdict(std::string& out, const std::string& name, std::string_view verdict,
                   std::string_view why) {
  out += name;
  out += ": "sv;
  out += verdict;
  appendShown(out, why);
  out += '\n';
}

// 1 when the quiz writes a line for any step of `phase`.
int phaseHasLines(const KeptPhase& phase) {
  return phase.phase != Phase::check ||
                 std::any_of(phase.steps.begin(), phase.steps.end(),
                             [](const KeptStep& step) { return step.faulted == 1; })
             ? 1
             : 0;
}

}  // namespace

int isAsked(const KeptStep& step) {
  if (step.phase == Phase::check || step.faulted == 1) {
    return 0;
  }
  if (step.phase == Phase::evaluation) {
    return step.stack.empty() ? 0 : 1;
  }
  // A blank skipped or a byte dropped changes nothing.
  return step.end == 1 || !step.pushed.empty() || !step.pops.empty() || !step.written.empty() ||
                 !step.dropped.empty()
             ? 1
             : 0;
}

// The order of the tests decides the answer. Pops are looked at before pushed, so a step that pops
// two items and then pushes its token gives "p2", not "u". For an asked conversion or scan step,
// "o" is what remains when it only wrote output.
std::string rightAnswer(const KeptStep& step) {
  if (step.phase == Phase::evaluation) {
    return step.stack.empty() ? std::string() : step.stack.back();
  }
  if (step.end == 1) {
    return "e";
  }
  if (isRebuild(step.phase) == 1) {
    return step.pops.empty() ? "f" : "c";
  }
  if (!step.pops.empty()) {
    return "p" + std::to_string(step.pops.size());
  }
  if (!step.pushed.empty()) {
    return "u";
  }
  return step.dropped.empty() ? "o" : "d";
}

int answerIsRight(std::string_view answer, std::string_view right) {
  std::string_view given = trimmed(answer);
  if (right.empty() || given.empty()) {
    return 0;
  }
  // The first character of the right answer picks the way to compare. This test must come before
  // the one for letters, which would also match 'p' and then accept a single character only. Given
  // "P 02" for "p2", the letter is lowered, " 02" is trimmed and read as 2, and the two match;
  // "p+2" fails, as no sign is allowed here.
  if (right.front() == 'p') {
    return lowered(given.front()) == 'p' ? sameNumber(trimmed(given.substr(1)), right.substr(1), 0)
                                         : 0;
  }
  if (right.front() >= 'a' && right.front() <= 'z') {
    return given.size() == 1 && lowered(given.front()) == right.front() ? 1 : 0;
  }
  // What is left is an evaluation's value, such as "-4", where a sign may come first.
  return sameNumber(given, right, 1);
}

std::string stepName(const KeptStep& step, int namePhase) {
  std::string name = namePhase == 1 ? phaseWords(step.phase) + " " : std::string();
  return name + "step " + std::to_string(step.number);
}

std::string scoreLines(const QuizScore& score) {
  // The singular follows the number asked, not the number right: "1 of 1 step right", but "1 of 3
  // steps right".
  std::string lines = std::to_string(score.right) + " of " + std::to_string(score.asked) +
                      (score.asked == 1 ? " step right\n" : " steps right\n");
  for (const std::string& missed : score.missed) {
    lines += "missed: " + missed + "\n";
  }
  return lines;
}

std::string missPlace(const Lesson& lesson) {
  // A miss names the expression too: an argument or a line may hold
  // several of reckoner's words.
  std::string where(lesson.place);
  where += ": "sv;
  // The cut is made before appendShown, so the limit counts bytes of the expression itself,
  // however they are then shown.
  appendShown(where, std::string_view(lesson.expression).substr(0, longestNamed));
  where += lesson.expression.size() > longestNamed ? "..., "sv : ", "sv;
  return where;
}

int namesPhase(const Lesson& lesson, Phase phase) {
  // A check that found no fault does not count, so a lone conversion after it is still named just
  // "step 6".
  const auto phases = std::count_if(lesson.phases.begin(), lesson.phases.end(), phaseHasLines);
  return phases > 1 || phase == Phase::check ? 1 : 0;
}

std::string_view answerChoices(Phase phase) {
  if (phase == Phase::evaluation) {
    return "the value on top"sv;
  }
  return isRebuild(phase) == 1 ? "f, c or e"sv : "o, u, pN, d or e"sv;
}

int scoreAnswer(QuizScore& score, const KeptStep& step, std::string_view answer,
                const std::string& missedAs) {
  ++score.asked;
  if (answerIsRight(answer, rightAnswer(step)) == 1) {
    ++score.right;
    return 1;
  }
  score.missed.push_back(missedAs);
  return 0;
}

// The keeper's callback holds this, so it is tied to this very object; it first runs when an end
// record arrives.
QuizWriter::QuizWriter(const Settings& settings, AnswerReader read)
    : Writer(settings),
      keeper_([this](const Lesson& lesson) { quiz(lesson); }),
      read_(std::move(read)) {}

void QuizWriter::begin(const Begin& begin) {
  keeper_.begin(begin);
}

void QuizWriter::phase(const PhaseStart& start) {
  keeper_.phase(start);
}

void QuizWriter::step(const Step& step) {
  keeper_.step(step);
}

void QuizWriter::fault(const Fault& fault) {
  keeper_.fault(fault);
}

// The whole quiz for the expression, with its reads of answers, takes place within this call.
void QuizWriter::end(const End& end) {
  keeper_.end(end);
}

const QuizScore& QuizWriter::score() const {
  return score_;
}

void QuizWriter::close() {
  text_ += scoreLines(score_);
}

// The expression's line, then its phases' steps; the check's phase is
// named always, as none of its steps is asked.
void QuizWriter::quiz(const Lesson& lesson) {
  if (score_.ranOut == 1) {
    return;
  }
  text_ += lesson.place;
  text_ += ": "sv;
  appendShown(text_, lesson.expression);
  text_ += '\n';
  where_ = missPlace(lesson);
  for (const KeptPhase& phase : lesson.phases) {
    // The flag is tested again for each phase because an earlier phase of the same lesson may have
    // used up the answers.
    if (phaseHasLines(phase) == 1 && score_.ranOut == 0) {
      quizPhase(phase, namesPhase(lesson, phase.phase));
    }
  }
}

void QuizWriter::quizPhase(const KeptPhase& phase, int namePhase) {
  for (std::size_t k = 0; k < phase.steps.size() && score_.ranOut == 0; ++k) {
    const KeptStep& step = phase.steps[k];
    const std::string name = stepName(step, namePhase);
    if (isAsked(step) == 0) {
      // Check steps without a fault are passed over with no line.
      if (phase.phase != Phase::check || step.faulted == 1) {
        appendVerdict(text_, name, "not asked: "sv, step.why);
      }
      continue;
    }
    if (ask(step, name) == 0) {
      score_.ranOut = 1;
      // Setting ranOut ends this loop and the one over phases, so unanswered keeps the first step
      // left without an answer.
      score_.unanswered = where_ + name;
    }
  }
}

// Reads the answer to `step` and writes its judgement. Returns 0 when
// there was no answer.
int QuizWriter::ask(const KeptStep& step, const std::string& name) {
  answer_.clear();
  int got = read_(text_, answer_);
  // The reader has been given this text, so it is dropped even when no answer came; otherwise it
  // would be handed over twice.
  text_.clear();
  // Leaving before scoreAnswer keeps a step without an answer out of the asked count and the
  // misses.
  if (got != 1) {
    return 0;
  }
  if (scoreAnswer(score_, step, answer_, where_ + name) == 1) {
    text_ += name + ": right\n";
  } else {
    appendVerdict(text_, name, "wrong: " + rightAnswer(step) + ", ", step.why);
  }
  return 1;
}

}  // namespace trace
