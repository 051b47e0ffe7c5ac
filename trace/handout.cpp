#include "trace/handout.h"

#include <algorithm>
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

std::string markedText(const Cell& cell, std::string (*escape)(std::string_view),
                       std::string_view open, std::string_view close) {
  std::size_t from = std::min(cell.markFrom, cell.text.size());
  std::size_t to = std::min(cell.markTo, cell.text.size());
  std::string_view text = cell.text;
  if (from >= to) {
    return escape(text);
  }
  return escape(text.substr(0, from)) + std::string(open) + escape(text.substr(from, to - from)) +
         std::string(close) + escape(text.substr(to));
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
      if (!phaseTable.table.rows.empty() || gathered.program == Program::transcriber) {
        table(phaseTitle(phaseTable), phaseTable.table);
      }
      if (!phaseTable.closing.empty() && !phaseTable.table.rows.empty()) {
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
  answers_.columns = answerColumns;
  answers_.rows.push_back(
      {textCell(gathered.place, 0), textCell(gathered.expression, 0),
       textCell(gathered.failed == 1 ? gathered.message : gathered.answer, gathered.failed)});
}

void HandoutWriter::close() {
  if (opened_ == 0) {
    openDocument();
    opened_ = 1;
  }
  if (!answers_.rows.empty()) {
    table("answers", answers_);
  }
  closeDocument();
}

}  // namespace trace
