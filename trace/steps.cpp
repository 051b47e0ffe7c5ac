#include "trace/steps.h"

#include <algorithm>
#include <cassert>

#include "trace/handout.h"
#include "trace/output.h"

namespace trace {

using namespace std::string_view_literals;
namespace {

constexpr std::array<Column, 7> conversionColumns = stepColumns("token");
constexpr std::array<Column, 7> scanColumns = stepColumns("char");

constexpr Column evaluationColumns[] = {
    {"step", 1, 0, Mark::added},
    {"token", 0, 0, Mark::current},
    {"operation", 0, 0, Mark::added},
    {"stack", 0, 1, Mark::added},
};

// The token check is shown only where it finds a fault: what it expected
// of each token and how many brackets were open before it.
constexpr Column checkColumns[] = {
    {"step", 1, 0, Mark::added},     {"column", 1, 0, Mark::added}, {"token", 0, 0, Mark::current},
    {"expected", 0, 0, Mark::added}, {"depth", 1, 0, Mark::added},  {"why", 0, 0, Mark::added},
};

constexpr Column rebuildColumns[] = {
    {"step", 1, 0, Mark::added},   {"column", 1, 0, Mark::added}, {"char", 0, 0, Mark::current},
    {"done", 0, 0, Mark::removed}, {"why", 0, 0, Mark::added},    {"fragments", 0, 1, Mark::added},
};

std::span<const Column> columnsOf(Phase phase) {
  switch (phase) {
    case Phase::check:
      return checkColumns;
    case Phase::conversion:
      return conversionColumns;
    case Phase::evaluation:
      return evaluationColumns;
    case Phase::rebuild:
    case Phase::mirroredRebuild:
      return rebuildColumns;
    default:
      return scanColumns;
  }
}

char* putPops(char* at, const Step& step) {
  at = put(at, "pop"sv);
  for (const Pop& pop : step.pops) {
    *at++ = ' ';
    at = put(at, pop.item);
  }
  return at;
}

char* putScanDone(char* at, const Step& step) {
  switch (step.rule) {
    case Rule::operand:
      return put(at, "output"sv);
    case Rule::skipped:
      return put(at, "skip"sv);
    case Rule::dropped:
      return put(at, "drop"sv);
    case Rule::closingBracket:
      // The opening bracket only goes away: it is never written.
      if (!step.pops.empty()) {
        at = putPops(at, step);
        at = put(at, ", "sv);
      }
      at = put(at, "discard "sv);
      return put(at, step.dropped);
    case Rule::end:
      return step.pops.empty() ? at : putPops(at, step);
    default:
      break;
  }
  if (!step.pops.empty()) {
    at = putPops(at, step);
    at = put(at, ", "sv);
  }
  at = put(at, "push "sv);
  return put(at, step.pushed);
}

std::string_view noteText(Note note) {
  switch (note) {
    case Note::wrapped:
      return " (wrapped around)"sv;
    case Note::truncated:
      return " (truncated toward zero)"sv;
    case Note::keepsLeft:
      return " (keeps the left value)"sv;
    case Note::powerInEdition:
      return " (a power in the basic edition)"sv;
    case Note::none:
      break;
  }
  return {};
}

char* putEvaluationDone(char* at, const Step& step) {
  if (step.rule == Rule::operand) {
    at = put(at, "push "sv);
    return put(at, step.token);
  }
  if (step.rule == Rule::end) {
    return put(at, "the value left is the answer"sv);
  }
  if (step.rule != Rule::apply) {
    return put(at, "one value left: the walk ends"sv);
  }
  at = putNumber(at, step.left);
  *at++ = ' ';
  at = put(at, step.token);
  *at++ = ' ';
  at = putNumber(at, step.right);
  at = put(at, " = "sv);
  at = putNumber(at, step.result);
  return put(at, noteText(step.note));
}

// A rebuild's step: an operand pushed, or an operator's two operands named,
// left first, with what they made, as they read in the result, whichever
// way the text is read; the end did nothing, and its why says what is left.
char* putRebuildDone(char* at, const Step& step) {
  switch (step.rule) {
    case Rule::operand:
      at = put(at, "push "sv);
      return put(at, step.token);
    case Rule::combine:
      at = put(at, "left "sv);
      at = put(at, step.leftFragment);
      at = put(at, ", right "sv);
      at = put(at, step.rightFragment);
      at = put(at, ": push "sv);
      return put(at, step.pushed);
    case Rule::skipped:
      return put(at, "skip"sv);
    default:
      return at;
  }
}

// The most bytes the "done" cell of `step` takes: its texts, three numbers
// and the longest of the words around them.
std::size_t doneMost(const Step& step) {
  std::size_t most = 3 * longestNumber + 48 + step.token.size() + step.pushed.size() +
                     step.dropped.size() + step.leftFragment.size() + step.rightFragment.size();
  for (const Pop& pop : step.pops) {
    most += pop.item.size() + 1;
  }
  return most;
}

// The part of a scan's "done" cell that names what the step took off the
// stack, [first, second): the operators popped, which putScanDone names
// first, after "pop "; or, when it pops none, the bracket it discards.
std::pair<std::size_t, std::size_t> removedPart(const Step& step) {
  if (step.phase == Phase::evaluation || step.phase == Phase::rebuild ||
      step.phase == Phase::mirroredRebuild) {
    return {0, 0};
  }
  if (!step.pops.empty()) {
    std::size_t to = "pop"sv.size();
    for (const Pop& pop : step.pops) {
      to += 1 + pop.item.size();
    }
    return {"pop "sv.size(), to};
  }
  if (step.rule == Rule::closingBracket) {
    return {"discard "sv.size(), "discard "sv.size() + step.dropped.size()};
  }
  return {0, 0};
}

// Adds the cell of what `step` did, what it removed marked.
template <class Cells>
void addDoneCell(Cells& table, const Step& step) {
  char* const first = table.room(doneMost(step));
  char* const end = putDone(first, step);
  auto [from, to] = removedPart(step);
  assert(to <= static_cast<std::size_t>(end - first));
  table.close(end, from, to);
}

// Adds the cell of why a rebuild's step did what it did: for one that
// combines, the record's why and which of the two is the left operand.
template <class Cells>
void addRebuildWhyCell(Cells& table, const Step& step) {
  if (step.rule != Rule::combine) {
    addTextCell(table, step.why, 0);
    return;
  }
  std::string_view clause = leftOperandClause(step.phase);
  char* at = put(table.room(step.why.size() + 2 + clause.size()), step.why);
  at = put(at, ": "sv);
  table.close(put(at, clause), 0, 0);
}

// 1 when the `size` bytes at `shown` are `item` as a cell shows it.
bool showsAs(const char* shown, std::size_t size, std::string_view item) {
  if (size != item.size()) {
    return false;
  }
  for (char c : item) {
    if (*shown++ != (c < ' ' || c > '~' ? '?' : c)) {
      return false;
    }
  }
  return true;
}

// How many items from the top of the stack a step took away: each
// operator, value or fragment it popped, and a bracket that went away.
std::size_t removedBy(const Step& step) {
  return step.pops.size() + (step.dropped.empty() ? 0 : 1);
}

// For a row that may have changed a list in any way: compare every item.
constexpr std::size_t anyChange = static_cast<std::size_t>(-1);

}  // namespace

// What a cell holds in a row drawn from its table's headings: the row of
// the step where a fault is found, in whichever table it falls, and the
// token check's rows, which only such a fault shows.
enum class CellPart : unsigned char {
  none,
  number,
  column,
  token,
  done,
  why,
  stack,
  output,
  expected,
  depth,
};

namespace {

using Part = CellPart;

struct HeadingPart {
  std::string_view heading;
  Part part;
};

constexpr HeadingPart headingParts[] = {
    {"step", Part::number},   {"column", Part::column},     {"token", Part::token},
    {"char", Part::token},    {"done", Part::done},         {"operation", Part::done},
    {"why", Part::why},       {"stack", Part::stack},       {"fragments", Part::stack},
    {"output", Part::output}, {"expected", Part::expected}, {"depth", Part::depth},
};

// What a worksheet's learner writes an answer on, where a line would give it.
constexpr std::string_view writingLine = "________________";

constexpr unsigned bitOf(Part part) {
  return 1U << static_cast<unsigned>(part);
}

// The parts of a `phase` row that a sheet leaving `blanks` leaves empty. The
// evaluation's values are its operations and its stack. `reading` is 1 when
// the phase reads what an earlier one made (reckoner's evaluation the
// postfix form, transcriber's second pass the rebuild's result): its tokens
// are that answer, and go with the column that holds it.
unsigned blankPartsOf(unsigned blanks, Phase phase, int reading) {
  const int evaluation = phase == Phase::evaluation ? 1 : 0;
  const unsigned values = evaluation == 1 ? unsigned{blankValue} : 0U;
  const unsigned answer = evaluation == 1 ? unsigned{blankOutput} : unsigned{blankStack};
  return ((blanks & (blankStack | values)) != 0 ? bitOf(Part::stack) : 0) |
         ((blanks & blankOutput) != 0 ? bitOf(Part::output) : 0) |
         ((blanks & (blankAction | values)) != 0 ? bitOf(Part::done) : 0) |
         ((blanks & blankWhy) != 0 ? bitOf(Part::why) : 0) |
         (reading == 1 && (blanks & answer) != 0 ? bitOf(Part::token) : 0);
}

Part partOf(std::string_view heading) {
  for (const HeadingPart& row : headingParts) {
    if (row.heading == heading) {
      return row.part;
    }
  }
  return Part::none;
}

template <class Cells>
int hasWhyColumn(const Cells& table) {
  const auto columns = table.columns();
  return std::any_of(columns.begin(), columns.end(),
                     [](const Column& column) { return column.heading == "why"; })
             ? 1
             : 0;
}

// What the step where a fault is found did: it stopped, for its why, which
// a table without a why column says here. An operator that the evaluation
// cannot apply is named with the two values on top: "7 / 0: division by
// zero". Made in a string of its own and added as any text is, as such a
// row is rare: the cells of every other row are written in place.
template <class Cells>
void addFaultDoneCell(Cells& table, const Step& step) {
  std::string done;
  const std::size_t depth = step.stack.size();
  if (step.phase == Phase::evaluation && depth >= 2) {
    done.append(step.stack[depth - 2]).append(" ").append(step.token).append(" ");
    done.append(step.stack[depth - 1]).append(": ").append(step.why);
  } else {
    done = "stop";
    if (hasWhyColumn(table) == 0) {
      done.append(": ").append(step.why);
    }
  }
  addTextCell(table, done, 1);
}

// The output of a scan at the step where a fault is found: as the row
// before left it, nothing marked.
template <class Cells>
void addFaultOutputCell(Cells& table, std::span<const std::string_view> output) {
  std::string joined;
  for (std::string_view item : output) {
    joined += item;
  }
  addTextCell(table, joined, 0);
}

}  // namespace

bool StepTables::blank(CellPart part) const {
  return (blankParts_ & bitOf(part)) != 0;
}

std::string_view StepTables::shown(CellPart part, std::string_view text) const {
  return blank(part) ? std::string_view() : text;
}

// An empty cell, with no mark: nothing is there to mark. Only a
// worksheet's rows have one, and they are kept out of the way of the others.
template <class Cells>
[[gnu::cold, gnu::noinline]] void addEmptyCell(Cells& cells) {
  addTextCell(cells, {}, 0);
}

template <class Cells>
int StepTables::leftBlank(Cells& cells, CellPart part) const {
  if (!blank(part)) [[likely]] {
    return 0;
  }
  addEmptyCell(cells);
  return 1;
}

template <class Cells>
void ListMemory::addCell(Cells& cells, std::span<const std::string_view> items,
                         std::size_t removed) {
  const std::size_t count = items.size();
  if (ends_.size() < count) {
    ends_.resize(count);
  }
  // The items below those the step took away are the row before's: not
  // compared, as the builds with assertions check.
  const std::size_t same = std::min(count, count_ - std::min(removed, count_));
  auto startOf = [this](std::size_t item) { return item == 0 ? 0 : ends_[item - 1] + separator_; };
  for (std::size_t i = 0; i < same; ++i) {
    assert(showsAs(joined_.data() + startOf(i), ends_[i] - startOf(i), items[i]));
  }
  std::size_t changed = same;
  while (changed < count && changed < count_ &&
         showsAs(joined_.data() + startOf(changed), ends_[changed] - startOf(changed),
                 items[changed])) {
    ++changed;
  }
  keepFrom(changed, items);
  cells.addItems(ItemsCell{text(), {ends_.data(), count}, changed, separator_});
}

inline void ListMemory::keepFrom(std::size_t changed, std::span<const std::string_view> items) {
  std::size_t end = changed == 0 ? 0 : ends_[changed - 1];
  for (std::size_t i = changed; i < items.size(); ++i) {
    // Room for the item, its separator and moves past it.
    if (end + 1 + items[i].size() + Table::slack > joined_.size()) {
      joined_.resize(2 * (end + 1 + items[i].size() + Table::slack));  // keeps those below
    }
    char* at = joined_.data() + end;
    if (i > 0 && separator_ == 1) {
      *at++ = ' ';
    }
    char* const start = at;
    at = put(at, items[i]);
    if (printable_ == 0) {
      std::replace_if(
          start, at, [](char c) { return c < ' ' || c > '~'; }, '?');
    }
    end = static_cast<std::size_t>(at - joined_.data());
    ends_[i] = end;
  }
  used_ = items.empty() ? 0 : ends_[items.size() - 1];
  count_ = items.size();
}

void ListMemory::forget(std::string_view separator, int printable) {
  count_ = 0;
  used_ = 0;
  separator_ = separator.size();
  printable_ = printable;
}

char* putDone(char* at, const Step& step) {
  switch (step.phase) {
    case Phase::evaluation:
      return putEvaluationDone(at, step);
    case Phase::rebuild:
    case Phase::mirroredRebuild:
      return putRebuildDone(at, step);
    default:
      return putScanDone(at, step);
  }
}

std::string doneText(const Step& step) {
  std::string text(doneMost(step), '\0');
  text.resize(static_cast<std::size_t>(putDone(text.data(), step) - text.data()));
  return text;
}

std::string_view phaseHeading(Phase phase) {
  switch (phase) {
    case Phase::check:
      return "token check";
    case Phase::conversion:
      return "conversion to postfix";
    case Phase::evaluation:
      return "evaluation";
    case Phase::scan:
      return "scan, left to right: ";
    case Phase::mirroredScan:
      return "scan of the text reversed, ) opening, ( closing, only a higher level popping: ";
    case Phase::rebuild:
      return "rebuild, left to right: ";
    case Phase::mirroredRebuild:
      return "rebuild, right to left: ";
    default:
      return phaseName(phase);
  }
}

std::string_view charText(std::string_view c) {
  if (c == " ") {
    return "blank";
  }
  if (c == "\t") {
    return "tab";
  }
  return c;
}

std::int64_t tableColumn(const Step& step, std::size_t textLength) {
  const auto length = static_cast<std::int64_t>(textLength);
  if (isMirrored(step.phase) == 0) {
    return step.phaseColumn;
  }
  return step.phaseColumn > length ? 0 : length + 1 - step.phaseColumn;
}

void StepTables::begin(const Begin& begin, std::string_view place) {
  gathered.program = begin.program;
  gathered.place.assign(place);
  gathered.expression.assign(begin.expression);
  gathered.edition.assign(begin.edition);
  gathered.mode = begin.mode;
  printable_ = begin.length == begin.expression.size() &&
                       std::all_of(begin.expression.begin(), begin.expression.end(),
                                   [](char c) { return c >= ' ' && c <= '~'; })
                   ? 1
                   : 0;
  gathered.phases.clear();
  gathered.faultText = gathered.expression;
  gathered.faultColumn = 0;
  gathered.failed = 0;
  gathered.message.clear();
  gathered.answer.clear();
  clearTree(gathered.tree);
  gathered.root = noNode;
}

void StepTables::phase(const PhaseStart& start) {
  finishPhase();
  PhaseTable& table = gathered.phases.add();
  table.phase = start.phase;
  table.text.assign(start.text);
  if (start.phase == Phase::mirroredRebuild) {
    // Its table reads the text from the right, as its heading shows it.
    std::reverse(table.text.begin(), table.text.end());
  }
  table.table.clear(columnsOf(start.phase), printable_);
  if (rows_ != nullptr) {
    rows_->clear(columnsOf(start.phase), printable_);
  }
  table.closing.assign(start.phase == Phase::mirroredScan ? "reversed: " : "");
  table.failed = 0;
  gathered.faultText.assign(start.text);
  if (isMirrored(start.phase) == 1) {
    std::reverse(gathered.faultText.begin(), gathered.faultText.end());
  }
  stacks_.forget(" ", printable_);
  // reckoner's output is of tokens, transcriber's of characters.
  outputs_.forget(start.phase == Phase::conversion ? " " : "", printable_);
  blankParts_ = 0;
  if (blanks_ != 0) [[unlikely]] {  // only a worksheet leaves cells for the learner
    const int reading = gathered.program == Program::reckoner ? start.phase == Phase::evaluation
                                                              : gathered.phases.size() > 1;
    blankParts_ = blankPartsOf(blanks_, start.phase, reading);
    if (blank(Part::token)) {
      // A line as long as the text it hides: the columns still count in it.
      table.text.assign(table.text.size(), '_');
    }
  }
}

void StepTables::step(const Step& step) {
  if (gathered.phases.empty()) {
    return;
  }
  PhaseTable& table = gathered.phases.back();
  if (rows_ != nullptr) {
    addRow(step, table, *rows_);
  } else {
    addRow(step, table, table.table);
  }
}

template <class Cells>
void StepTables::addRow(const Step& step, const PhaseTable& table, Cells& cells) {
  if (step.phase == Phase::check || step.faulted == 1) {
    addDrawnRow(step, table, cells);
    return;
  }
  switch (step.phase) {
    case Phase::evaluation:
      addEvaluationRow(step, cells);
      break;
    case Phase::rebuild:
    case Phase::mirroredRebuild:
      addRebuildRow(step, table, cells);
      break;
    default:
      addScanRow(step, table, cells);
      break;
  }
}

template <class Cells>
void StepTables::addScanRow(const Step& step, const PhaseTable& table, Cells& cells) {
  addStepCells(cells, cells.rowCount() + 1, tableColumn(step, table.text.size()),
               step.end == 1                     ? "end"
               : step.phase == Phase::conversion ? shown(Part::token, step.token)
                                                 : shown(Part::token, charText(step.token)));
  if (leftBlank(cells, Part::done) == 0) {
    addDoneCell(cells, step);
  }
  addTextCell(cells, shown(Part::why, step.why), 0);
  if (leftBlank(cells, Part::stack) == 0) {
    stacks_.addCell(cells, step.stack, removedBy(step));
  }
  if (leftBlank(cells, Part::output) == 0) {
    outputs_.addCell(cells, step.output, 0);  // it only grows
  }
}

template <class Cells>
void StepTables::addDrawnRow(const Step& step, const PhaseTable& table, Cells& cells) {
  for (const Column& column : cells.columns()) {
    addDrawnCell(step, partOf(column.heading), table, cells);
  }
}

template <class Cells>
void StepTables::addDrawnCell(const Step& step, CellPart part, const PhaseTable& table,
                              Cells& cells) {
  switch (part) {
    case Part::number:
      return addNumberCell(cells, static_cast<std::int64_t>(cells.rowCount()) + 1);
    case Part::column:
      return addNumberCell(cells, tableColumn(step, table.text.size()));
    case Part::token:
      return addTextCell(cells,
                         step.end == 1                              ? "end"sv
                         : gathered.program == Program::transcriber ? charText(step.token)
                                                                    : step.token,
                         1);
    case Part::done:
      return addFaultDoneCell(cells, step);
    case Part::why:
      return addTextCell(cells, step.why, step.faulted);
    case Part::stack:
      return stacks_.addCell(cells, step.stack, anyChange);
    case Part::output:
      if (step.phase == Phase::conversion) {
        return outputs_.addCell(cells, step.output, anyChange);
      }
      return addFaultOutputCell(cells, step.output);
    case Part::expected:
      return addTextCell(cells, expectName(step.expected), 0);
    case Part::depth:
      return addNumberCell(cells, step.depth);
    case Part::none:
      break;
  }
  addTextCell(cells, {}, 0);
}

void StepTables::finishPhase() {
  if (gathered.phases.empty()) {
    return;
  }
  PhaseTable& table = gathered.phases.back();
  if (rows_ != nullptr) {
    finishPhase(table, *rows_);
  } else {
    finishPhase(table, table.table);
  }
}

template <class Cells>
void StepTables::finishPhase(PhaseTable& table, const Cells& cells) {
  std::size_t rows = cells.rowCount();
  int scan = table.phase == Phase::conversion || table.phase == Phase::mirroredScan ? 1 : 0;
  if (scan == 0 || rows == 0 || table.failed == 1) {
    return;
  }
  if (blanks_ != 0) {  // the output whole is the learner's to write
    table.closing.assign(table.phase == Phase::conversion ? "postfix form: " : "reversed: ");
    table.closing += writingLine;
    return;
  }
  // The last row's output is the whole output, as the closing line gives it
  // (a row where a fault is found fails its table: it has none).
  std::string_view output = outputs_.text();
  if (table.phase == Phase::conversion) {
    table.closing.assign("postfix form: ");
    table.closing += output;
  } else {
    table.closing.assign("reversed: ");
    table.closing.append(output.rbegin(), output.rend());
  }
}

template <class Cells>
void StepTables::addEvaluationRow(const Step& step, Cells& cells) {
  addStepCells(cells, cells.rowCount() + 1, step.end == 1 ? "end" : shown(Part::token, step.token));
  if (leftBlank(cells, Part::done) == 0) {
    addDoneCell(cells, step);
  }
  if (leftBlank(cells, Part::stack) == 0) {
    stacks_.addCell(cells, step.stack, removedBy(step));
  }
}

template <class Cells>
void StepTables::addRebuildRow(const Step& step, const PhaseTable& table, Cells& cells) {
  addStepCells(cells, cells.rowCount() + 1, tableColumn(step, table.text.size()),
               step.end == 1 ? "end" : shown(Part::token, charText(step.token)));
  if (leftBlank(cells, Part::done) == 0) {
    addDoneCell(cells, step);
  }
  if (leftBlank(cells, Part::why) == 0) {
    addRebuildWhyCell(cells, step);
  }
  if (leftBlank(cells, Part::stack) == 0) {
    stacks_.addCell(cells, step.stack, removedBy(step));
  }
}

void StepTables::fault(const Fault& fault) {
  gathered.faultColumn = fault.phaseColumn;
  // What a failed phase made so far is no answer: no line after its table
  // may look like one.
  if (!gathered.phases.empty()) {
    PhaseTable& table = gathered.phases.back();
    table.failed = 1;
    table.closing.clear();
    if (table.phase == Phase::mirroredScan) {
      // The converter then scans the text again the right way round, and
      // the fault that scan finds, the first in reading order, is the one
      // reported: the next table.
      table.closing.assign("the reversed scan stops: a scan left to right finds the first fault");
    }
  }
  if (!gathered.phases.empty() && isMirrored(gathered.phases.back().phase) == 1) {
    auto length = static_cast<std::int32_t>(gathered.faultText.size());
    gathered.faultColumn = fault.phaseColumn > length ? length + 1 : length + 1 - fault.phaseColumn;
  }
}

void StepTables::end(const End& end) {
  finishPhase();
  gathered.failed = end.failed;
  if (end.program == Program::reckoner) {
    gathered.faultText = gathered.expression;
    gathered.faultColumn = end.faultColumn;
  }
  gathered.message.assign(end.message);
  if (end.failed == 0) {
    gathered.answer =
        end.program == Program::reckoner ? std::to_string(end.value) : std::string(end.result);
  }
  if (blanks_ != 0) {  // a worksheet's: the learner's to find, the tree too
    gathered.answer.assign(writingLine);
  }
  // The tables' pictures draw the tree of an answer only; DOT and the
  // records also draw that of a failed evaluation.
  if (end.tree != nullptr && end.tree->failed == noNode && blanks_ == 0) {
    gathered.tree = *end.tree;
    gathered.root = end.root;
  }
}

}  // namespace trace
