#pragma once

// --walk: each expression's steps at the terminal, one screen a step, at
// the learner's pace, forward and back. The program answers its
// expressions as in scripted use, with the walk as the trace's writer,
// which shows each expression as its end record comes.

#include <cstdio>
#include <memory>

#include "cli/command_line.h"
#include "trace/writer.h"

namespace walk {

// Whether the walk can run here: statusGoOn; or, after saying why, the
// usage error of a program with no controlling terminal or with standard
// output not a terminal (both are the walk's), or the trouble of a screen
// module that cannot be used.
int checkTerminal();

// What a run of `arguments` shows: with --walk, or --quiz with standard
// input and output the terminal, every step and the tree, once
// checkTerminal has found that it can; returns statusGoOn, or the status
// to end with.
int prepareShow(const cli::Arguments& arguments, trace::Show& show);

// The writer of the practice that `arguments` ask for, with the trace's
// `settings` (whose look says whether in colour): the walk's, which with
// --quiz at the terminal quizzes on its screen; else the quiz's of answers
// read one a line (cli::makeQuizWriter, which turns the trace on); else
// null, for the writer of the format.
std::unique_ptr<trace::Writer> practiceWriter(const cli::Arguments& arguments,
                                              trace::Settings& settings, std::FILE* out);

// statusTrouble once the walk could not go on (the keys could not be read,
// the terminal could not be drawn on), else statusAnswered: the program
// ends with the worse of it and its own.
int walkStatus();

}  // namespace walk
