#include "trace/steps.h"

#include <algorithm>

namespace trace {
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
std::string stageForm(std::string_view fragment, Phase phase) {
  std::string text(fragment);
  if (phase == Phase::mirroredRebuild) {
    std::reverse(text.begin(), text.end());
  }
  return text;
}

std::string popsOf(const Step& step) {
  std::string popped;
  for (const Pop& pop : step.pops) {
    popped += pop.item;
  }
  return popsText(popped);
}

std::string scanDone(const Step& step) {
  switch (step.rule) {
    case Rule::operand:
      return "output";
    case Rule::skipped:
      return "skip";
    case Rule::dropped:
      return "drop";
    case Rule::closingBracket:
      return popsOf(step) + " to " + std::string(step.dropped);
    case Rule::end:
      return step.pops.empty() ? "" : popsOf(step);
    default:
      break;
  }
  std::string done = step.pops.empty() ? "" : popsOf(step) + ", ";
  return done + "push " + std::string(step.pushed);
}

std::string evaluationDone(const Step& step) {
  if (step.rule == Rule::operand) {
    return "push " + std::string(step.token);
  }
  if (step.rule != Rule::apply) {
    return "one value left: the walk ends";
  }
  std::string done = std::to_string(step.left) + " " + std::string(step.token) + " " +
                     std::to_string(step.right) + " = " + std::to_string(step.result);
  switch (step.note) {
    case Note::wrapped:
      return done + " (wrapped around)";
    case Note::truncated:
      return done + " (truncated toward zero)";
    case Note::keepsLeft:
      return done + " (keeps the left value)";
    case Note::none:
      break;
  }
  return done;
}

std::string rebuildDone(const Step& step) {
  switch (step.rule) {
    case Rule::operand:
      return "push " + std::string(step.token);
    case Rule::combine:
      return "pop 2, push " + stageForm(step.pushed, step.phase);
    case Rule::skipped:
      return "skip";
    default:
      break;
  }
  return "the fragment left is the infix";
}

}  // namespace

Cell ListMemory::cell(std::span<const std::string_view> items, Phase phase) {
  Cell cell;
  std::size_t size = items.size();
  for (std::string_view item : items) {
    size += item.size();
  }
  cell.text.reserve(size);
  raw_.clear();
  ends_.clear();
  int differs = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    cell.text += i > 0 ? " " : "";
    std::size_t start = cell.text.size();
    appendShown(cell.text, items[i]);
    if (phase == Phase::mirroredRebuild) {
      std::reverse(cell.text.begin() + static_cast<std::ptrdiff_t>(start), cell.text.end());
    }
    std::string_view before = i < beforeEnds_.size()
                                  ? std::string_view(beforeRaw_)
                                        .substr(i == 0 ? 0 : beforeEnds_[i - 1],
                                                beforeEnds_[i] - (i == 0 ? 0 : beforeEnds_[i - 1]))
                                  : std::string_view();
    if (differs == 0 && (i >= beforeEnds_.size() || before != items[i])) {
      differs = 1;
      cell.markFrom = start;
    }
    raw_ += items[i];
    ends_.push_back(raw_.size());
  }
  cell.markTo = differs == 1 ? cell.text.size() : 0;
  raw_.swap(beforeRaw_);
  ends_.swap(beforeEnds_);
  return cell;
}

void ListMemory::forget() {
  beforeRaw_.clear();
  beforeEnds_.clear();
}

std::string doneText(const Step& step) {
  switch (step.phase) {
    case Phase::evaluation:
      return evaluationDone(step);
    case Phase::rebuild:
    case Phase::mirroredRebuild:
      return rebuildDone(step);
    default:
      return scanDone(step);
  }
}

std::string charText(std::string_view c) {
  if (c == " ") {
    return "blank";
  }
  if (c == "\t") {
    return "tab";
  }
  return std::string(c);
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
  PhaseTable table{start.phase, std::string(start.text), {columnsOf(start.phase), {}}, {}};
  if (isMirrored(start.phase) == 1) {
    table.closing = "reversed: ";
  }
  gathered.phases.push_back(std::move(table));
  gathered.faultText.assign(start.text);
  if (isMirrored(start.phase) == 1) {
    std::reverse(gathered.faultText.begin(), gathered.faultText.end());
  }
  stacks_.forget();
  outputs_.forget();
  lastOutput_.clear();
}

void StepTables::step(const Step& step) {
  if (step.phase == Phase::check || step.rule == Rule::dropped || gathered.phases.empty() ||
      step.faulted == 1) {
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
  Row row = stepRow(table.table.rows.size() + 1, tableColumn(step, table.text.size()),
                    step.end == 1   ? "end"
                    : reckoner == 1 ? std::string(step.token)
                                    : charText(step.token));
  row.push_back(textCell(doneText(step), 0));
  row.push_back(textCell(step.why, 0));
  row.push_back(stacks_.cell(step.stack, step.phase));
  std::string joined;
  for (std::string_view item : step.output) {
    joined += reckoner == 1 && !joined.empty() ? " " : "";
    joined += item;
  }
  if (reckoner == 1) {
    row.push_back(outputs_.cell(step.output, step.phase));
  } else {
    // The output grows at its end: what it gained is what is new.
    Cell cell = textCell(joined, 0);
    cell.markFrom = std::min(lastOutput_.size(), joined.size());
    cell.markTo = joined.size();
    row.push_back(std::move(cell));
  }
  lastOutput_ = joined;
  table.table.rows.push_back(std::move(row));
  if (reckoner == 1) {
    table.closing = "postfix form: ";
    appendShown(table.closing, joined);
  } else if (step.phase == Phase::mirroredScan) {
    std::string turned(joined.rbegin(), joined.rend());
    table.closing = "reversed: ";
    appendShown(table.closing, turned);
  }
}

void StepTables::addEvaluationRow(const Step& step, PhaseTable& table) {
  table.table.rows.push_back({
      textCell(std::to_string(table.table.rows.size() + 1), 0),
      textCell(step.end == 1 ? "end" : step.token, 1),
      textCell(doneText(step), 0),
      stacks_.cell(step.stack, step.phase),
  });
}

void StepTables::addRebuildRow(const Step& step, PhaseTable& table) {
  Row row = stepRow(table.table.rows.size() + 1, tableColumn(step, table.text.size()),
                    step.end == 1 ? "end" : charText(step.token));
  row.push_back(textCell(doneText(step), 0));
  row.push_back(stacks_.cell(step.stack, step.phase));
  table.table.rows.push_back(std::move(row));
  if (!step.stack.empty() && step.phase == Phase::mirroredRebuild) {
    // The fragment on top as it reads in the result: as the record has it.
    table.closing = "reversed: ";
    appendShown(table.closing, step.stack.back());
  }
}

void StepTables::fault(const Fault& fault) {
  gathered.faultColumn = fault.phaseColumn;
  if (!gathered.phases.empty() && isMirrored(gathered.phases.back().phase) == 1) {
    auto length = static_cast<std::int32_t>(gathered.faultText.size());
    gathered.faultColumn = fault.phaseColumn > length ? length + 1 : length + 1 - fault.phaseColumn;
  }
}

void StepTables::end(const End& end) {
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
  if (end.tree != nullptr) {
    gathered.tree = *end.tree;
    gathered.root = end.root;
  }
}

}  // namespace trace
