#include "trace/table.h"

#include <algorithm>

namespace trace {
namespace {

constexpr std::string_view markEnd = "\x1b[0m";

std::string_view markStart(Mark mark) {
  return mark == Mark::bold ? "\x1b[1m" : "\x1b[7m";
}

// The narrowest a column is cut to: its heading, and room for the ellipsis
// and at least one byte of its cells.
std::size_t narrowest(const Column& column) {
  return std::max<std::size_t>(column.heading.size(), 4);
}

std::vector<std::size_t> naturalWidths(const Table& table) {
  std::vector<std::size_t> widths;
  for (const Column& column : table.columns) {
    widths.push_back(column.heading.size());
  }
  for (const Row& row : table.rows) {
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].text.size());
    }
  }
  return widths;
}

// Narrows the columns that may be cut, the widest first, a byte at a time,
// until the lines fit `width` or none can be narrowed further.
void fitWidths(std::vector<std::size_t>& widths, std::span<const Column> columns,
               std::size_t width) {
  std::size_t total = 2 * (widths.size() - 1);
  for (std::size_t w : widths) {
    total += w;
  }
  while (total > width) {
    std::size_t widest = widths.size();
    for (std::size_t i = 0; i < widths.size(); ++i) {
      if (columns[i].cutAtLeft == 1 && widths[i] > narrowest(columns[i]) &&
          (widest == widths.size() || widths[i] > widths[widest])) {
        widest = i;
      }
    }
    if (widest == widths.size()) {
      return;
    }
    --widths[widest];
    --total;
  }
}

// The cell as it is shown in `width` columns: cut at its left with the
// ellipsis when it is wider, its mark moved along.
Cell cutCell(const Cell& cell, std::size_t width, const Look& look) {
  if (cell.text.size() <= width) {
    return cell;
  }
  std::string_view ellipsis = look.utf8 == 1 ? "\u2026" : "...";
  std::size_t ellipsisWidth = look.utf8 == 1 ? 1 : 3;
  std::size_t dropped = cell.text.size() - (width - ellipsisWidth);
  auto moved = [&](std::size_t at) { return std::max(at, dropped) - dropped + ellipsis.size(); };
  Cell shown;
  shown.text.assign(ellipsis);
  shown.text.append(cell.text, dropped);
  shown.markFrom = moved(cell.markFrom);
  shown.markTo = moved(cell.markTo);
  return shown;
}

// `shownWidth` is the cell's width on the screen, which the ellipsis makes
// smaller than its length in bytes.
void writeCell(std::string& out, const Cell& cell, std::size_t shownWidth, std::size_t width,
               const Column& column, const Look& look, int last) {
  std::size_t padding = width > shownWidth ? width - shownWidth : 0;
  if (column.rightAligned == 1) {
    out.append(padding, ' ');
  }
  std::size_t from = std::min(cell.markFrom, cell.text.size());
  std::size_t to = std::min(cell.markTo, cell.text.size());
  if (look.marking == 1 && from < to) {
    out.append(cell.text, 0, from);
    out += markStart(column.mark);
    out.append(cell.text, from, to - from);
    out += markEnd;
    out.append(cell.text, to);
  } else {
    out += cell.text;
  }
  if (column.rightAligned == 0 && last == 0) {
    out.append(padding, ' ');
  }
}

void writeRow(std::string& out, const Row& row, const std::vector<std::size_t>& widths,
              std::span<const Column> columns, const Look& look) {
  Cell blank;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Cell& given = i < row.size() ? row[i] : blank;
    std::size_t shownWidth = given.text.size() > widths[i] ? widths[i] : given.text.size();
    int last = i + 1 == columns.size() ? 1 : 0;
    // Only a cell wider than its column is copied, to be cut.
    if (given.text.size() > widths[i]) {
      writeCell(out, cutCell(given, widths[i], look), shownWidth, widths[i], columns[i], look,
                last);
    } else {
      writeCell(out, given, shownWidth, widths[i], columns[i], look, last);
    }
    if (i + 1 < columns.size()) {
      out += "  ";
    }
  }
  // A last cell left empty leaves the blanks before it.
  while (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  out += '\n';
}

}  // namespace

void appendShown(std::string& out, std::string_view text) {
  auto printable = [](char c) { return c >= ' ' && c <= '~'; };
  if (std::all_of(text.begin(), text.end(), printable)) {
    out.append(text);  // as nearly every cell is
    return;
  }
  for (char c : text) {
    out += printable(c) ? c : '?';
  }
}

void writeTable(std::string& out, const Table& table, const Look& look) {
  if (table.columns.empty()) {
    return;
  }
  std::vector<std::size_t> widths = naturalWidths(table);
  if (look.width > 0) {
    fitWidths(widths, table.columns, look.width);
  }
  Row headings;
  for (const Column& column : table.columns) {
    headings.push_back(textCell(column.heading, 0));
  }
  Look plain = look;
  plain.marking = 0;
  writeRow(out, headings, widths, table.columns, plain);
  for (const Row& row : table.rows) {
    writeRow(out, row, widths, table.columns, look);
  }
}

Cell joinedCell(std::span<const std::string> items, std::size_t markFrom) {
  Cell cell;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      cell.text += ' ';
    }
    if (i == markFrom) {
      cell.markFrom = cell.text.size();
    }
    appendShown(cell.text, items[i]);
  }
  cell.markTo = markFrom < items.size() ? cell.text.size() : 0;
  return cell;
}

Row stepRow(std::size_t step, std::int64_t column, std::string_view token) {
  return {textCell(std::to_string(step), 0), textCell(std::to_string(column), 0),
          textCell(token, 1)};
}

Cell textCell(std::string_view text, int marked) {
  Cell cell;
  appendShown(cell.text, text);
  cell.markTo = marked == 1 ? cell.text.size() : 0;
  return cell;
}

std::size_t sameAtStart(std::span<const std::string> before, std::span<const std::string> now) {
  std::size_t same = 0;
  while (same < before.size() && same < now.size() && before[same] == now[same]) {
    ++same;
  }
  return same;
}

std::string popsText(std::string_view popped) {
  std::string text = "pop";
  for (char c : popped) {
    text += ' ';
    text += c;
  }
  return text;
}

std::string joinedText(std::span<const std::string_view> actions) {
  std::string text;
  for (std::string_view action : actions) {
    text += text.empty() ? "" : ", ";
    text += action;
  }
  return text;
}

void writeFault(std::string& out, std::string_view expression, std::size_t column,
                std::string_view reason) {
  appendShown(out, expression);
  out += '\n';
  out.append(column > 1 ? column - 1 : 0, ' ');
  out += "^ ";
  out += reason;
  out += '\n';
}

}  // namespace trace
