#include "converter/trace.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/converter_state.h"
#include "converter/flow.h"
#include "converter/observer.h"
#include "converter/operators.h"
#include "trace/record.h"
#include "trace/tree.h"

namespace converter {

trace::Settings traceSettings;

namespace {

using trace::Rule;

trace::Phase phaseOf(Phase phase) {
  switch (phase) {
    case Phase::scan:
      return trace::Phase::scan;
    case Phase::mirroredScan:
      return trace::Phase::mirroredScan;
    case Phase::rebuild:
      return trace::Phase::rebuild;
    case Phase::mirroredRebuild:
      return trace::Phase::mirroredRebuild;
    case Phase::reading:
      break;
  }
  return trace::Phase::reading;
}

// Every character's view of one-character texts, so that a record can name
// any byte without a buffer of its own.
constexpr std::array<char, 256> bytes = [] {
  std::array<char, 256> all{};
  for (std::size_t k = 0; k < all.size(); ++k) {
    all[k] = static_cast<char>(k);
  }
  return all;
}();

std::string_view byteText(char c) {
  return {&bytes[static_cast<unsigned char>(c)], 1};
}

// Everything the trace gathers of one line, from its observer's records.
class Tracer final : public Observer {
 public:
  void begin(const PhaseStart& start) override;
  void scan(const ScanStep& step) override;
  void rebuild(const RebuildStep& step) override;
  void fault(const FaultStep& step) override;

  // Starts a line from `place`, in `mode`.
  void start(const cli::Place& place, GivenLine expression, char mode);
  void finish(const Conversion& conversion);

  std::unique_ptr<trace::Writer> writer;

 private:
  trace::Step blankStep();
  // The columns of the character the stage places at `place`.
  static void locate(trace::Step& step, const StepPlace& place);
  void rebuildFragments(const RebuildStep& step);
  void growFromScan(const ScanStep& step);
  void growFromRebuild(const RebuildStep& step);
  void combine(std::string_view token);

