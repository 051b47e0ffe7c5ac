#include <memory>
#include <string>

#include "trace/steps.h"
#include "trace/tree.h"
#include "trace/writer.h"

namespace trace {

using namespace std::string_view_literals;
namespace {

// The look of one table and the lines about it: the window's width read
// once for all of them, as it is now.
Look lookNow(const Look& look) {
  Look now = look;
  now.width = fittedWidth(look);
  now.terminal = -1;
  return now;
}

// Appends the heading of one of transcriber's tables, and what its phase reads.
void writePhaseHeading(std::string& out, const PhaseTable& table, std::size_t width) {
  const std::size_t start = out.size();
  out += phaseHeading(table.phase);
  appendShown(out, table.text);
  endWrapped(out, start, width);
}

// The line after a table, when it has one.
void writeClosing(std::string& out, const PhaseTable& table, std::size_t width) {
  if (!table.closing.empty()) {
    const std::size_t start = out.size();
    out += table.closing;
    endWrapped(out, start, width);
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
    const Look now = lookNow(look);
    const std::size_t start = out.size();
    out += phaseHeading(table.phase);
    out += ':';
    endWrapped(out, start, now.width);
    writeTable(out, table.table, now);
    writeClosing(out, table, now.width);
  }
}

void writeTranscriberTables(std::string& out, const Gathered& gathered, const Look& look) {
  out += "mode "sv;
  out += gathered.mode;
  out += ", "sv;
  out += gathered.edition;
  out += '\n';
  for (const PhaseTable& table : gathered.phases) {
    const Look now = lookNow(look);
    writePhaseHeading(out, table, now.width);
    writeTable(out, table.table, now);
    writeClosing(out, table, now.width);
  }
}

// The step table, the tree drawn in text, and the answers as ever.
class TextWriter final : public Writer {
 public:
  using Writer::Writer;
  void begin(const Begin& begin) override {
    if (headed_ == 0 && !settings_.sheet.heading.empty()) {
      text_ += settings_.sheet.heading;
      text_ += "\n\n"sv;
      headed_ = 1;
    }
    tables_.leaveBlank(settings_.sheet.blanks);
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
  int headed_ = 0;  // 1 once a worksheet's heading is written
};

void TextWriter::end(const End& end) {
  tables_.end(end);
  const Gathered& gathered = tables_.gathered;
  int tree = gathered.root != noNode && settings_.show.tree == 1 ? 1 : 0;
  if ((settings_.show.steps == 1 || tree == 1) && shown_++ > 0) {
    text_ += '\n';  // a blank line between the expressions' pictures
  }
  if (settings_.show.steps == 1) {
    const std::size_t start = text_.size();
    text_ += gathered.place;
    text_ += ": "sv;
    appendShown(text_, gathered.expression);
    endWrapped(text_, start, fittedWidth(settings_.look));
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
