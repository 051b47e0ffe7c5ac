#include "trace/handout.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "trace/json.h"

namespace trace {
namespace {

constexpr Column answerColumns[] = {
    {"where", 0, 0, Mark::bold},
    {"expression", 0, 0, Mark::bold},
    {"answer", 0, 0, Mark::bold},
};

}  // namespace

void appendEscaped(std::string& out, std::string_view text, const std::array<bool, 256>& special,
                   void (*replace)(std::string& out, char c), int utf8) {
  std::string shown;
  if (utf8 == 1 && isPlain(text, {}) == 0) {
    shown = shownUtf8(text);
    text = shown;
  }
  if (text.empty()) {
    return;  // the part before or after a mark, as often as not
  }
  std::size_t first = 0;
  while (first < text.size() && !special[static_cast<unsigned char>(text[first])]) {
    ++first;
  }
  if (first == text.size()) {
    out += text;  // as nearly every text is
    return;
  }
  std::size_t run = 0;
  for (std::size_t at = first; at < text.size(); ++at) {
    if (special[static_cast<unsigned char>(text[at])]) {
      out.append(text.substr(run, at - run));
      replace(out, text[at]);
      run = at + 1;
    }
  }
  out.append(text.substr(run));
}

std::string escapedText(std::string_view text, Escape escape) {
  std::string out;
  escape(out, text);
  return out;
}

void appendMarked(std::string& out, const Table& table, const Cell& cell,
                  const std::array<bool, 256>& special, Replace replace, std::string_view open,
                  std::string_view close) {
  std::string_view text = table.textOf(cell);
  assert(isPlain(text, {}) == 1);
  std::size_t from = std::min(cell.markFrom, text.size());
  std::size_t to = std::min(cell.markTo, text.size());
  if (from >= to) {
    appendEscaped(out, text, special, replace, 0);
    return;
  }
  appendEscaped(out, text.substr(0, from), special, replace, 0);
  out += open;
  appendEscaped(out, text.substr(from, to - from), special, replace, 0);
  out += close;
  appendEscaped(out, text.substr(to), special, replace, 0);
}

std::string phaseTitle(const PhaseTable& table) {
  switch (table.phase) {
    case Phase::conversion:
      return "conversion to postfix";
    case Phase::evaluation:
      return "evaluation";
    case Phase::scan:
      return "scan, left to right: " + shownUtf8(table.text);
    case Phase::mirroredScan:
      return "scan of the text reversed, ) opening, ( closing, only a higher level popping: " +
             shownUtf8(table.text);
    case Phase::rebuild:
      return "rebuild, left to right: " + shownUtf8(table.text);
    case Phase::mirroredRebuild:
      return "rebuild of the text reversed, each fragment reversed: " + shownUtf8(table.text);
    default:
      return std::string(phaseName(table.phase));
  }
}

std::string shownUtf8(std::string_view bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
    return std::string(bytes);  // as nearly every text is
  }
  std::string shown;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = utf8SequenceLength(bytes.substr(at));
    auto byte = static_cast<unsigned char>(bytes[at]);
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
      ++at;
      continue;
    }
    shown.append(bytes.substr(at, length));
    at += length;
  }
  return shown;
}

void HandoutWriter::begin(const Begin& begin) {
  tables_.begin(begin, begin.place);
}

void HandoutWriter::phase(const PhaseStart& start) {
  tables_.phase(start);
}

void HandoutWriter::step(const Step& step) {
  tables_.step(step);
}

void HandoutWriter::fault(const Fault& fault) {
  tables_.fault(fault);
}

void HandoutWriter::end(const End& end) {
  tables_.end(end);
  if (opened_ == 0) {
    openDocument();
    opened_ = 1;
  }
  if (settings_.show.steps == 0 && settings_.show.tree == 0) {
    addAnswer(tables_.gathered);
    return;
  }
  writeExpression(tables_.gathered);
}

void HandoutWriter::writeExpression(const Gathered& gathered) {
  std::string title = gathered.place + ": " + shownUtf8(gathered.expression);
  if (gathered.program == Program::transcriber) {
    title += std::string(", mode ") + gathered.mode + ", " + gathered.edition;
  }
  heading(title);
  if (settings_.show.steps == 1) {
    for (const PhaseTable& phaseTable : gathered.phases) {
      if (phaseTable.table.rowCount() > 0 || gathered.program == Program::transcriber) {
        table(phaseTitle(phaseTable), phaseTable.table);
      }
      if (!phaseTable.closing.empty() && phaseTable.table.rowCount() > 0) {
        line(phaseTable.closing);
      }
    }
    if (gathered.failed == 1) {
      std::int32_t column = gathered.faultColumn > 0
                                ? gathered.faultColumn
                                : static_cast<std::int32_t>(gathered.faultText.size()) + 1;
      line(gathered.message + " at column " + std::to_string(column) + " of " +
           shownUtf8(gathered.faultText));
    } else {
      line((gathered.program == Program::reckoner ? "value: " : "result: ") +
           shownUtf8(gathered.answer));
    }
  }
  if (settings_.show.tree == 1 && gathered.root != noNode) {
    tree(gathered.tree, gathered.root);
  }
}

void HandoutWriter::addAnswer(const Gathered& gathered) {
  if (answers_.columns().empty()) {
    answers_.clear(answerColumns);
  }
  addTextCell(answers_, gathered.place, 0);
  addTextCell(answers_, gathered.expression, 0);
  addTextCell(answers_, gathered.failed == 1 ? gathered.message : gathered.answer, gathered.failed);
}

void HandoutWriter::close() {
  if (opened_ == 0) {
    openDocument();
    opened_ = 1;
  }
  if (answers_.rowCount() > 0) {
    table("answers", answers_);
  }
  closeDocument();
}

}  // namespace trace
