/*
 * Turns each event of a trace into one JSON object on a line of its own, gathered in out_ until
 * the caller takes it with written and empties it with clear. Each record starts from a ready-made
 * fragment, gets its fields in a fixed order and is finished by closeRecord, which supplies the
 * last brace and the newline. When steps are not shown, only the end records are written. phase
 * has to be called before the steps and faults of that phase, because it sets ownText_, which
 * decides whether they may carry a phase_column.
 */
#include <memory>

#include "trace/json.h"
#include "trace/tree.h"
#include "trace/writer.h"

// JSON Lines, version 1: one record a line, as record.h and the installed
// trace.schema.json describe them. Each record type is written by one
// function; the keys go as JSON put together beforehand, since a step has
// a dozen of them.

namespace trace {
namespace {

std::string_view programName(Program program) {
  return program == Program::reckoner ? "reckoner" : "transcriber";
}

// A column, or null for none.
void writeColumn(JsonLines& out, std::string_view key, std::int32_t column) {
  // Columns count from 1, so zero or less means none. The key brings its own comma and colon:
  // column 5 gives ,"column":5 and column 0 gives ,"column":null.
  if (column > 0) {
    jsonIntegerField(out, key, column);
  } else {
    jsonRaw(out, key);
    jsonRaw(out, "null");
  }
}

// The key is written even for Rule::none, with null as its value, so that "stop" and "rule" are
// present in every step record.
void writeRule(JsonLines& out, std::string_view key, Rule rule) {
  if (rule == Rule::none) {
    jsonRaw(out, key);
    jsonRaw(out, "null");
  } else {
    jsonPlainField(out, key, ruleCode(rule));
  }
}

void writePops(JsonLines& out, std::span<const Pop> pops) {
  jsonRaw(out, ",\"popped\":[");
  for (std::size_t i = 0; i < pops.size(); ++i) {
    // jsonRaw adds no comma, so the one between two items is part of the fragment. Without pops
    // the result is an empty array.
    jsonRaw(out, i == 0 ? "{\"item\":" : ",{\"item\":");
    jsonUserText(out, pops[i].item);
    jsonPlainField(out, ",\"rule\":", ruleCode(pops[i].rule));
    jsonRaw(out, "}");
  }
  jsonRaw(out, "]");
}

// What only some phases' steps carry: the values of an evaluation, the
// fragments of a rebuild, the expectation of the token check.
void writePhaseFields(JsonLines& out, const Step& step) {
  if (step.applied == 1) {
    jsonIntegerField(out, ",\"left\":", step.left);
    jsonIntegerField(out, ",\"right\":", step.right);
    jsonIntegerField(out, ",\"result\":", step.result);
    // Indexed by the numeric value of the note, so the names must stay in the order of the Note
    // enumerators, and a new note needs its name here.
    constexpr std::string_view notes[] = {"", "wrapped", "truncated", "keeps-left",
                                          "power-in-edition"};
    if (step.note != Note::none) {
      jsonPlainField(out, ",\"note\":", notes[static_cast<std::size_t>(step.note)]);
    }
  }
  // Fragments can hold the user's bytes, hence jsonUserText. It adds no comma itself, because the
  // key before it ends in a colon.
  if (step.rule == Rule::combine) {
    jsonRaw(out, ",\"left_fragment\":");
    jsonUserText(out, step.leftFragment);
    jsonRaw(out, ",\"right_fragment\":");
    jsonUserText(out, step.rightFragment);
  }
  if (step.phase == Phase::check) {
    jsonPlainField(out, ",\"expected\":", expectName(step.expected));
    jsonIntegerField(out, ",\"depth\":", step.depth);
  }
}

class JsonWriter final : public Writer {
 public:
  using Writer::Writer;
  void source(const Source& source) override;
  void begin(const Begin& begin) override;
  void phase(const PhaseStart& start) override;
  void step(const Step& step) override;
  void fault(const Fault& fault) override;
  void end(const End& end) override;
  std::string_view written() const override {
    return jsonWritten(out_);
  }
  void clear() override {
    clearJson(out_);
  }

 private:
  int stepsShown() const {
    return settings_.show.steps;
  }

