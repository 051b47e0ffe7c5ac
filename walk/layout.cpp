#include "walk/layout.h"

#include <algorithm>
#include <string_view>

#include "trace/steps.h"
#include "trace/tree.h"

namespace walk {
namespace {

using console::Ink;
using console::ScreenSize;

// The width of the labels before the texts on the right.
constexpr std::size_t labelWidth = 12;
// The row of the first line below the heading's two.
constexpr int firstRow = 3;

// A step of a lesson and where it is, or none for the end.
struct Located {
  const trace::KeptPhase* phase = nullptr;
  const trace::KeptStep* step = nullptr;
  std::size_t inPhase = 0;  // from 0
};

Located locate(const trace::Lesson& lesson, std::size_t at) {
  for (const trace::KeptPhase& phase : lesson.phases) {
    if (at < phase.steps.size()) {
      return {&phase, &phase.steps[at], at};
    }
    at -= phase.steps.size();
  }
  return {};
}

// What a phase is called on the screen.
std::string_view phaseWords(trace::Phase phase) {
  switch (phase) {
    case trace::Phase::check:
      return "the token check";
    case trace::Phase::conversion:
      return "the conversion to postfix";
    case trace::Phase::evaluation:
      return "the evaluation";
    case trace::Phase::scan:
      return "the scan, left to right";
    case trace::Phase::mirroredScan:
      return "the scan of the text reversed";
    case trace::Phase::rebuild:
      return "the rebuild, left to right";
    case trace::Phase::mirroredRebuild:
      return "the rebuild, right to left";
    case trace::Phase::reading:
      break;
  }
  return "the reading";
}

// The text as the screen can show it, a cell a byte: a byte that is not
// printable ASCII shows as "?".
std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (c < ' ' || c > '~') {
      c = '?';
    }
  }
  return shown;
}

void put(Picture& picture, int row, std::size_t column, std::string text, Ink ink) {
  if (!text.empty()) {
    picture.push_back({row, static_cast<int>(column), std::move(text), ink});
  }
}

// Draws `label` then as much of `text` as `width` holds around the bytes
// [mark, mark + markLength), which are marked; a mark past the end marks a
// blank cell there, where the text's end is read.
void putMarked(Picture& picture, int row, std::size_t column, std::size_t width,
               std::string_view label, std::string_view text, std::size_t mark,
               std::size_t markLength) {
  put(picture, row, column, std::string(label), Ink::heading);
  std::size_t room = width > labelWidth ? width - labelWidth : 1;
  std::size_t shown = text.size() + 1;  // and the cell after its end
  std::size_t from = 0;
  if (shown > room) {
    from = std::min(mark > room / 2 ? mark - room / 2 : 0, shown - room);
  }
  std::string cells = printable(text) + ' ';
  cells = cells.substr(from, room);
  std::size_t at = column + labelWidth;
  std::size_t markAt = mark >= from ? mark - from : cells.size();
  put(picture, row, at, cells.substr(0, std::min(markAt, cells.size())), Ink::plain);
  if (markLength > 0 && markAt < cells.size()) {
    put(picture, row, at + markAt, cells.substr(markAt, markLength), Ink::current);
    std::size_t after = markAt + markLength;
    if (after < cells.size()) {
      put(picture, row, at + after, cells.substr(after), Ink::plain);
    }
  } else if (markAt < cells.size()) {
    put(picture, row, at + markAt, cells.substr(markAt), Ink::plain);
  }
}

// Draws `label` and `text` wrapped into at most `most` lines of the width
// left; returns the rows used.
int putWrapped(Picture& picture, int row, std::size_t column, std::size_t width,
               std::string_view label, const std::string& text, int most, Ink ink) {
  put(picture, row, column, std::string(label), Ink::heading);
  std::size_t room = width > labelWidth ? width - labelWidth : 1;
  std::vector<std::string> lines = wrapText(printable(text), room);
  int used = 0;
  for (; used < most && static_cast<std::size_t>(used) < lines.size(); ++used) {
    put(picture, row + used, column + labelWidth, lines[static_cast<std::size_t>(used)], ink);
  }
  return std::max(used, 1);
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    text.append(text.empty() ? "" : " ").append(item);
  }
  return text;
}

// The widest box of the stack's column, its borders included.
constexpr std::size_t widestBox = 24;

