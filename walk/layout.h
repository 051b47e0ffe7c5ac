#pragma once

// What the step-through shows, laid out for a window of a given size: one
// picture a step of an expression's records, then one of its end (the
// answer, and reckoner's tree). Only the records are read; nothing is
// worked out again. Drawing the pictures is the screen module's work.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen/screen_module.h"
#include "trace/lesson.h"

namespace walk {

// The smallest window a step is laid out for; a smaller one is told so.
inline constexpr int leastColumns = 60;
inline constexpr int leastRows = 16;

struct Piece {
  int row;
  int column;
  std::string text;
  console::Ink ink;
};

using Picture = std::vector<Piece>;

// One expression as walked: its records, what each of its steps did (the
// tables' words, trace::doneText, in the order of the steps), and its
// number in the run, from 1.
struct Walked {
  const trace::Lesson& lesson;
  std::span<const std::string> actions;
  std::uint64_t number;
};

// What the quiz puts on a step's picture: its question or its verdict on
// the line above the keys, and the keys that go with it in place of the
// walk's.
struct QuizLine {
  std::string text;
  console::Ink ink;
  std::string keys;
};

// The pictures of `lesson`: one a step of every phase, then its end.
std::size_t pictureCount(const trace::Lesson& lesson);

// The step of picture `at` of `lesson`, or null for its end.
const trace::KeptStep* stepAt(const trace::Lesson& lesson, std::size_t at);

// Picture `at` (from 0) of `walked` for a window of `size`, which is at
// least leastColumns by leastRows; with `quiz`, its line and its keys.
Picture drawStep(const Walked& walked, std::size_t at, console::ScreenSize size,
                 const QuizLine* quiz = nullptr);

// The step of picture `at` as it is about to happen, which the quiz asks
// about: its token marked, the stack and the output that the step before
// it left, and the question's line; not what it does, nor why.
Picture drawQuestion(const Walked& walked, std::size_t at, console::ScreenSize size,
                     const QuizLine& quiz);

// The quiz's score at its end: `lines` (trace::scoreLines), and the key.
Picture drawScore(const std::string& lines, console::ScreenSize size);

// The keys and what they do.
Picture drawKeys(console::ScreenSize size);

// What a window smaller than the least says, whatever its size, with
// `leave` the key that leaves.
Picture drawTooSmall(console::ScreenSize size, std::string_view leave = "q");

// `text` broken at blanks into lines of at most `width` bytes; a word
// longer than that is cut.
std::vector<std::string> wrapText(const std::string& text, std::size_t width);

}  // namespace walk
