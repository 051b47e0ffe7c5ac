#include "calculator/trace.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/edition.h"
#include "calculator/errors.h"
#include "calculator/observer.h"
#include "calculator/operators.h"
#include "trace/json.h"
#include "trace/trace.h"
#include "trace/tree.h"

namespace calculator {

trace::Trace traceSettings;

namespace {

using trace::Mark;

constexpr std::array<trace::Column, 7> convertColumns = trace::stepColumns("token");

constexpr trace::Column evaluateColumns[] = {
    {"step", 1, 0, Mark::bold},
    {"token", 0, 0, Mark::reverse},
    {"operation", 0, 0, Mark::bold},
    {"stack", 0, 1, Mark::bold},
};

// The text of a postfix slot: only a number is longer than one character,
// and the empty slot that may end the output has none.
std::string_view slotText(const TokenSlot& slot) {
  std::size_t length = 0;
  while (length < slotSize && slot[length] != '\0') {
    ++length;
  }
  return {slot, length};
}

// A stacked operator as the trace shows it: its character.
std::string stackedText(std::int32_t value) {
  return std::string(1, static_cast<char>(value));
}

// 1 for an operator that has no rank in this edition.
int unranked(char c) {
  const OperatorRow* row = operatorRow(c);
  return row != nullptr && rankOf(*row) == 0 ? 1 : 0;
}

// Why the first operator popped went before the token was stacked.
void explainPops(char token, char popped, int equal, std::string& why) {
  why += token;
  why += " does not outrank ";
  why += popped;
  if (equal == 1) {
    why += ": equal, left to right";
  } else if (unranked(token) == 1 || unranked(popped) == 1) {
    char loose = unranked(token) == 1 ? token : popped;
    why += ": ";
    why += loose;
    why += " has no rank";
    const OperatorRow* row = operatorRow(loose);
    why += basicEdition && row != nullptr && row->fullRank > 0 ? " in the basic edition" : "";
  }
}

// Why the conversion did what it did with the token, in words: a text of
// its own, or one put together in `why`.
std::string_view explain(const ConvertStep& step, std::string& why) {
  switch (step.reason) {
    case ConvertReason::operand:
      return "a number goes to the output";
    case ConvertReason::closesBracket:
      return ") closes its (";
    case ConvertReason::endOfExpression:
      return "end of expression";
    case ConvertReason::waitsForClose:
      return "( waits for )";
    default:
      break;
  }
  if (step.popped.empty() && step.reason == ConvertReason::onEmptyStack) {
    return "the stack is empty";
  }
  why.clear();
  char token = step.token.empty() ? '\0' : step.token[0];
  if (!step.popped.empty()) {
    explainPops(token, step.popped[0], step.poppedEqual, why);
  }
  std::string_view gap = why.empty() ? "" : "; ";
  if (step.reason == ConvertReason::onOpenBracket) {
    why.append(gap).append("( stays until )");
  } else if (step.reason != ConvertReason::onEmptyStack) {
    why.append(gap).append(1, token).append(" ranks above ");
    why += static_cast<char>(step.stoppedAt);
  }
  return why;
}

// What the conversion did with the token: the actions in the order done,
// texts of their own or put together in `made`. Returns how many.
std::size_t describe(const ConvertStep& step, std::string_view (&actions)[2],
                     std::string (&made)[2]) {
  std::size_t count = 0;
  if (step.action == ConvertAction::output) {
    actions[count++] = "output";
    return count;
  }
  if (!step.popped.empty() || step.action == ConvertAction::closeBracket) {
    made[0] = trace::popsText(step.popped);
    made[0] += step.action == ConvertAction::closeBracket ? " to (" : "";
    actions[count++] = made[0];
  }
  if (step.action == ConvertAction::push) {
    // An operator or "(", one character: only it changes from step to step.
    if (made[1].size() != 6 || step.token.size() != 1) {
      made[1] = "push ";
      made[1] += step.token;
    } else {
      made[1][5] = step.token[0];
    }
    actions[count++] = made[1];
  }
  return count;
}

// What the evaluation did with the token: "3 * 4 = 12", with a note where
// the value wrapped around or a fraction was dropped.
void describe(const EvaluateStep& step, std::string& operation) {
  operation.clear();
  switch (step.action) {
    case EvaluateAction::number:
      operation = "push ";
      operation += step.token;
      return;
    case EvaluateAction::lastValue:
      operation = "one value left: the walk ends";
      return;
    case EvaluateAction::apply:
      break;
  }
  // Appended into the room the text kept from the step before: every step
  // of the evaluation asks for one.
  auto appendNumber = [&](std::int32_t value) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, std::int64_t{value}).ptr;
    operation.append(digits, static_cast<std::size_t>(end - digits));
  };
  appendNumber(step.left);
  operation += ' ';
  operation += step.token;
  operation += ' ';
  appendNumber(step.right);
  operation += " = ";
  appendNumber(step.value);
  if (step.wrapped == 1) {
    operation += " (wrapped around)";
  } else if (step.truncated == 1) {
    operation += " (truncated toward zero)";
  } else if (step.row == nullptr || actionOf(*step.row) == Action::keepLeft) {
    operation += " (keeps the left value)";
  }
}