// The width the stack's column takes, its label and boxes.
std::size_t stackWidth(const std::vector<std::string>& stack, ScreenSize size) {
  std::size_t widest = 1;
  for (const std::string& item : stack) {
    widest = std::max(widest, item.size());
  }
  std::size_t most = std::min<std::size_t>(widestBox, static_cast<std::size_t>(size.columns) / 4);
  return std::max<std::size_t>(std::min(widest + 4, most), 14);
}

// One box's middle line: the item centred, cut to the room there is.
std::string boxMiddle(const std::string& item, std::size_t inner) {
  std::string text = printable(item).substr(0, inner);
  std::size_t left = (inner - text.size()) / 2;
  return "|" + std::string(left, ' ') + text + std::string(inner - text.size() - left, ' ') + "|";
}

// Draws the stack as a column of boxes, its top first at the top, into the
// rows [top, bottom); the boxes that do not fit are counted below them.
void putStack(Picture& picture, const std::vector<std::string>& stack, std::size_t width, int top,
              int bottom) {
  put(picture, top, 0, "stack", Ink::heading);
  if (stack.empty()) {
    put(picture, top + 1, 0, "(empty)", Ink::faint);
    return;
  }
  std::size_t inner = width - 4;
  int rows = bottom - top - 1;
  std::size_t fits = static_cast<std::size_t>(std::max(rows - 1, 0) / 2);
  std::size_t shown = stack.size();
  if (2 * shown + 1 > static_cast<std::size_t>(rows)) {
    shown = static_cast<std::size_t>(std::max(rows - 2, 1) / 2);
  }
  fits = std::min(fits, shown);
  std::string border = "+" + std::string(inner, '-') + "+";
  int row = top + 1;
  put(picture, row++, 0, border, Ink::plain);
  for (std::size_t k = 0; k < fits; ++k) {
    const std::string& item = stack[stack.size() - 1 - k];
    put(picture, row++, 0, boxMiddle(item, inner), k == 0 ? Ink::top : Ink::plain);
    put(picture, row++, 0, border, Ink::plain);
  }
  if (fits < stack.size()) {
    put(picture, row, 0, std::to_string(stack.size() - fits) + " more below", Ink::faint);
  }
}

// The message of the fault found at `step`, if any.
const trace::KeptFault* faultAt(const trace::Lesson& lesson, const trace::KeptStep& step) {
  for (const trace::KeptFault& fault : lesson.faults) {
    if (fault.phase == step.phase && fault.step == step.number) {
      return &fault;
    }
  }
  return nullptr;
}

void putHeading(Picture& picture, const Walked& walked, std::size_t at, std::string_view what) {
  std::string heading = "Step " + std::to_string(at + 1) + " of " +
                        std::to_string(pictureCount(walked.lesson)) + ": " + std::string(what);
  put(picture, 0, 0, heading, Ink::heading);
  const trace::Lesson& lesson = walked.lesson;
  std::string where = "expression " + std::to_string(walked.number) + ", " + lesson.place;
  if (!lesson.edition.empty()) {
    where.append(", ").append(lesson.edition);
  }
  put(picture, 1, 0, printable(where), Ink::faint);
}

void putFooter(Picture& picture, ScreenSize size, int last) {
  std::string keys = last == 1 ? "Enter or n: the next expression   p: back   ?: keys   q: leave"
                               : "n or Space: next   p: back   Home, End   ?: keys   q: leave";
  put(picture, size.rows - 1, 0, keys, Ink::faint);
}

// The step before the one at `place` in its phase, or null for its first.
const trace::KeptStep* stepBefore(const Located& place) {
  return place.inPhase > 0 ? &place.phase->steps[place.inPhase - 1] : nullptr;
}

// Draws where the step reads, its token marked; returns the row after.
int putReading(Picture& picture, const Walked& walked, const Located& place, std::size_t column,
               std::size_t width) {
  const trace::KeptStep& step = *place.step;
  std::size_t length = step.end == 1 ? 1 : std::max<std::size_t>(step.token.size(), 1);
  int row = firstRow;
  if (step.column > 0) {
    putMarked(picture, row++, column, width, "expression", walked.lesson.expression,
              static_cast<std::size_t>(step.column - 1), length);
  }
  if (place.phase->ownText == 1 && !place.phase->text.empty() && step.phaseColumn > 0) {
    putMarked(picture, row++, column, width, "reads", place.phase->text,
              static_cast<std::size_t>(step.phaseColumn - 1), length);
  }
  return row + 1;
}

