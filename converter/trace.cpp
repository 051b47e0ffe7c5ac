#include "converter/trace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "converter/converter_state.h"
#include "converter/flow.h"
#include "converter/observer.h"
#include "converter/operators.h"
#include "trace/json.h"
#include "trace/trace.h"
#include "trace/tree.h"

namespace converter {

trace::Trace traceSettings;

namespace {

using trace::Mark;

constexpr std::array<trace::Column, 7> scanColumns = trace::stepColumns("char");

constexpr trace::Column rebuildColumns[] = {
    {"step", 1, 0, Mark::bold}, {"column", 1, 0, Mark::bold},    {"char", 0, 0, Mark::reverse},
    {"done", 0, 0, Mark::bold}, {"fragments", 0, 1, Mark::bold},
};

int isMirrored(Phase phase) {
  return phase == Phase::mirroredScan || phase == Phase::mirroredRebuild ? 1 : 0;
}

int isScan(Phase phase) {
  return phase == Phase::scan || phase == Phase::mirroredScan ? 1 : 0;
}

// The brackets as the phase reads them: the mirrored scan opens with ")".
char openingOf(Phase phase) {
  return isMirrored(phase) == 1 ? ')' : '(';
}

char closingOf(Phase phase) {
  return isMirrored(phase) == 1 ? '(' : ')';
}

// A character as a cell shows it: blanks and tabs by name.
std::string charText(char c) {
  if (c == ' ') {
    return "blank";
  }
  if (c == '\t') {
    return "tab";
  }
  return std::string(1, c);
}

// What the scan did with the character: the actions in the order done.
void describe(const ScanStep& step, Phase phase, std::vector<std::string>& actions) {
  actions.clear();
  std::string pops = trace::popsText(step.popped);
  switch (step.action) {
    case ScanAction::output:
      actions.emplace_back("output");
      break;
    case ScanAction::push:
      if (!step.popped.empty()) {
        actions.push_back(pops);
      }
      actions.push_back("push " + std::string(1, step.character));
      break;
    case ScanAction::closeBracket:
      actions.push_back(pops + " to " + std::string(1, openingOf(phase)));
      break;
    case ScanAction::skip:
      actions.emplace_back("skip");
      break;
    case ScanAction::end:
      if (!step.popped.empty()) {
        actions.push_back(pops);
      }
      break;
  }
}

// Why the scan stacked the character where it did, after what it popped.
void explainPush(const ScanStep& step, Phase phase, std::string& why) {
  char c = step.character;
  if (!step.popped.empty()) {
    why = std::string(1, c) + " does not outrank " + std::string(1, step.popped[0]);
    why += step.poppedEqual == 1 ? ": equal, left to right" : "";
  }
  std::string gap = why.empty() ? "" : "; ";
  switch (step.reason) {
    case ScanReason::onEmptyStack:
      why += step.popped.empty() ? "the stack is empty" : "";
      break;
    case ScanReason::ranksAbove:
      why += gap + std::string(1, c) + " ranks above " + std::string(1, step.stoppedAt);
      break;
    case ScanReason::equalStays:
      why += gap + std::string(1, c) + " does not pop " + std::string(1, step.stoppedAt) +
             ": equal, only a higher level pops here";
      break;
    case ScanReason::onOpenBracket:
      why += gap + std::string(1, openingOf(phase)) + " stays until " +
             std::string(1, closingOf(phase));
      break;
    case ScanReason::waitsForClose:
      why +=
          gap + std::string(1, openingOf(phase)) + " waits for " + std::string(1, closingOf(phase));
      break;
    default:
      break;
  }
}

// Why the scan did what it did with the character, in words.
void explain(const ScanStep& step, Phase phase, std::string& why) {
  why.clear();
  switch (step.reason) {
    case ScanReason::operand:
      why = "operands go to the output";
      return;
    case ScanReason::closesBracket:
      why = std::string(1, closingOf(phase)) + " closes its " + std::string(1, openingOf(phase));
      return;
    case ScanReason::blank:
      why = "blanks are skipped";
      return;
    case ScanReason::endOfExpression:
      why = "end of expression";
      return;
    default:
      explainPush(step, phase, why);
      return;
  }
}

// What the rebuild did with the character.
std::string rebuildText(const RebuildStep& step) {
  switch (step.action) {
    case RebuildAction::operand:
      return "push " + std::string(1, step.character);
    case RebuildAction::combine:
      return "pop 2, push " + std::string(step.fragments.empty() ? "" : step.fragments.back());
    case RebuildAction::skip:
      return "skip";
    case RebuildAction::end:
      break;
  }
  return "the fragment left is the infix";
}

// The heading of a phase's table, and what it reads.
std::string phaseHeading(const PhaseStart& start) {
  std::string heading;
  switch (start.phase) {
    case Phase::scan:
      heading = "scan, left to right: ";
      break;
    case Phase::mirroredScan:
      heading = "scan of the text reversed, ) opening, ( closing, only a higher level popping: ";
      break;
    case Phase::rebuild:
      heading = "rebuild, left to right: ";
      break;
    case Phase::mirroredRebuild:
      heading = "rebuild of the text reversed, each fragment reversed: ";
      break;
    case Phase::reading:
      break;
  }
  trace::appendShown(heading, start.text);
  return heading + "\n";
}

// Everything the trace gathers of one line, from its observer's records.
class Tracer final : public Observer {
 public:
  void begin(const PhaseStart& start) override;
  void scan(const ScanStep& step) override;
  void rebuild(const RebuildStep& step) override;
  void fault(const FaultStep& step) override;

