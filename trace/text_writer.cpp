#include <memory>
#include <string>

#include "trace/steps.h"
#include "trace/tree.h"
#include "trace/writer.h"

namespace trace {

using namespace std::string_view_literals;
namespace {

// Appends the heading of one of transcriber's tables, and what its phase reads.
void writePhaseHeading(std::string& heading, const PhaseTable& table) {
  heading += phaseHeading(table.phase);
  appendShown(heading, table.text);
  heading += '\n';
}

// The line after a table, when it has one.
void writeClosing(std::string& out, const PhaseTable& table) {
  if (!table.closing.empty()) {
    out += table.closing;
    out += '\n';
  }
}

// The value or the result, or the fault under the text it was found in.
void writeOutcome(std::string& out, const Gathered& gathered) {
  if (gathered.failed == 0) {
    out += gathered.program == Program::reckoner ? "value: " : "result: ";
    appendShown(out, gathered.answer);
    out += '\n';
    return;
  }
  std::size_t column = gathered.faultColumn > 0 ? static_cast<std::size_t>(gathered.faultColumn)
                                                : gathered.faultText.size() + 1;
  writeFault(out, gathered.faultText, column, gathered.message);
}

// reckoner's tables: the conversion with the postfix form after it, and the
// evaluation, each when it has steps.
void writeReckonerTables(std::string& out, const Gathered& gathered, const Look& look) {
  for (const PhaseTable& table : gathered.phases) {
    if (table.table.rowCount() == 0) {
      continue;
    }
    out += phaseHeading(table.phase);
    out += ":\n"sv;
    writeTable(out, table.table, look);
    writeClosing(out, table);
  }
}

void writeTranscriberTables(std::string& out, const Gathered& gathered, const Look& look) {
  out += "mode "sv;
  out += gathered.mode;
  out += ", "sv;
  out += gathered.edition;
  out += '\n';
  for (const PhaseTable& table : gathered.phases) {
    writePhaseHeading(out, table);
    writeTable(out, table.table, look);
    writeClosing(out, table);
  }
}

// The step table, the tree drawn in text, and the answers as ever.
class TextWriter final : public Writer {
 public:
  using Writer::Writer;
  void begin(const Begin& begin) override {
    tables_.begin(begin, begin.place);
  }
  void phase(const PhaseStart& start) override {
    tables_.phase(start);
  }
  void step(const Step& step) override {
    tables_.step(step);
  }
  void fault(const Fault& fault) override {
    tables_.fault(fault);
  }
  void end(const End& end) override;

 private:
  StepTables tables_;
  int shown_ = 0;
};

void TextWriter::end(const End& end) {
  tables_.end(end);
  const Gathered& gathered = tables_.gathered;
  int tree = gathered.root != noNode && settings_.show.tree == 1 ? 1 : 0;
  if ((settings_.show.steps == 1 || tree == 1) && shown_++ > 0) {
    text_ += '\n';  // a blank line between the expressions' pictures
  }
  if (settings_.show.steps == 1) {
    text_ += gathered.place;
    text_ += ": "sv;
    appendShown(text_, gathered.expression);
    text_ += '\n';
    if (gathered.program == Program::reckoner) {
      writeReckonerTables(text_, gathered, settings_.look);
    } else {
      writeTranscriberTables(text_, gathered, settings_.look);
    }
    writeOutcome(text_, gathered);
  }
  if (tree == 1) {
    text_ += settings_.show.steps == 1 ? "tree:\n" : "";
    writeTreeText(text_, gathered.tree, gathered.root, settings_.look.utf8);
  }
}

// The tree as a Graphviz digraph, for every expression that has one.
class DotWriter final : public Writer {
 public:
  using Writer::Writer;
  void end(const End& end) override {
    if (end.tree != nullptr) {
      writeDot(text_, *end.tree, end.root, end.expression);
    }
  }
};

}  // namespace

std::unique_ptr<Writer> makeTextWriter(const Settings& settings) {
  return std::make_unique<TextWriter>(settings);
}

std::unique_ptr<Writer> makeDotWriter(const Settings& settings) {
  return std::make_unique<DotWriter>(settings);
}

}  // namespace trace