// Draws from `row` what the step did and why, and its fault if it found
// one; returns the row after.
int putDoing(Picture& picture, const Walked& walked, const Located& place, std::size_t column,
             std::size_t width, int row) {
  const trace::KeptStep& step = *place.step;
  const trace::Lesson& lesson = walked.lesson;
  std::size_t flat = static_cast<std::size_t>(place.step - &place.phase->steps[0]);
  for (const trace::KeptPhase& phase : lesson.phases) {
    if (&phase == place.phase) {
      break;
    }
    flat += phase.steps.size();
  }
  if (flat < walked.actions.size() && !walked.actions[flat].empty()) {
    row += putWrapped(picture, row, column, width, "action", walked.actions[flat], 2, Ink::plain);
  }
  row += putWrapped(picture, row, column, width, "why", step.why, 4,
                    step.faulted == 1 ? Ink::fault : Ink::plain);
  if (const trace::KeptFault* fault = faultAt(lesson, step)) {
    row += putWrapped(picture, row, column, width, "fault", fault->message, 2, Ink::fault);
  }
  return row;
}

// The texts on the right of the stack: where the step reads, what it did
// and why, and the output so far; or, `asking` 1, where it reads and the
// output before it.
void putStepTexts(Picture& picture, const Walked& walked, const Located& place, std::size_t column,
                  ScreenSize size, int asking) {
  std::size_t width = static_cast<std::size_t>(size.columns) - column;
  int row = putReading(picture, walked, place, column, width);
  const trace::KeptStep* shown = place.step;
  if (asking == 1) {
    shown = stepBefore(place);
  } else {
    row = putDoing(picture, walked, place, column, width, row);
  }
  // The row above the keys' is left for the quiz's line.
  int left = size.rows - 2 - row;
  if (left > 0) {
    putWrapped(picture, row, column, width, "output",
               shown != nullptr ? joined(shown->output) : std::string(), left, Ink::plain);
  }
}

// The keys' line, and the quiz's line above it when there is one.
void putKeys(Picture& picture, ScreenSize size, int last, const QuizLine* quiz) {
  if (quiz == nullptr) {
    putFooter(picture, size, last);
    return;
  }
  put(picture, size.rows - 2, 0, printable(quiz->text), quiz->ink);
  put(picture, size.rows - 1, 0, quiz->keys, Ink::faint);
}

// The picture after the last step: the answer or the fault, and the tree.
Picture drawEnd(const Walked& walked, ScreenSize size, const QuizLine* quiz) {
  Picture picture;
  const trace::Lesson& lesson = walked.lesson;
  putHeading(picture, walked, pictureCount(lesson) - 1, "the end");
  auto width = static_cast<std::size_t>(size.columns);
  int row = firstRow;
  row += putWrapped(picture, row, 0, width, "expression", lesson.expression, 2, Ink::plain);
  if (lesson.hasPostfix == 1) {
    row += putWrapped(picture, row, 0, width, "postfix", joined(lesson.postfix), 2, Ink::plain);
  }
  if (lesson.failed == 1) {
    row += putWrapped(picture, row, 0, width, "fault", lesson.message, 3, Ink::fault);
  } else if (lesson.program == trace::Program::reckoner) {
    row += putWrapped(picture, row, 0, width, "value", std::to_string(lesson.value), 1, Ink::top);
  } else {
    row += putWrapped(picture, row, 0, width, "result", lesson.result, 2, Ink::top);
  }
  if (lesson.hasTree == 1 && lesson.root != trace::noNode) {
    std::string tree;
    trace::writeTreeText(tree, lesson.tree, lesson.root, 0);
    put(picture, ++row, 0, "tree", Ink::heading);
    std::string_view rest = tree;
    // The quiz's line takes the row above the keys'.
    const int below = quiz != nullptr ? 3 : 2;
    while (!rest.empty() && ++row < size.rows - below) {
      std::size_t end = std::min(rest.find('\n'), rest.size());
      put(picture, row, 2, std::string(rest.substr(0, end)), Ink::plain);
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }
  putKeys(picture, size, 1, quiz);
  return picture;
}

// The heading of the step at `place`, picture `at` of `walked`.
void putStepHeading(Picture& picture, const Walked& walked, std::size_t at, const Located& place) {
  std::string what = std::string(phaseWords(place.phase->phase)) + ", its step " +
                     std::to_string(place.inPhase + 1) + " of " +
                     std::to_string(place.phase->steps.size());
  putHeading(picture, walked, at, what);
}

}  // namespace