  const char* file_ = nullptr;
  int sourceShown_ = 0;
  cli::Place place_{};
  std::string placeText_;
  std::string expression_;
  char mode_ = '\0';
  trace::Phase phase_ = trace::Phase::reading;
  int mirrored_ = 0;
  std::int32_t stepNumber_ = 0;
  std::vector<std::string> fragments_;  // as they read in the result
  std::vector<std::string_view> views_;
  std::vector<std::string_view> output_;
  std::vector<std::string_view> written_;
  std::vector<trace::Pop> pops_;
  std::string why_;
  std::string code_;  // of the fault, for its record
  std::string leftFragment_;
  std::string rightFragment_;
  std::string poppedFragments_[2];
  int faulted_ = 0;
  std::int32_t faultColumn_ = 0;
  trace::Tree tree_;
  std::vector<int> operands_;
  int treeDone_ = 0;
  std::int32_t lastOperandPlace_ = -2;
};

trace::Step Tracer::blankStep() {
  trace::Step step{};
  step.phase = phase_;
  step.number = ++stepNumber_;
  return step;
}

void Tracer::locate(trace::Step& step, const StepPlace& place) {
  step.column = place.column;
  step.phaseColumn = place.phaseColumn;
}

void Tracer::start(const cli::Place& place, GivenLine expression, char mode) {
  if (sourceShown_ == 0 || place.file != file_) {
    writer->source({place.file == nullptr ? 1 : 0, place.file != nullptr ? place.file : ""});
    sourceShown_ = 1;
    file_ = place.file;
  }
  place_ = place;
  placeText_ = cli::sourceText(place);
  expression_.assign(expression.text.substr(0, trace::longestKept));
  mode_ = mode;
  phase_ = trace::Phase::reading;
  mirrored_ = 0;
  stepNumber_ = 0;
  views_.clear();
  fragments_.clear();
  faulted_ = 0;
  clearTree(tree_);
  operands_.clear();
  treeDone_ = 0;
  const Mode* found = findMode(mode);
  writer->begin({trace::Program::transcriber, expression_,
                 std::max<std::uint64_t>(expression.length, expression_.size()), place.index, -1,
                 found != nullptr ? found->name : "", mode, placeText_});
}

void Tracer::begin(const PhaseStart& start) {
  if (!operands_.empty()) {
    treeDone_ = 1;  // the rebuild's tree: the scan after it makes the same
  }
  phase_ = phaseOf(start.phase);
  mirrored_ = trace::isMirrored(phase_);
  stepNumber_ = 0;
  lastOperandPlace_ = -2;
  writer->phase({phase_, start.text, start.ownText});
}

void Tracer::scan(const ScanStep& step) {
  if (traceSettings.show.tree == 1 && treeDone_ == 0) {
    growFromScan(step);
  }
  const char opening = mirrored_ == 1 ? ')' : '(';
  trace::Step record = blankStep();
  record.end = step.action == ScanAction::end ? 1 : 0;
  record.token = record.end == 1 ? "" : byteText(step.place.character);
  locate(record, step.place);
  record.rule = step.rule;
  record.stop = step.stop;
  record.pushed = step.action == ScanAction::push ? record.token : "";
  record.dropped = step.action == ScanAction::closeBracket ? byteText(opening) : "";
  pops_.clear();
  written_.clear();
  for (char c : step.popped) {
    Rule rule = record.rule;
    if (step.action == ScanAction::push) {
      rule = precedenceOf(c) == precedenceOf(step.place.character) ? Rule::equalLeftToRight
                                                                   : Rule::doesNotOutrank;
    }
    pops_.push_back({byteText(c), rule, {}});
    written_.push_back(byteText(c));
  }
  if (step.action == ScanAction::output) {
    written_.push_back(record.token);
  }
  views_.clear();
  for (char c : step.stack) {
    views_.push_back(byteText(c));
  }
  output_.clear();
  for (char c : step.output) {
    output_.push_back(byteText(c));
  }
  record.pops = pops_;
  record.written = written_;
  record.stack = views_;
  record.output = output_;
  record.why = trace::explain(record, why_);
  writer->step(record);
}

// The fragments after a rebuild step, as they read in the result, with the
// columns their characters came from: the mirrored rebuild holds them
// reversed, its left operand on the right.
void Tracer::rebuildFragments(const RebuildStep& step) {
  std::vector<std::string> before = fragments_;
  fragments_.clear();
  for (const char* fragment : step.fragments) {
    fragments_.emplace_back(fragment);
    if (mirrored_ == 1) {
      std::reverse(fragments_.back().begin(), fragments_.back().end());
    }
  }
  if (step.action == RebuildAction::combine && before.size() >= 2) {
    std::size_t first = before.size() - (mirrored_ == 1 ? 1 : 2);
    std::size_t second = before.size() - (mirrored_ == 1 ? 2 : 1);
    leftFragment_ = before[first];
    rightFragment_ = before[second];
    poppedFragments_[0] = before.back();
    poppedFragments_[1] = before[before.size() - 2];
  }
}

void Tracer::rebuild(const RebuildStep& step) {
  if (traceSettings.show.tree == 1) {
    growFromRebuild(step);
  }
  trace::Step record = blankStep();
  record.end = step.action == RebuildAction::end ? 1 : 0;
  record.token = record.end == 1 ? "" : byteText(step.place.character);
  locate(record, step.place);
  rebuildFragments(step);
  pops_.clear();
  switch (step.action) {
    case RebuildAction::operand:
      record.rule = Rule::operand;
      record.pushed = record.token;
      break;
    case RebuildAction::combine:
      record.rule = Rule::combine;
      record.leftFragment = leftFragment_;
      record.rightFragment = rightFragment_;
      pops_.push_back({poppedFragments_[0], Rule::combine, {}});
      pops_.push_back({poppedFragments_[1], Rule::combine, {}});
      record.pushed = fragments_.empty() ? "" : std::string_view(fragments_.back());
      break;
    case RebuildAction::skip:
      record.rule = Rule::skipped;
      break;
    case RebuildAction::end:
      record.rule = Rule::end;
      break;
  }
  views_.assign(fragments_.begin(), fragments_.end());
  record.pops = pops_;
  record.stack = views_;
  record.why = trace::explain(record, why_);
  writer->step(record);
}

void Tracer::fault(const FaultStep& step) {
  faulted_ = 1;
  trace::Step record{};
  record.phase = phase_;
  record.number = stepNumber_;
  if (step.phase == Phase::reading) {
    locate(record, step.place);
  } else {
    record = blankStep();
    record.end = step.place.character == '\0' ? 1 : 0;
    locate(record, step.place);
    if (record.end == 1) {
      record.column = static_cast<std::int32_t>(expression_.size()) + 1;  // past the last
    }
    record.token = record.end == 1 ? "" : byteText(step.place.character);
    record.faulted = 1;
    record.why = errorText(step.error);
    record.stack = views_;
    record.output = output_;
    writer->step(record);
  }
  faultColumn_ = record.column;
  code_ = trace::errorCode(errorText(step.error));
  writer->fault({record.phase, record.number, record.column, record.phaseColumn, code_,
                 errorText(step.error)});
}

// Combines the two subtrees last made with the operator `token`. The
// mirrored phases read the text reversed, so the first subtree they made
// is the right one.
void Tracer::combine(std::string_view token) {
  if (operands_.size() < 2) {
    return;
  }
  int later = operands_.back();
  operands_.pop_back();
  int earlier = operands_.back();
  operands_.back() = trace::addOperator(tree_, token, mirrored_ == 1 ? later : earlier,
                                        mirrored_ == 1 ? earlier : later);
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
  std::int32_t next = lastOperandPlace_ + 1;
  if (!operands_.empty() && step.place.phaseColumn == next &&
      tree_.nodes[static_cast<std::size_t>(operands_.back())].left == trace::noNode) {
    std::string& token = tree_.nodes[static_cast<std::size_t>(operands_.back())].token;
    token.insert(mirrored_ == 1 ? token.begin() : token.end(), step.place.character);
  } else {
    operands_.push_back(trace::addOperand(tree_, {&step.place.character, 1}));
  }
  lastOperandPlace_ = step.place.phaseColumn;
}

// The tree grows by the same walk as the rebuild: an operand character is
// an operand, and every other character combines the two fragments before.
void Tracer::growFromRebuild(const RebuildStep& step) {
  if (step.action == RebuildAction::operand) {
    operands_.push_back(trace::addOperand(tree_, {&step.place.character, 1}));
  } else if (step.action == RebuildAction::combine) {
    combine({&step.place.character, 1});
  }
}

void Tracer::finish(const Conversion& conversion) {
  trace::End end{};
  end.program = trace::Program::transcriber;
  end.expression = expression_;
  end.line = place_.index;
  end.failed = conversion.error == Error::none ? 0 : 1;
  end.result = end.failed == 0 ? conversion.result : "";
  code_ = trace::errorCode(errorText(conversion.error));
  end.code = code_;
  end.message = end.failed == 1 ? errorText(conversion.error) : "";
  end.faultColumn =
      faulted_ == 1 ? faultColumn_ : static_cast<std::int32_t>(expression_.size()) + 1;
  end.root = end.failed == 0 && !operands_.empty() ? operands_.back() : trace::noNode;
  end.tree = end.root != trace::noNode ? &tree_ : nullptr;
  writer->end(end);
}

Tracer tracer;

}  // namespace

void startTrace() {
  tracer.writer = trace::makeWriter(traceSettings);
}

int traceLine(char mode, Error lineError, std::size_t length, GivenLine expression,
              const cli::Place& place, std::FILE* out) {
  tracer.start(place, expression, mode);
  Conversion conversion = convertMeasuredLine(mode, lineError, length, out, &tracer);
  tracer.finish(conversion);
  cli::writeLines(out, tracer.writer->written());
  tracer.writer->clear();
  if (conversion.error != Error::none) {
    cli::report({cli::placeText(place), errorText(conversion.error)});
    return 0;
  }
  if (tracer.writer->answerLineFollows() == 1) {
    cli::writeLines(out, std::string(conversion.result) + "\n");
  }
  return 1;
}

void finishTrace(std::FILE* out) {
  if (tracer.writer != nullptr) {
    tracer.writer->close();
    cli::writeLines(out, tracer.writer->written());
    tracer.writer->clear();
  }
}

}  // namespace converter