  // Starts a line from `place`.
  void start(const cli::Place& place, std::string_view expression);
  // Ends the table of the phase that runs, if any.
  void endPhase();

  std::string source;
  std::string expression;
  trace::JsonLines records;  // the JSON records, with --json
  std::string steps;         // the tables of the phases ended, with --steps
  trace::Tree tree;
  std::vector<int> operands;  // the subtrees the tree is growing from
  int treeDone = 0;           // 1 once a rebuild has grown the tree
  int faulted = 0;
  FaultStep faultStep{};
  std::string faultText;  // the text the fault was found in
  int linesShown = 0;

 private:
  void addScanRow(const ScanStep& step);
  void writeScanRecord(const ScanStep& step);
  void growFromScan(const ScanStep& step);
  void growFromRebuild(const RebuildStep& step);
  void combine(std::string_view token);

  Phase phase_ = Phase::reading;
  std::string lastOutput_;  // of the phase, as the stage holds it
  trace::Table table_{scanColumns, {}};
  std::vector<std::string> actions_;
  std::vector<std::string_view> actionViews_;  // of actions_
  std::string why_;
  std::vector<std::string> stack_;
  std::vector<std::string> stackBefore_;
  std::vector<std::string> outputBefore_;
  std::vector<std::string> output_;
  std::int32_t lastOperandColumn_ = -2;
};

void Tracer::start(const cli::Place& place, std::string_view text) {
  source = cli::sourceText(place);
  expression.assign(text);
  trace::clearJson(records);
  steps.clear();
  trace::clearTree(tree);
  operands.clear();
  treeDone = 0;
  faulted = 0;
  faultText.assign(text);
  phase_ = Phase::reading;
  table_.rows.clear();
  if (traceSettings.show.json == 1 && traceSettings.show.steps == 1) {
    trace::writeBeginRecord(records, expression, source);
  }
}

void Tracer::begin(const PhaseStart& phaseStart) {
  endPhase();
  if (!operands.empty()) {
    treeDone = 1;  // the rebuild's tree: the scan after it makes the same
  }
  phase_ = phaseStart.phase;
  faultText.assign(phaseStart.original);
  lastOutput_.clear();
  lastOperandColumn_ = -2;
  stackBefore_.clear();
  outputBefore_.clear();
  table_.columns = isScan(phase_) == 1 ? std::span<const trace::Column>(scanColumns)
                                       : std::span<const trace::Column>(rebuildColumns);
  if (traceSettings.show.steps == 1 && traceSettings.show.json == 0) {
    steps += phaseHeading(phaseStart);
  }
  if (traceSettings.show.steps == 1 && traceSettings.show.json == 1) {
    // A reader must know where a phase starts: modes 5 and 6 run two, and a
    // mirrored scan that finds a fault is followed by a scan left to right.
    trace::jsonRaw(records, "{\"type\":\"phase\",\"phase\":");
    trace::jsonPlain(records, phaseName(phase_));
    trace::jsonRaw(records, ",\"text\":");
    trace::jsonText(records, phaseStart.text);
    trace::closeRecord(records);
  }
}

void Tracer::endPhase() {
  if (phase_ == Phase::reading || traceSettings.show.steps != 1 || traceSettings.show.json == 1) {
    return;
  }
  trace::writeTable(steps, table_, traceSettings.look);
  table_.rows.clear();
  if (isMirrored(phase_) == 1) {
    std::string turned(lastOutput_.rbegin(), lastOutput_.rend());
    steps += "reversed: ";
    trace::appendShown(steps, turned);
    steps += '\n';
  }
  phase_ = Phase::reading;
}

void Tracer::scan(const ScanStep& step) {
  lastOutput_.assign(step.output);
  if ((traceSettings.show.tree == 1 || traceSettings.show.dot == 1) && treeDone == 0) {
    growFromScan(step);
  }
  if (traceSettings.show.steps != 1) {
    return;
  }
  describe(step, phase_, actions_);
  actionViews_.assign(actions_.begin(), actions_.end());
  explain(step, phase_, why_);
  if (traceSettings.show.json == 1) {
    writeScanRecord(step);
  } else {
    addScanRow(step);
  }
}

void Tracer::writeScanRecord(const ScanStep& step) {
  trace::JsonLines& out = records;
  trace::openStepRecord(out, "{\"type\":\"scan\",\"char\":", {&step.character, 1},
                        step.action == ScanAction::end ? 1 : 0, 0, std::int64_t{step.column} + 1);
  // The scan's words, stack and output hold only operand characters,
  // operators and brackets: none needs an escape.
  trace::writeReasons(out, actionViews_, why_, 1);
  trace::writeCharacters(out, ",\"stack\":", step.stack, 1);
  trace::jsonRaw(out, ",\"output\":");
  trace::jsonPlain(out, step.output);
  trace::closeRecord(out);
}

void Tracer::addScanRow(const ScanStep& step) {
  stack_.clear();
  for (char c : step.stack) {
    stack_.emplace_back(1, c);
  }
  output_.clear();
  output_.emplace_back(step.output);
  // The output grows at its end: what it gained is what is new.
  std::size_t kept =
      std::min(outputBefore_.empty() ? 0 : outputBefore_[0].size(), step.output.size());
  trace::Cell outputCell = trace::textCell(step.output, 0);
  outputCell.markFrom = kept;
  outputCell.markTo = step.output.size();
  int end = step.action == ScanAction::end ? 1 : 0;
  trace::Row row = trace::stepRow(table_.rows.size() + 1, std::int64_t{step.column} + 1,
                                  end == 1 ? "end" : charText(step.character));
  row.push_back(trace::textCell(trace::joinedText(actionViews_), 0));
  row.push_back(trace::textCell(why_, 0));
  row.push_back(trace::joinedCell(stack_, trace::sameAtStart(stackBefore_, stack_)));
  row.push_back(std::move(outputCell));
  table_.rows.push_back(std::move(row));
  stackBefore_.swap(stack_);
  outputBefore_.swap(output_);
}

// Combines the two subtrees last made with the operator `token`. The
// mirrored phases read the text reversed, so the first subtree they made
// is the right one.
void Tracer::combine(std::string_view token) {
  if (operands.size() < 2) {
    return;
  }
  int later = operands.back();
  operands.pop_back();
  int earlier = operands.back();
  int mirrored = isMirrored(phase_);
  operands.back() = trace::addOperator(tree, token, mirrored == 1 ? later : earlier,
                                       mirrored == 1 ? earlier : later);
}

// The tree grows as the scan writes its output: a run of operand
// characters is an operand, and each operator written combines the two
// subtrees written before it, as the postfix form it writes reads.
void Tracer::growFromScan(const ScanStep& step) {
  for (char c : step.popped) {
    combine({&c, 1});
  }
  if (step.action != ScanAction::output) {
    return;
  }
  int mirrored = isMirrored(phase_);
  std::int32_t next = lastOperandColumn_ + (mirrored == 1 ? -1 : 1);
  if (!operands.empty() && step.column == next &&
      tree.nodes[static_cast<std::size_t>(operands.back())].left == trace::noNode) {
    std::string& token = tree.nodes[static_cast<std::size_t>(operands.back())].token;
    token.insert(mirrored == 1 ? token.begin() : token.end(), step.character);
  } else {
    operands.push_back(trace::addOperand(tree, {&step.character, 1}));
  }
  lastOperandColumn_ = step.column;
}

// The tree grows by the same walk as the rebuild: an operand character is
// an operand, and every other character combines the two fragments before.
void Tracer::growFromRebuild(const RebuildStep& step) {
  if (step.action == RebuildAction::operand) {
    operands.push_back(trace::addOperand(tree, {&step.character, 1}));
  } else if (step.action == RebuildAction::combine) {
    combine({&step.character, 1});
  }
}

void Tracer::rebuild(const RebuildStep& step) {
  if (!step.fragments.empty()) {
    lastOutput_.assign(step.fragments.back());
  }
  if (traceSettings.show.tree == 1 || traceSettings.show.dot == 1) {
    growFromRebuild(step);
  }
  if (traceSettings.show.steps != 1) {
    return;
  }
  stack_.assign(step.fragments.begin(), step.fragments.end());
  int end = step.action == RebuildAction::end ? 1 : 0;
  if (traceSettings.show.json == 1) {
    trace::openStepRecord(records, "{\"type\":\"rebuild\",\"char\":", {&step.character, 1}, end, 0,
                          std::int64_t{step.column} + 1);
    trace::writeTexts(records, ",\"fragments\":", stack_);
    trace::closeRecord(records);
    return;
  }
  trace::Row row = trace::stepRow(table_.rows.size() + 1, std::int64_t{step.column} + 1,
                                  end == 1 ? "end" : charText(step.character));
  row.push_back(trace::textCell(rebuildText(step), 0));
  row.push_back(trace::joinedCell(stack_, trace::sameAtStart(stackBefore_, stack_)));
  table_.rows.push_back(std::move(row));
  stackBefore_.swap(stack_);
}

void Tracer::fault(const FaultStep& step) {
  faulted = 1;
  faultStep = step;
}

Tracer tracer;

int treeRoot(const Conversion& conversion) {
  return conversion.error == Error::none && !tracer.operands.empty() ? tracer.operands.back()
                                                                     : trace::noNode;
}

const char* modeName(char mode) {
  const Mode* found = findMode(mode);
  return found != nullptr ? found->name : "";
}

// The line's own record: its mode and result, or its error.
void writeEndRecord(trace::JsonLines& out, char mode, const Conversion& conversion) {
  trace::openEndRecord(out, traceSettings, tracer.expression);
  trace::jsonField(out, "mode", modeName(mode));
  if (conversion.error == Error::none) {
    trace::jsonField(out, "result", conversion.result);
  } else {
    trace::writeError(out, errorText(conversion.error), tracer.faulted,
                      std::int64_t{tracer.faultStep.column} + 1);
  }
  if (traceSettings.show.tree == 1 && treeRoot(conversion) != trace::noNode) {
    trace::jsonKey(out, "tree");
    trace::writeTreeJson(out, tracer.tree, treeRoot(conversion));
  }
  trace::closeRecord(out);
}

// The trace as a person reads it: each phase's table, then the result, or
// the fault where it was found.
void writeSteps(std::string& out, char mode, const Conversion& conversion) {
  out += tracer.source + ": ";
  trace::appendShown(out, tracer.expression);
  out += std::string("\nmode ") + mode + ", " + modeName(mode) + "\n";
  out += tracer.steps;
  if (conversion.error == Error::none) {
    out += "result: ";
    trace::appendShown(out, conversion.result);
    out += '\n';
    return;
  }
  std::size_t column = tracer.faulted == 1 && tracer.faultStep.column >= 0
                           ? static_cast<std::size_t>(tracer.faultStep.column) + 1
                           : tracer.faultText.size() + 1;
  trace::writeFault(out, tracer.faultText, column, errorText(conversion.error));
}

}  // namespace

int traceLine(char mode, Error lineError, std::size_t length, std::string_view expression,
              const cli::Place& place, std::FILE* out) {
  tracer.start(place, expression);
  Conversion conversion = convertMeasuredLine(mode, lineError, length, out, &tracer);
  tracer.endPhase();
  const trace::Show& show = traceSettings.show;
  if (show.json == 1) {
    writeEndRecord(tracer.records, mode, conversion);
    cli::writeLines(out, trace::jsonWritten(tracer.records));
  } else {
    std::string text;
    std::string steps;
    if (show.steps == 1 && show.dot == 0) {
      writeSteps(steps, mode, conversion);
    }
    trace::writePictures(text, traceSettings, steps, tracer.tree, treeRoot(conversion));
    if (!text.empty() && show.dot == 0 && tracer.linesShown++ > 0) {
      cli::writeLines(out, "\n");  // a blank line between the lines' pictures
    }
    cli::writeLines(out, text);
  }
  if (conversion.error != Error::none) {
    cli::report({cli::placeText(place), errorText(conversion.error)});
    return 0;
  }
  if (show.json == 0 && show.steps == 0 && show.dot == 0) {
    cli::writeLines(out, std::string(conversion.result) + "\n");
  }
  return 1;
}

}  // namespace converter