  JsonLines out_;
  // Set by phase and read by step and fault.
  int ownText_ = 0;  // of the phase that runs
};

void JsonWriter::source(const Source& source) {
  if (stepsShown() == 0) {
    return;
  }
  if (source.arguments == 1) {
    // The object is left open here, since closeRecord writes its closing brace.
    jsonRaw(out_, "{\"v\":1,\"type\":\"source\",\"arguments\":true");
  } else {
    jsonRaw(out_, "{\"v\":1,\"type\":\"source\",\"file\":");
    jsonUserText(out_, source.file);
  }
  closeRecord(out_);
}

void JsonWriter::begin(const Begin& begin) {
  if (stepsShown() == 0) {
    return;
  }
  jsonRaw(out_, "{\"v\":1,\"type\":\"begin\",\"program\":");
  jsonPlain(out_, programName(begin.program));
  // The same member goes out under a key that depends on the program: "edition" for the reckoner,
  // else "mode".
  jsonPlainField(
      out_, begin.program == Program::reckoner ? ",\"edition\":" : ",\"mode\":", begin.edition);
  jsonRaw(out_, ",\"expression\":");
  jsonUserText(out_, begin.expression);
  // Written only when the expression held here is shorter than the full one: 100 bytes kept of 250
  // give "length":250, while equal sizes leave the key out.
  if (begin.length > begin.expression.size()) {
    jsonIntegerField(out_, ",\"length\":", static_cast<std::int64_t>(begin.length));
  }
  jsonIntegerField(out_, ",\"line\":", static_cast<std::int64_t>(begin.line));
  // Offset 0 is a real position and is written; only a negative one leaves the key out.
  if (begin.offset >= 0) {
    jsonIntegerField(out_, ",\"offset\":", begin.offset);
  }
  closeRecord(out_);
}

void JsonWriter::phase(const PhaseStart& start) {
  // Stored ahead of the return, so that it follows the current phase whatever the settings show.
  ownText_ = start.ownText;
  if (stepsShown() == 0) {
    return;
  }
  jsonRaw(out_, "{\"v\":1,\"type\":\"phase\",\"phase\":");
  jsonPlain(out_, phaseName(start.phase));
  jsonRaw(out_, ",\"text\":");
  jsonUserText(out_, start.text);
  jsonPlainField(
      out_, ",\"direction\":", isMirrored(start.phase) == 1 ? "right-to-left" : "left-to-right");
  closeRecord(out_);
}

void JsonWriter::step(const Step& step) {
  if (stepsShown() == 0) {
    return;
  }
  jsonRaw(out_, "{\"v\":1,\"type\":\"step\",\"phase\":");
  jsonPlain(out_, phaseName(step.phase));
  jsonIntegerField(out_, ",\"step\":", step.number);
  jsonRaw(out_, ",\"token\":");
  // The end of the input has no token and goes as null, which a reader can tell from an empty
  // string.
  if (step.end == 1) {
    jsonRaw(out_, "null");
  } else {
    jsonUserText(out_, step.token);
  }
  writeColumn(out_, ",\"column\":", step.column);
  if (ownText_ == 1 && step.phaseColumn > 0) {
    jsonIntegerField(out_, ",\"phase_column\":", step.phaseColumn);
  }
  jsonRaw(out_, ",\"pushed\":");
  if (step.pushed.empty()) {
    jsonRaw(out_, "null");
  } else {
    jsonUserText(out_, step.pushed);
  }
  writePops(out_, step.pops);
  writeRule(out_, ",\"stop\":", step.stop);
  // Unlike "pushed", which turns null when empty, this key is left out altogether.
  if (!step.dropped.empty()) {
    jsonRaw(out_, ",\"dropped\":");
    jsonUserText(out_, step.dropped);
  }
  jsonRaw(out_, ",\"written\":");
  jsonUserList(out_, step.written);
  writeRule(out_, ",\"rule\":", step.rule);
  jsonRaw(out_, ",\"why\":");
  // jsonText keeps this a string whatever its bytes, where jsonUserText would switch to a base64
  // object for text that is not UTF-8.
  jsonText(out_, step.why);
  jsonRaw(out_, ",\"stack\":");
  jsonUserList(out_, step.stack);
  jsonRaw(out_, ",\"output\":");
  jsonUserList(out_, step.output);
  writePhaseFields(out_, step);
  if (step.faulted == 1) {
    jsonRaw(out_, ",\"fault\":true");
  }
  closeRecord(out_);
}

void JsonWriter::fault(const Fault& fault) {
  if (stepsShown() == 0) {
    return;
  }
  jsonRaw(out_, "{\"v\":1,\"type\":\"fault\",\"phase\":");
  jsonPlain(out_, phaseName(fault.phase));
  jsonIntegerField(out_, ",\"step\":", fault.step);
  writeColumn(out_, ",\"column\":", fault.column);
  if (ownText_ == 1 && fault.phaseColumn > 0) {
    jsonIntegerField(out_, ",\"phase_column\":", fault.phaseColumn);
  }
  // The code and the message are copied without escaping, so they must be printable ASCII with no
  // quote or backslash; debug builds assert it.
  jsonPlainField(out_, ",\"code\":", fault.code);
  jsonPlainField(out_, ",\"message\":", fault.message);
  closeRecord(out_);
}

// Has no test of stepsShown, so the outcome is recorded even when the steps are hidden. It carries
// exactly one of "error", "value" and "result", and a failure comes before the other two.
void JsonWriter::end(const End& end) {
  jsonRaw(out_, "{\"v\":1,\"type\":\"end\",\"program\":");
  jsonPlain(out_, programName(end.program));
  jsonRaw(out_, ",\"expression\":");
  jsonUserText(out_, end.expression);
  jsonIntegerField(out_, ",\"line\":", static_cast<std::int64_t>(end.line));
  if (end.hasPostfix == 1) {
    jsonRaw(out_, ",\"postfix\":");
    jsonUserList(out_, end.postfix);
  }
  if (end.failed == 1) {
    // This key also opens the nested error object, which the raw brace after the column closes;
    // closeRecord then closes the record itself.
    jsonPlainField(out_, ",\"error\":{\"code\":", end.code);
    jsonPlainField(out_, ",\"message\":", end.message);
    writeColumn(out_, ",\"column\":", end.faultColumn);
    jsonRaw(out_, "}");
  } else if (end.program == Program::reckoner) {
    jsonIntegerField(out_, ",\"value\":", end.value);
  } else {
    jsonRaw(out_, ",\"result\":");
    jsonUserText(out_, end.result);
  }
  // Needs both a tree and the setting that asks for it; otherwise the key is absent.
  if (end.tree != nullptr && settings_.show.tree == 1) {
    jsonRaw(out_, ",\"tree\":");
    writeTreeJson(out_, *end.tree, end.root);
  }
  closeRecord(out_);
}

}  // namespace

std::unique_ptr<Writer> makeJsonWriter(const Settings& settings) {
  return std::make_unique<JsonWriter>(settings);
}

}  // namespace trace