// Everything the trace gathers of one word, from its observer's records.
class Tracer final : public Observer {
 public:
  void begin(std::string_view word) override;
  void convert(const ConvertStep& step) override;
  void evaluate(const EvaluateStep& step) override;
  void fault(const FaultStep& step) override;

  // Starts a word from `place`.
  void start(const cli::Place& place);

  std::string source;
  std::string_view word;
  trace::JsonLines records;  // the JSON records, with --json
  trace::Table converting{convertColumns, {}};
  trace::Table evaluating{evaluateColumns, {}};
  trace::Tree tree;
  std::vector<int> operands;  // the subtrees on the evaluation's stack
  int faulted = 0;
  FaultStep faultStep{};
  int wordsShown = 0;

 private:
  void addConvertRow(const ConvertStep& step);
  void addEvaluateRow(const EvaluateStep& step);
  void writeConvertRecord(const ConvertStep& step);
  void writeEvaluateRecord(const EvaluateStep& step);
  void grow(const EvaluateStep& step);
  void startOutputList();

  std::string_view actionTexts_[2];
  std::string madeActions_[2];
  std::span<const std::string_view> actions_;
  std::string madeWhy_;
  std::string_view why_;
  std::string operation_;
  std::string stacked_;
  trace::JsonLines outputList_;  // the output so far as a list not yet closed
  std::size_t listedSlots_ = 0;  // the output slots in it
  std::vector<std::string> stack_;
  std::vector<std::string> output_;
  std::vector<std::string> stackBefore_;
  std::vector<std::string> outputBefore_;
};

void Tracer::start(const cli::Place& place) {
  source = cli::sourceText(place);
  trace::clearJson(records);
  converting.rows.clear();
  evaluating.rows.clear();
  trace::clearTree(tree);
  operands.clear();
  faulted = 0;
  stackBefore_.clear();
  outputBefore_.clear();
  startOutputList();
}

void Tracer::startOutputList() {
  trace::clearJson(outputList_);
  trace::openArray(outputList_);
  listedSlots_ = 0;
}

void Tracer::begin(std::string_view text) {
  word = text;
  if (traceSettings.show.json == 1 && traceSettings.show.steps == 1) {
    trace::writeBeginRecord(records, word, source);
  }
}

void Tracer::convert(const ConvertStep& step) {
  if (traceSettings.show.steps != 1) {
    return;
  }
  actions_ = {actionTexts_, describe(step, actionTexts_, madeActions_)};
  why_ = explain(step, madeWhy_);
  if (traceSettings.show.json == 1) {
    writeConvertRecord(step);
  } else {
    addConvertRow(step);
  }
}

