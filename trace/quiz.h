#pragma once

// The quiz: before each step of an expression the learner says what the
// step does, and is told right or wrong, with the step's why. It judges
// from the records alone (kept whole by a LessonKeeper), so it can never
// tell another story than the trace; nothing is worked out again.
//
// What each step asks for, by its record:
// - a conversion or a scan: "o" when the token only goes to the output,
//   "u" when it is pushed and nothing popped, "pN" when N items are popped
//   and then the token is pushed or its bracket discarded, "d" when a
//   bracket is discarded and nothing popped, "e" for the end step;
// - an evaluation: the value the step leaves on top of the stack, written
//   as the program writes numbers ("-4"); the end step's is the answer;
// - a rebuild: "f" when a fragment is pushed, "c" when two are combined,
//   "e" for the end step.
// Only shown, never asked: the steps of the token check (of which only the
// one where it finds a fault is written), a blank skipped, a byte dropped,
// and the step where a fault is found.
//
// An answer is read leniently: blanks around it (and a carriage return)
// are ignored, letters may be capitals, "p 2" is "p2", and a value may
// have a "+" or leading zeros. Anything else is wrong, an empty line too.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trace/lesson.h"
#include "trace/writer.h"

namespace trace {

// 1 when the quiz asks `step`; 0 for a step it only shows.
int isAsked(const KeptStep& step);

// The right answer to an asked `step`, as a learner would type it.
std::string rightAnswer(const KeptStep& step);

// 1 when `answer`, read as above, is `right` (a rightAnswer).
int answerIsRight(std::string_view answer, std::string_view right);

// How a quiz's line names `step`: "step 6", or with `namePhase` 1
// "conversion step 6", where the expression's steps come in more than one
// phase and the number alone would not say which.
std::string stepName(const KeptStep& step, int namePhase);

// The learner's next answer, read into `answer` once `written` (what the
// quiz has written since the last read: judgements, a prompt) is handed
// over. Returns 1 for an answer, 0 when there are no more.
using AnswerReader = std::function<int(std::string_view written, std::string& answer)>;

// How the quiz stands: the steps asked and those answered right, where
// each miss was ("argument 1: 2+3*4, conversion step 4": the place, the
// expression's first 40 bytes, the step), and, once the answers have run
// out, the step that had none.
struct QuizScore {
  std::uint64_t asked = 0;
  std::uint64_t right = 0;
  std::vector<std::string> missed;
  int ranOut = 0;
  std::string unanswered;
};

// "12 of 14 steps right", then a line "missed: WHERE" for each miss.
std::string scoreLines(const QuizScore& score);

// How a miss in `lesson` names it: its place and the first 40 bytes of
// its expression, "argument 1: 2+3*4, ", before the step's name.
std::string missPlace(const Lesson& lesson);

// 1 when the steps of `phase` in `lesson` are named with their phase: the
// lesson's lines come in more than one phase, or the phase is the check.
int namesPhase(const Lesson& lesson, Phase phase);

// What an answer in `phase` may be, as a prompt offers it: "o, u, pN, d
// or e", "the value on top", "f, c or e".
std::string_view answerChoices(Phase phase);

// Judges `answer` to the asked `step` into `score`, a miss named
// `missedAs`; returns 1 when it is right.
int scoreAnswer(QuizScore& score, const KeptStep& step, std::string_view answer,
                const std::string& missedAs);

// The quiz as a writer: it keeps each expression's records and, at its end,
// writes a line naming the expression, then goes through its steps in
// order: for each asked one it reads an answer and writes "step 6: right"
// or "step 6: wrong: p2, WHY"; for each shown one "step 4: not asked: WHY".
// Once the answers run out it asks nothing more; close writes the score.
class QuizWriter : public Writer {
 public:
  QuizWriter(const Settings& settings, AnswerReader read);
  // Each record goes to the keeper, which hands over the whole lesson at
  // its end record.
  void begin(const Begin& begin) override;
  void phase(const PhaseStart& start) override;
  void step(const Step& step) override;
  void fault(const Fault& fault) override;
  void end(const End& end) override;
  void close() override;
  const QuizScore& score() const;

 private:
  void quiz(const Lesson& lesson);
  void quizPhase(const KeptPhase& phase, int namePhase);
  int ask(const KeptStep& step, const std::string& name);

  LessonKeeper keeper_;
  AnswerReader read_;
  QuizScore score_;
  std::string answer_;
  std::string where_;  // the expression being asked, as a miss names it
};

}  // namespace trace