std::size_t pictureCount(const trace::Lesson& lesson) {
  std::size_t count = 1;  // the end
  for (const trace::KeptPhase& phase : lesson.phases) {
    count += phase.steps.size();
  }
  return count;
}

const trace::KeptStep* stepAt(const trace::Lesson& lesson, std::size_t at) {
  return locate(lesson, at).step;
}

Picture drawStep(const Walked& walked, std::size_t at, ScreenSize size, const QuizLine* quiz) {
  Located place = locate(walked.lesson, at);
  if (place.step == nullptr) {
    return drawEnd(walked, size, quiz);
  }
  Picture picture;
  putStepHeading(picture, walked, at, place);
  std::size_t width = stackWidth(place.step->stack, size);
  putStack(picture, place.step->stack, width, firstRow, size.rows - 2);
  putStepTexts(picture, walked, place, width + 3, size, 0);
  putKeys(picture, size, 0, quiz);
  return picture;
}

Picture drawQuestion(const Walked& walked, std::size_t at, ScreenSize size, const QuizLine& quiz) {
  Located place = locate(walked.lesson, at);
  if (place.step == nullptr) {
    return drawEnd(walked, size, &quiz);
  }
  Picture picture;
  putStepHeading(picture, walked, at, place);
  const trace::KeptStep* before = stepBefore(place);
  static const std::vector<std::string> none;
  const std::vector<std::string>& stack = before != nullptr ? before->stack : none;
  std::size_t width = stackWidth(stack, size);
  putStack(picture, stack, width, firstRow, size.rows - 2);
  putStepTexts(picture, walked, place, width + 3, size, 1);
  putKeys(picture, size, 0, &quiz);
  return picture;
}

Picture drawScore(const std::string& lines, ScreenSize size) {
  Picture picture;
  put(picture, 0, 0, "The score", Ink::heading);
  int row = 2;
  std::string_view rest = lines;
  while (!rest.empty() && row < size.rows - 2) {
    std::size_t end = std::min(rest.find('\n'), rest.size());
    for (std::string& line : wrapText(printable(rest.substr(0, end)),
                                      static_cast<std::size_t>(std::max(size.columns, 1)))) {
      const Ink ink = row == 2 ? Ink::top : Ink::plain;  // the score itself
      put(picture, row++, 0, std::move(line), ink);
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  put(picture, size.rows - 1, 0, "any key: leave the quiz", Ink::faint);
  return picture;
}

Picture drawKeys(ScreenSize size) {
  // One text rather than a table of texts, whose every pointer the program
  // would relocate at its start, walk or no walk.
  static constexpr std::string_view keys =
      "Right, Space, Enter, n\tthe next step\n"
      "Left, Backspace, p\tthe step before\n"
      "Home\tthe first step\n"
      "End\tthe last step\n"
      "Enter, n at the end\tthe next expression\n"
      "q, Escape, Ctrl-D\tleave the walk and the program\n"
      "?\tthese keys; any key goes back\n";
  Picture picture;
  put(picture, 0, 0, "The keys of the walk", Ink::heading);
  int row = 2;
  for (std::string_view rest = keys; !rest.empty() && row < size.rows; ++row) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(line.size() + 1);
    std::size_t tab = line.find('\t');
    put(picture, row, 2, std::string(line.substr(0, tab)), Ink::top);
    put(picture, row, 28, std::string(line.substr(tab + 1)), Ink::plain);
  }
  return picture;
}

Picture drawTooSmall(ScreenSize size, std::string_view leave) {
  std::string text = "The window is " + std::to_string(size.columns) + " columns by " +
                     std::to_string(size.rows) + " lines; the walk needs at least " +
                     std::to_string(leastColumns) + " by " + std::to_string(leastRows) +
                     ". Make it larger, or press " + std::string(leave) + " to leave.";
  Picture picture;
  int row = 0;
  for (std::string& line : wrapText(text, static_cast<std::size_t>(std::max(size.columns, 1)))) {
    put(picture, row++, 0, std::move(line), Ink::plain);
  }
  return picture;
}

std::vector<std::string> wrapText(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string_view rest = text;
  width = std::max<std::size_t>(width, 1);
  while (!rest.empty()) {
    std::size_t cut = rest.size();
    if (cut > width) {
      std::size_t blank = rest.substr(0, width + 1).rfind(' ');
      cut = blank != std::string_view::npos && blank > 0 ? blank : width;
    }
    lines.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') {
      rest.remove_prefix(1);
    }
  }
  return lines;
}

}  // namespace walk