void Tracer::writeConvertRecord(const ConvertStep& step) {
  trace::JsonLines& out = records;
  trace::openStepRecord(out, "{\"type\":\"convert\",\"token\":", step.token,
                        step.action == ConvertAction::end ? 1 : 0, 1,
                        std::int64_t{step.column} + 1);
  trace::writeReasons(out, actions_, why_, 1);
  stacked_.clear();
  for (std::int32_t value : step.stack) {
    stacked_ += static_cast<char>(value);
  }
  trace::writeCharacters(out, ",\"stack\":", stacked_, 1);
  // The output only grows, so its list is written once and extended by the
  // tokens each step adds: every record holds it whole.
  if (step.output.size() < listedSlots_) {
    startOutputList();
  }
  for (; listedSlots_ < step.output.size(); ++listedSlots_) {
    const TokenSlot& slot = step.output[listedSlots_];
    if (slot[0] != '\0') {
      trace::jsonPlain(outputList_, slotText(slot));  // digits or an operator
    }
  }
  trace::jsonRaw(out, ",\"output\":");
  trace::jsonRaw(out, trace::jsonWritten(outputList_));
  trace::jsonRaw(out, "]}\n");
}

void Tracer::addConvertRow(const ConvertStep& step) {
  stack_.clear();
  for (std::int32_t value : step.stack) {
    stack_.push_back(stackedText(value));
  }
  output_.clear();
  for (const TokenSlot& slot : step.output) {
    if (slot[0] != '\0') {
      output_.emplace_back(slotText(slot));
    }
  }
  int end = step.action == ConvertAction::end ? 1 : 0;
  trace::Row row = trace::stepRow(converting.rows.size() + 1, std::int64_t{step.column} + 1,
                                  end == 1 ? "end" : step.token);
  row.push_back(trace::textCell(trace::joinedText(actions_), 0));
  row.push_back(trace::textCell(why_, 0));
  row.push_back(trace::joinedCell(stack_, trace::sameAtStart(stackBefore_, stack_)));
  row.push_back(trace::joinedCell(output_, trace::sameAtStart(outputBefore_, output_)));
  converting.rows.push_back(std::move(row));
  stackBefore_.swap(stack_);
  outputBefore_.swap(output_);
}

void Tracer::evaluate(const EvaluateStep& step) {
  if (traceSettings.show.tree == 1 || traceSettings.show.dot == 1) {
    grow(step);
  }
  if (traceSettings.show.steps != 1) {
    return;
  }
  describe(step, operation_);
  if (traceSettings.show.json == 1) {
    writeEvaluateRecord(step);
  } else {
    addEvaluateRow(step);
  }
}

// The tree grows by the same walk as the value: a number is an operand, and
// an operator applied takes the two subtrees its values came from.
void Tracer::grow(const EvaluateStep& step) {
  if (step.action == EvaluateAction::number) {
    operands.push_back(trace::addOperand(tree, step.token));
  } else if (step.action == EvaluateAction::apply && operands.size() >= 2) {
    int right = operands.back();
    operands.pop_back();
    int left = operands.back();
    operands.back() = trace::addOperator(tree, step.token, left, right);
  }
}

void Tracer::writeEvaluateRecord(const EvaluateStep& step) {
  trace::JsonLines& out = records;
  trace::jsonRaw(out, "{\"type\":\"evaluate\",\"token\":");
  if (step.token.empty()) {
    trace::jsonNull(out);  // the empty slot that ends the output
  } else {
    trace::jsonPlain(out, step.token);  // digits or an operator
  }
  trace::jsonPlainField(out, ",\"operation\":", operation_);
  trace::jsonRaw(out, ",\"stack\":");
  trace::jsonIntegerList(out, step.stack);
  trace::closeRecord(out);
}

void Tracer::addEvaluateRow(const EvaluateStep& step) {
  stack_.clear();
  for (std::int32_t value : step.stack) {
    stack_.push_back(std::to_string(value));
  }
  evaluating.rows.push_back({
      trace::textCell(std::to_string(evaluating.rows.size() + 1), 0),
      trace::textCell(step.token.empty() ? "end" : step.token, 1),
      trace::textCell(operation_, 0),
      trace::joinedCell(stack_, trace::sameAtStart(stackBefore_, stack_)),
  });
  stackBefore_.swap(stack_);
}

