#include "trace/table.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>

#include "trace/output.h"

namespace trace {

using namespace std::string_view_literals;
namespace {

constexpr std::string_view markEnd = "\x1b[0m";

// Blue for what a row added and red for what it removed: a pair that readers
// who tell red from green apart poorly still tell apart, in the hues their
// terminal's palette makes legible on its background; the token being read
// in reverse video, which needs no hue at all.
constexpr std::array<std::string_view, markCount> markStarts = {"\x1b[1;34m", "\x1b[1;31m",
                                                                "\x1b[7m"};

std::string_view markStart(Mark mark) {
  return markStarts[static_cast<std::size_t>(mark)];
}

// The narrowest a column is cut to: its heading, and room for the ellipsis
// and at least one byte of its cells.
std::size_t narrowest(const Column& column) {
  return std::max<std::size_t>(column.heading.size(), 4);
}

std::vector<std::size_t> naturalWidths(const Table& table) {
  std::vector<std::size_t> widths;
  for (const Column& column : table.columns()) {
    widths.push_back(column.heading.size());
  }
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const Cell& cell = table.cell(row, i);
      widths[i] = std::max(widths[i], cell.to - cell.from);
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

// A cell's text as it is written, and the part of it marked; `table` when
// the text is the table's own, to be copied out of it.
struct Shown {
  std::string_view text;
  std::size_t markFrom;
  std::size_t markTo;
  const Table* table = nullptr;
};

// The cell, wider than `width` columns, as it is shown in them: cut at its
// left with the ellipsis, made in `room`, its mark moved along.
Shown cutCell(const Shown& cell, std::size_t width, const Look& look, std::string& room) {
  std::string_view ellipsis = look.utf8 == 1 ? "\u2026" : "...";
  std::size_t ellipsisWidth = look.utf8 == 1 ? 1 : 3;
  std::size_t dropped = cell.text.size() - (width - ellipsisWidth);
  auto moved = [&](std::size_t at) { return std::max(at, dropped) - dropped + ellipsis.size(); };
  room.assign(ellipsis);
  room.append(cell.text.substr(dropped));
  return {room, moved(cell.markFrom), moved(cell.markTo), nullptr};
}

// The room of a line has this many bytes past the longest the line can be,
// so that a gap of a few blanks, as nearly every gap is, is one store.
constexpr std::size_t slack = Table::slack;

char* blanks(char* at, std::size_t count) {
  static constexpr char some[slack + 1] = "                ";
  if (count <= slack) {
    std::memcpy(at, some, slack);  // past `count`, into the line's slack at the most
  } else {
    std::memset(at, ' ', count);
  }
  return at + count;
}

// The most a cell adds to its line beyond its column's width: the mark's
// escape codes, an ellipsis of three bytes shown as one, and the gap.
constexpr std::size_t cellRoom = markStarts[0].size() + markEnd.size() + 2 + 2;
static_assert(std::all_of(markStarts.begin(), markStarts.end(), [](std::string_view start) {
  return start.size() <= markStarts[0].size();
}));

// Writes the cell at `at`; `shownWidth` is its width on the screen, which
// the ellipsis makes smaller than its length in bytes.
char* writeCell(char* at, const Shown& cell, std::size_t shownWidth, std::size_t width,
                const Column& column, int marking, int last) {
  std::size_t padding = width > shownWidth ? width - shownWidth : 0;
  if (column.rightAligned == 1) {
    at = blanks(at, padding);
  }
  std::size_t from = marking == 1 ? std::min(cell.markFrom, cell.text.size()) : 0;
  std::size_t to = marking == 1 ? std::min(cell.markTo, cell.text.size()) : 0;
  if (from < to) {
    at = put(at, cell.text.substr(0, from));
    at = put(at, markStart(column.mark));
    at = put(at, cell.text.substr(from, to - from));
    at = put(at, markEnd);
    at = put(at, cell.text.substr(to));
  } else {
    at = cell.table != nullptr ? cell.table->copyOut(at, cell.text) : put(at, cell.text);
  }
  if (last == 0) {  // the padding of a cell aligned left, and the gap
    at = blanks(at, (column.rightAligned == 0 ? padding : 0) + 2);
  }
  return at;
}

// Writes one line of the table at `at`, which has room for the longest it
// can be and the slack past it: the headings for `row` past the last row.
// Returns the byte after its newline.
char* writeRow(char* const first, const Table& table, std::size_t row,
               const std::vector<std::size_t>& widths, const Look& look, std::string& cut) {
  std::span<const Column> columns = table.columns();
  const Cell* cells = row == table.rowCount() ? nullptr : &table.cell(row, 0);
  int marking = cells == nullptr ? 0 : look.marking;
  char* at = first;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    Shown given{columns[i].heading, 0, 0};
    if (cells != nullptr) {
      given = {table.textOf(cells[i]), cells[i].markFrom, cells[i].markTo, &table};
    }
    std::size_t shownWidth = std::min(given.text.size(), widths[i]);
    if (given.text.size() > widths[i]) {
      given = cutCell(given, widths[i], look, cut);
    }
    at = writeCell(at, given, shownWidth, widths[i], columns[i], marking,
                   i + 1 == columns.size() ? 1 : 0);
  }
  // A last cell left empty leaves the blanks before it.
  while (at > first && at[-1] == ' ') {
    --at;
  }
  *at++ = '\n';
  return at;
}

bool printable(char c) {
  return c >= ' ' && c <= '~';
}

}  // namespace

void Table::clear(std::span<const Column> columns, int printable) {
  columns_ = columns;
  printable_ = printable;
  used_ = 0;
  cells_.clear();
}

void Table::grow(std::size_t most) {
  text_.resize(std::max(2 * text_.size(), used_ + most));
}

void appendShown(std::string& out, std::string_view text) {
  if (std::all_of(text.begin(), text.end(), printable)) {
    out.append(text);  // as nearly every cell is
    return;
  }
  for (char c : text) {
    out += printable(c) ? c : '?';
  }
}

char* putNumber(char* at, std::int64_t number) {
  if (number >= 0 && number < 100) {  // a step's number or a column, as nearly every number is
    at[0] = static_cast<char>('0' + number / 10);
    at[number < 10 ? 0 : 1] = static_cast<char>('0' + number % 10);
    return at + (number < 10 ? 1 : 2);
  }
  auto written = std::to_chars(at, at + longestNumber, number);
  assert(written.ec == std::errc());  // 20 bytes hold any 64-bit number
  return written.ptr;
}

void writeTable(std::string& out, const Table& table, const Look& look) {
  if (table.columns().empty()) {
    return;
  }
  std::vector<std::size_t> widths = naturalWidths(table);
  const std::size_t window = look.terminal >= 0 ? terminalWidth(look.terminal) : look.width;
  if (window > 0) {
    fitWidths(widths, table.columns(), window);
  }
  // Every line is written into room made for the longest it can be, then
  // the text is cut to what was written.
  std::size_t lineRoom = 1 + slack;
  for (std::size_t width : widths) {
    lineRoom += width + cellRoom;
  }
  std::string cut;
  std::size_t used = out.size();
  for (std::size_t line = 0; line <= table.rowCount(); ++line) {
    // The headings first: the row past the last.
    std::size_t row = line == 0 ? table.rowCount() : line - 1;
    char* const first = roomIn(out, used, lineRoom);
    char* at = writeRow(first, table, row, widths, look, cut);
    assert(at + slack < first + lineRoom);  // the room held the line and the slack
    used += static_cast<std::size_t>(at - first);
  }
  out.resize(used);
}

void addJoinedCell(Table& table, std::span<const std::string> items, std::size_t markFrom) {
  std::size_t most = items.size();
  for (const std::string& item : items) {
    most += item.size();
  }
  char* const first = table.room(most);
  char* at = first;
  std::size_t from = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      *at++ = ' ';
    }
    if (i == markFrom) {
      from = static_cast<std::size_t>(at - first);
    }
    at = put(at, items[i]);
  }
  table.close(at, from, markFrom < items.size() ? static_cast<std::size_t>(at - first) : 0);
}

void addStepCells(Table& table, std::size_t step, std::int64_t column, std::string_view token) {
  addNumberCell(table, static_cast<std::int64_t>(step));
  addNumberCell(table, column);
  addTextCell(table, token, 1);
}

void addTextCell(Table& table, std::string_view text, int marked) {
  table.close(put(table.room(text.size()), text), 0, marked == 1 ? text.size() : 0);
}

void addNumberCell(Table& table, std::int64_t number) {
  table.close(putNumber(table.room(longestNumber), number), 0, 0);
}

std::size_t sameAtStart(std::span<const std::string> before, std::span<const std::string> now) {
  std::size_t same = 0;
  while (same < before.size() && same < now.size() && before[same] == now[same]) {
    ++same;
  }
  return same;
}

void writeFault(std::string& out, std::string_view expression, std::size_t column,
                std::string_view reason) {
  appendShown(out, expression);
  out += '\n';
  out.append(column > 1 ? column - 1 : 0, ' ');
  out += "^ "sv;
  out += reason;
  out += '\n';
}

}  // namespace trace
