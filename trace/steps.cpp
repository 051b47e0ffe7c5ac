#include "trace/steps.h"

#include <algorithm>

namespace trace {

using namespace std::string_view_literals;
namespace {

constexpr std::array<Column, 7> conversionColumns = stepColumns("token");
constexpr std::array<Column, 7> scanColumns = stepColumns("char");

constexpr Column evaluationColumns[] = {
    {"step", 1, 0, Mark::bold},
    {"token", 0, 0, Mark::reverse},
    {"operation", 0, 0, Mark::bold},
    {"stack", 0, 1, Mark::bold},
};

constexpr Column rebuildColumns[] = {
    {"step", 1, 0, Mark::bold}, {"column", 1, 0, Mark::bold},    {"char", 0, 0, Mark::reverse},
    {"done", 0, 0, Mark::bold}, {"fragments", 0, 1, Mark::bold},
};

std::span<const Column> columnsOf(Phase phase) {
  switch (phase) {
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

// A fragment as the mirrored rebuild holds it: reversed.
void appendStageForm(std::string& out, std::string_view fragment, Phase phase) {
  if (phase == Phase::mirroredRebuild) {
    out.append(fragment.rbegin(), fragment.rend());
    return;
  }
  out += fragment;
}

void appendPops(std::string& out, const Step& step) {
  out += "pop"sv;
  for (const Pop& pop : step.pops) {
    out += ' ';
    out += pop.item;
  }
}

void appendScanDone(std::string& out, const Step& step) {
  switch (step.rule) {
    case Rule::operand:
      out += "output"sv;
      return;
    case Rule::skipped:
      out += "skip"sv;
      return;
    case Rule::dropped:
      out += "drop"sv;
      return;
    case Rule::closingBracket:
      // The opening bracket only goes away: it is never written.
      if (!step.pops.empty()) {
        appendPops(out, step);
        out += ", "sv;
      }
      out += "discard "sv;
      out += step.dropped;
      return;
    case Rule::end:
      if (!step.pops.empty()) {
        appendPops(out, step);
      }
      return;
    default:
      break;
  }
  if (!step.pops.empty()) {
    appendPops(out, step);
    out += ", "sv;
  }
  out += "push "sv;
  out += step.pushed;
}

void appendEvaluationDone(std::string& out, const Step& step) {
  if (step.rule == Rule::operand) {
    out += "push "sv;
    out += step.token;
    return;
  }
  if (step.rule != Rule::apply) {
    out += "one value left: the walk ends"sv;
    return;
  }
  appendNumber(out, step.left);
  out += ' ';
  out += step.token;
  out += ' ';
  appendNumber(out, step.right);
  out += " = "sv;
  appendNumber(out, step.result);
  switch (step.note) {
    case Note::wrapped:
      out += " (wrapped around)"sv;
      break;
    case Note::truncated:
      out += " (truncated toward zero)"sv;
      break;
    case Note::keepsLeft:
      out += " (keeps the left value)"sv;
      break;
    case Note::none:
      break;
  }
}

void appendRebuildDone(std::string& out, const Step& step) {
  switch (step.rule) {
    case Rule::operand:
      out += "push "sv;
      out += step.token;
      return;
    case Rule::combine:
      out += "pop 2, push "sv;
      appendStageForm(out, step.pushed, step.phase);
      return;
    case Rule::skipped:
      out += "skip"sv;
      return;
    default:
      break;
  }
  out += step.why;  // the end: what is left, said once, as the records say it
}

// Where a table of a scan has its output.
constexpr std::size_t outputColumn = 6;
static_assert(conversionColumns[outputColumn].heading == "output" &&
              scanColumns[outputColumn].heading == "output");

std::size_t cellLength(const Table& table, std::size_t row, std::size_t column) {
  const Cell& cell = table.cell(row, column);
  return cell.to - cell.from;
}

}  // namespace

void ListMemory::addCell(Table& table, std::span<const std::string_view> items, Phase phase) {
  std::string& text = table.open();
  std::size_t cellStart = text.size();
  std::size_t markFrom = 0;
  int differs = 0;
  items_.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      text += ' ';
    }
    std::size_t start = text.size();
    if (phase == Phase::mirroredRebuild) {
      text.append(items[i].rbegin(), items[i].rend());
    } else {
      text += items[i];
    }
    table.show(start);
    items_.push_back({start, text.size()});
    // The row before's items are in the table as shown, just before.
    if (differs == 0 &&
        (i >= before_.size() || std::string_view(text).substr(start) !=
                                    std::string_view(text).substr(
                                        before_[i].first, before_[i].second - before_[i].first))) {
      differs = 1;
      markFrom = start - cellStart;
    }
  }
  table.close(markFrom, differs == 1 ? table.openLength() : 0);
  items_.swap(before_);
}

void ListMemory::forget() {
  before_.clear();
}

void appendDone(std::string& out, const Step& step) {
  switch (step.phase) {
    case Phase::evaluation:
      appendEvaluationDone(out, step);
      return;
    case Phase::rebuild:
    case Phase::mirroredRebuild:
      appendRebuildDone(out, step);
      return;
    default:
      appendScanDone(out, step);
      return;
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
  if (start.phase == Phase::check) {
    return;
  }
  finishPhase();
  if (spare_.empty()) {
    spare_.emplace_back();
  }
  gathered.phases.push_back(std::move(spare_.back()));
  spare_.pop_back();
  PhaseTable& table = gathered.phases.back();
  table.phase = start.phase;
  table.text.assign(start.text);
  table.table.clear(columnsOf(start.phase), printable_);
  table.closing.assign(isMirrored(start.phase) == 1 ? "reversed: " : "");
  table.failed = 0;
  gathered.faultText.assign(start.text);
  if (isMirrored(start.phase) == 1) {
    std::reverse(gathered.faultText.begin(), gathered.faultText.end());
  }
  stacks_.forget();
  outputs_.forget();
}

void StepTables::step(const Step& step) {
  if (step.phase == Phase::check || gathered.phases.empty() || step.faulted == 1) {
    return;
  }
  PhaseTable& table = gathered.phases.back();
  switch (step.phase) {
    case Phase::evaluation:
      addEvaluationRow(step, table);
      break;
    case Phase::rebuild:
    case Phase::mirroredRebuild:
      addRebuildRow(step, table);
      break;
    default:
      addScanRow(step, table);
      break;
  }
}

void StepTables::addScanRow(const Step& step, PhaseTable& table) {
  int reckoner = step.phase == Phase::conversion ? 1 : 0;
  addStepCells(table.table, table.table.rowCount() + 1, tableColumn(step, table.text.size()),
               step.end == 1   ? "end"
               : reckoner == 1 ? step.token
                               : charText(step.token));
  appendDone(table.table.open(), step);
  table.table.close(0, 0);
  addTextCell(table.table, step.why, 0);
  stacks_.addCell(table.table, step.stack, step.phase);
  if (reckoner == 1) {
    outputs_.addCell(table.table, step.output, step.phase);
    return;
  }
  // The output grows at its end: what it gained is what is new.
  std::size_t rows = table.table.rowCount();
  std::size_t before = rows == 0 ? 0 : cellLength(table.table, rows - 1, outputColumn);
  std::string& text = table.table.open();
  for (std::string_view item : step.output) {
    text += item;
  }
  std::size_t length = table.table.openLength();
  table.table.close(std::min(before, length), length);
}

void StepTables::finishPhase() {
  if (gathered.phases.empty()) {
    return;
  }
  PhaseTable& table = gathered.phases.back();
  std::size_t rows = table.table.rowCount();
  int scan = table.phase == Phase::conversion || table.phase == Phase::mirroredScan ? 1 : 0;
  if (scan == 0 || rows == 0 || table.failed == 1) {
    return;
  }
  // The last row's output is the whole output, as the closing line gives it.
  std::string_view output = table.table.textOf(table.table.cell(rows - 1, outputColumn));
  if (table.phase == Phase::conversion) {
    table.closing.assign("postfix form: ");
    table.closing += output;
  } else {
    table.closing.assign("reversed: ");
    table.closing.append(output.rbegin(), output.rend());
  }
}

void StepTables::addEvaluationRow(const Step& step, PhaseTable& table) {
  addNumberCell(table.table, static_cast<std::int64_t>(table.table.rowCount()) + 1);
  addTextCell(table.table, step.end == 1 ? "end" : step.token, 1);
  appendDone(table.table.open(), step);
  table.table.close(0, 0);
  stacks_.addCell(table.table, step.stack, step.phase);
}

void StepTables::addRebuildRow(const Step& step, PhaseTable& table) {
  addStepCells(table.table, table.table.rowCount() + 1, tableColumn(step, table.text.size()),
               step.end == 1 ? "end" : charText(step.token));
  appendDone(table.table.open(), step);
  table.table.close(0, 0);
  stacks_.addCell(table.table, step.stack, step.phase);
  if (!step.stack.empty() && step.phase == Phase::mirroredRebuild) {
    // The fragment on top as it reads in the result: as the record has it.
    table.closing = "reversed: ";
    appendShown(table.closing, step.stack.back());
  }
}

void StepTables::fault(const Fault& fault) {
  gathered.faultColumn = fault.phaseColumn;
  // What a failed phase made so far is no answer: no line after its table
  // may look like one.
  if (!gathered.phases.empty()) {
    gathered.phases.back().failed = 1;
    gathered.phases.back().closing.clear();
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