void Tracer::fault(const FaultStep& step) {
  faulted = 1;
  faultStep = step;
}

Tracer tracer;

// The postfix form written so far, its tokens set apart by blanks.
std::string postfixText() {
  std::string text;
  for (int k = 0; k < cycle.postfixCount && k < slotCount; ++k) {
    std::string_view token = slotText(cycle.postfixTable.slot[k]);
    if (!token.empty()) {
      text += text.empty() ? "" : " ";
      trace::appendShown(text, token);
    }
  }
  return text;
}

// The root of the tree, once the evaluation has ended with a value.
int treeRoot(const Answer& answer) {
  return answer.error == Error::none && !tracer.operands.empty() ? tracer.operands.back()
                                                                 : trace::noNode;
}

// The word's own record: its postfix form and value, or its error.
void writeEndRecord(trace::JsonLines& out, const Answer& answer) {
  trace::openEndRecord(out, traceSettings, tracer.word);
  if (answer.hasPostfix == 1) {
    trace::jsonKey(out, "postfix");
    trace::openArray(out);
    for (int k = 0; k < cycle.postfixCount && k < slotCount; ++k) {
      std::string_view token = slotText(cycle.postfixTable.slot[k]);
      if (!token.empty()) {
        trace::jsonPlain(out, token);
      }
    }
    trace::closeArray(out);
  }
  if (answer.error == Error::none) {
    trace::jsonField(out, "value", std::int64_t{answer.value});
  } else {
    trace::writeError(out, errorText(answer.error), tracer.faulted,
                      std::int64_t{tracer.faultStep.column} + 1);
  }
  if (traceSettings.show.tree == 1 && answer.error == Error::none) {
    trace::jsonKey(out, "tree");
    trace::writeTreeJson(out, tracer.tree, treeRoot(answer));
  }
  trace::closeRecord(out);
}

// The trace as a person reads it: the conversion, the postfix form, the
// evaluation and the value, or the fault where it was found.
void writeSteps(std::string& out, const Answer& answer) {
  const trace::Look& look = traceSettings.look;
  out += tracer.source;
  out += ": ";
  trace::appendShown(out, tracer.word);
  out += '\n';
  if (!tracer.converting.rows.empty()) {
    out += "conversion to postfix:\n";
    trace::writeTable(out, tracer.converting, look);
    out += "postfix form: " + postfixText() + "\n";
  }
  if (!tracer.evaluating.rows.empty()) {
    out += "evaluation:\n";
    trace::writeTable(out, tracer.evaluating, look);
  }
  if (answer.error == Error::none) {
    out += "value: " + std::to_string(answer.value) + "\n";
  } else {
    std::size_t column = tracer.faulted == 1 ? static_cast<std::size_t>(tracer.faultStep.column) + 1
                                             : tracer.word.size() + 1;
    trace::writeFault(out, tracer.word, column, errorText(answer.error));
  }
}

}  // namespace

int traceShowsAnswerLine() {
  const trace::Show& show = traceSettings.show;
  return show.json == 0 && show.steps == 0 && show.dot == 0 ? 1 : 0;
}

// Apart from the answer of every word, which it would otherwise swell.
[[gnu::noinline]] Answer traceWord(const cli::Place& place, std::FILE* out) {
  tracer.start(place);
  Answer answer = answerExpression(&tracer);
  const trace::Show& show = traceSettings.show;
  if (show.json == 1) {
    writeEndRecord(tracer.records, answer);
    cli::writeLines(out, trace::jsonWritten(tracer.records));
  } else {
    std::string text;
    std::string steps;
    if (show.steps == 1 && show.dot == 0) {
      writeSteps(steps, answer);
    }
    trace::writePictures(text, traceSettings, steps, tracer.tree, treeRoot(answer));
    if (!text.empty() && show.dot == 0 && tracer.wordsShown++ > 0) {
      cli::writeLines(out, "\n");  // a blank line between the words' pictures
    }
    cli::writeLines(out, text);
  }
  return answer;
}

}  // namespace calculator
