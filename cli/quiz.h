#pragma once

// --quiz as both programs run it as tools: the expressions come from the
// operands and files, the learner's answers one a line from standard
// input, the judgements and the score go to standard output (see
// trace/quiz.h for what each step asks).

#include <cstdio>
#include <memory>

#include "cli/command_line.h"
#include "trace/quiz.h"
#include "trace/writer.h"

namespace cli {

// For --quiz in `arguments`: sets `settings` to show every step to the
// quiz's writer and makes it, which the program then feeds each
// expression's records as it feeds any writer (`settings` must outlive
// it); else returns null. At a terminal the walk's screen runs the quiz
// instead (walk/walk.h). A failed read of the answers is reported at once. Once the answers run
// out (or fail) practiceOver is 1, and the program takes no more
// expressions.
std::unique_ptr<trace::Writer> makeQuizWriter(const Arguments& arguments, trace::Settings& settings,
                                              std::FILE* out);

// The status of the run from `status`, that of its expressions: unchanged
// without a quiz. With one, once its score is written: trouble stays
// trouble, as does a failed read of the answers; else 0 when every step
// was answered, and right, and 1 otherwise, after saying where the answers
// ran out. An expression that has no value costs the learner nothing: its
// message says why.
int quizStatus(int status);

// The quiz that the full screen runs at a terminal, which judges its
// answers into `score` itself: quizStatus reads the run's status from it
// as from the quiz on a pipe. A learner who leaves before the end has
// ranOut set, with nothing unanswered to name.
void judgeBy(const trace::QuizScore& score);

}  // namespace cli
