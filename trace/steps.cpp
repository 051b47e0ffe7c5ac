#include "trace/steps.h"

#include <algorithm>
#include <cassert>

#include "trace/handout.h"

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

// Where a table of a scan has its output.
constexpr std::size_t outputColumn = 6;
static_assert(conversionColumns[outputColumn].heading == "output" &&
              scanColumns[outputColumn].heading == "output");

template <class Cells>
std::size_t cellLength(const Cells& table, std::size_t row, std::size_t column) {
  const Cell& cell = table.cell(row, column);
  return cell.to - cell.from;
}

// 1 when the `size` bytes at `shown` are `item` as a cell shows it.
[[maybe_unused]] bool showsAs(const char* shown, std::size_t size, std::string_view item) {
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

// 1 when the bytes [at, at + size) and `text` are the same.
bool sameBytes(const char* at, std::string_view text) {
  for (char c : text) {
    if (*at++ != c) {
      return false;
    }
  }
  return true;
}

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

template <class Cells>
void ListMemory::addCell(Cells& table, std::span<const std::string_view> items,
                         std::size_t removed) {
  std::size_t most = items.size();
  for (std::string_view item : items) {
    most += item.size();
  }
  char* const first = table.room(most);
  if (items_.size() < items.size()) {
    items_.resize(items.size());
  }
  itemCount_ = items.size();
  // The items below those the step took away are the row before's: copied
  // as one run of its cell, their places moved with it, and not compared.
  const std::size_t same = std::min(items.size(), beforeCount_ - std::min(removed, beforeCount_));
  char* at = first;
  if (same > 0) {
    const std::size_t from = before_[0].first;
    at = put(first, {table.at(from), before_[same - 1].second - from});
    const std::size_t shift = table.offsetOf(first) - from;
    for (std::size_t i = 0; i < same; ++i) {
      items_[i] = {before_[i].first + shift, before_[i].second + shift};
      assert(showsAs(table.at(items_[i].first), items_[i].second - items_[i].first, items[i]));
    }
  }
  std::size_t markFrom = 0;
  int differs = 0;
  for (std::size_t i = same; i < items.size(); ++i) {
    if (i > 0) {
      *at++ = ' ';
    }
    char* start = at;
    at = put(at, items[i]);
    table.show(start, at);
    std::size_t from = table.offsetOf(start);
    items_[i] = {from, from + items[i].size()};
    // The row before's items are in the table as shown, just before.
    if (differs == 0 &&
        (i >= beforeCount_ || before_[i].second - before_[i].first != items[i].size() ||
         !sameBytes(table.at(before_[i].first), std::string_view(start, items[i].size())))) {
      differs = 1;
      markFrom = static_cast<std::size_t>(start - first);
    }
  }
  table.close(at, markFrom, differs == 1 ? static_cast<std::size_t>(at - first) : 0);
  items_.swap(before_);
  std::swap(itemCount_, beforeCount_);
}

void ListMemory::forget() {
  beforeCount_ = 0;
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
  for (PhaseTable& table : gathered.phases) {
    spare_.push_back(std::move(table));
  }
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
  if (spare_.empty()) {
    spare_.emplace_back();
  }
  gathered.phases.push_back(std::move(spare_.back()));
  spare_.pop_back();
  PhaseTable& table = gathered.phases.back();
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
  stacks_.forget();
  outputs_.forget();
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
  int reckoner = step.phase == Phase::conversion ? 1 : 0;
  addStepCells(cells, cells.rowCount() + 1, tableColumn(step, table.text.size()),
               step.end == 1   ? "end"
               : reckoner == 1 ? step.token
                               : charText(step.token));
  addDoneCell(cells, step);
  addTextCell(cells, step.why, 0);
  stacks_.addCell(cells, step.stack, removedBy(step));
  if (reckoner == 1) {
    outputs_.addCell(cells, step.output, 0);  // it only grows
    return;
  }
  // The output grows at its end: what it gained is what is new.
  std::size_t rows = cells.rowCount();
  std::size_t before = rows == 0 ? 0 : cellLength(cells, rows - 1, outputColumn);
  std::size_t most = 0;
  for (std::string_view item : step.output) {
    most += item.size();
  }
  char* const first = cells.room(most);
  char* at = first;
  for (std::string_view item : step.output) {
    at = put(at, item);
  }
  auto length = static_cast<std::size_t>(at - first);
  cells.close(at, std::min(before, length), length);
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
  // The last row's output is the whole output, as the closing line gives it.
  std::string_view output = cells.textOf(cells.cell(rows - 1, outputColumn));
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
  addNumberCell(cells, static_cast<std::int64_t>(cells.rowCount()) + 1);
  addTextCell(cells, step.end == 1 ? "end" : step.token, 1);
  addDoneCell(cells, step);
  stacks_.addCell(cells, step.stack, removedBy(step));
}

template <class Cells>
void StepTables::addRebuildRow(const Step& step, const PhaseTable& table, Cells& cells) {
  addStepCells(cells, cells.rowCount() + 1, tableColumn(step, table.text.size()),
               step.end == 1 ? "end" : charText(step.token));
  addDoneCell(cells, step);
  addRebuildWhyCell(cells, step);
  stacks_.addCell(cells, step.stack, removedBy(step));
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
  // The tables' pictures draw the tree of an answer only; DOT and the
  // records also draw that of a failed evaluation.
  if (end.tree != nullptr && end.tree->failed == noNode) {
    gathered.tree = *end.tree;
    gathered.root = end.root;
  }
}

}  // namespace trace
