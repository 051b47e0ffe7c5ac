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

// How readily a column gives up width to a narrow window, least first.
enum class Give : unsigned char {
  never,     // a number, aligned right, stays whole
  sentence,  // what was done and why: prose, which wraps as prose does
  items,     // a stack or an output, whole while the sentences can give
  token,     // the token being read, marked in reverse: wraps only last
};

Give giveOf(const Column& column) {
  if (column.rightAligned == 1) {
    return Give::never;
  }
  if (column.mark == Mark::current) {
    return Give::token;
  }
  return column.itemsLast == 1 ? Give::items : Give::sentence;
}

// While the "column" column is shown, no column is made narrower than
// this: narrower, a sentence breaks after nearly every word.
constexpr std::size_t comfortable = 12;

// The column that a narrow window does without: the token beside it says
// what the step reads, and the steps go in the order of the text.
constexpr std::string_view placeHeading = "column";

// The width of a line of columns `widths` wide, set apart by two blanks; a
// column 0 wide is left out, gap and all.
std::size_t lineWidth(const std::vector<std::size_t>& widths) {
  std::size_t total = 0;
  std::size_t shown = 0;
  for (std::size_t width : widths) {
    total += width;
    shown += width > 0 ? 1 : 0;
  }
  return shown > 0 ? total + 2 * (shown - 1) : 0;
}

// The narrowest each column is made but as the last resort: its heading,
// and for a sentence its longest word, which then is never broken.
std::vector<std::size_t> wordFloors(const Table& table) {
  std::vector<std::size_t> floors;
  for (const Column& column : table.columns()) {
    floors.push_back(column.heading.size());
  }
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    for (std::size_t i = 0; i < floors.size(); ++i) {
      if (giveOf(table.columns()[i]) != Give::sentence) {
        continue;
      }
      std::size_t word = 0;
      for (char c : table.textOf(table.cell(row, i))) {
        word = c == ' ' ? 0 : word + 1;
        floors[i] = std::max(floors[i], word);
      }
    }
  }
  return floors;
}

// Narrows the columns that give no later than `most`, the widest first, a
// byte at a time, to no less than their `floors` nor `least`, until the
// line fits `window`; true when it does.
bool narrow(std::vector<std::size_t>& widths, std::span<const Column> columns,
            const std::vector<std::size_t>& floors, Give most, std::size_t least,
            std::size_t window) {
  std::size_t total = lineWidth(widths);
  while (total > window) {
    std::size_t widest = widths.size();
    for (std::size_t i = 0; i < widths.size(); ++i) {
      Give give = giveOf(columns[i]);
      if (give != Give::never && give <= most && widths[i] > std::max(floors[i], least) &&
          (widest == widths.size() || widths[i] > widths[widest])) {
        widest = i;
      }
    }
    if (widest == widths.size()) {
      return false;
    }
    --widths[widest];
    --total;
  }
  return true;
}

// Makes the natural `widths` of `table`, too wide for `window`, fit it: the
// sentences narrowed first, then the stacks and outputs, none below a
// comfortable width; else the same without the "column" column, and then
// the sentences down to their longest words; else every column aligned
// left down to its heading, which at the narrowest window fits any table
// of steps.
void fitWidths(std::vector<std::size_t>& widths, const Table& table, std::size_t window) {
  std::span<const Column> columns = table.columns();
  const std::vector<std::size_t> natural = widths;
  std::vector<std::size_t> floors = wordFloors(table);
  auto comfortably = [&] {
    return narrow(widths, columns, floors, Give::sentence, comfortable, window) ||
           narrow(widths, columns, floors, Give::items, comfortable, window);
  };
  if (comfortably()) {
    return;
  }
  widths = natural;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    widths[i] = columns[i].heading == placeHeading ? 0 : widths[i];
  }
  if (comfortably() || narrow(widths, columns, floors, Give::sentence, 0, window)) {
    return;
  }
  for (std::size_t i = 0; i < widths.size(); ++i) {
    floors[i] = columns[i].heading.size();
  }
  narrow(widths, columns, floors, Give::token, 0, window);
}

// A cell's text as it is written, and the part of it marked; `table` when
// the text is the table's own, to be copied out of it.
struct Shown {
  std::string_view text;
  std::size_t markFrom;
  std::size_t markTo;
  const Table* table = nullptr;
};

// The cell of `row` in column `i`, or its heading for the row past the last.
Shown shownCell(const Table& table, std::size_t row, std::size_t i) {
  if (row == table.rowCount()) {
    return {table.columns()[i].heading, 0, 0};
  }
  const Cell& cell = table.cell(row, i);
  return {table.textOf(cell), cell.markFrom, cell.markTo, &table};
}

// The bytes [from, to) of a cell that go on one of its lines.
struct Piece {
  std::size_t from;
  std::size_t to;
};

// Whether the word at `at` starts with a sign, an operator or a bracket,
// which belongs with the word before it: "push -", "until )".
bool startsWithSign(std::string_view text, std::size_t at) {
  const char c = at < text.size() ? text[at] : 'a';
  const char lower = static_cast<char>(c | 0x20);
  return !(c >= '0' && c <= '9') && !(lower >= 'a' && lower <= 'z');
}

// The blank that the piece of `text` from `at` breaks at: the last one that
// leaves it no wider than `width`; in a sentence the last one before a word
// that is no sign, where there is one. npos for none.
std::size_t breakingBlank(std::string_view text, std::size_t at, std::size_t width, int sentence) {
  std::size_t last = std::string_view::npos;
  for (std::size_t blank = at + width; blank > at; --blank) {  // a blank just past it too
    if (text[blank] != ' ') {
      continue;
    }
    last = last == std::string_view::npos ? blank : last;
    if (sentence == 0 || !startsWithSign(text, blank + 1)) {
      return blank;
    }
  }
  return last;
}

// Breaks `text` into pieces of at most `width` bytes at the blanks that
// breakingBlank() chooses, or where the width ends when there is none; the
// blanks at a break go on neither line. An empty text is one piece.
void breakCell(std::string_view text, std::size_t width, int sentence, std::vector<Piece>& pieces) {
  std::size_t at = 0;
  while (text.size() - at > width) {
    std::size_t blank = breakingBlank(text, at, width, sentence);
    std::size_t end = blank == std::string_view::npos ? at : blank;
    std::size_t next = end;
    while (end > at && text[end - 1] == ' ') {
      --end;
    }
    if (end == at) {  // a word longer than the column
      end = at + width;
      next = end;
    }
    pieces.push_back({at, end});
    at = next;
    while (at < text.size() && text[at] == ' ') {
      ++at;
    }
  }
  if (at < text.size() || pieces.empty()) {
    pieces.push_back({at, text.size()});
  }
}

// The piece of `cell`, its mark cut to what of it the piece holds.
Shown pieceOf(const Shown& cell, Piece piece) {
  auto inPiece = [&](std::size_t at) { return std::clamp(at, piece.from, piece.to) - piece.from; };
  return {cell.text.substr(piece.from, piece.to - piece.from), inPiece(cell.markFrom),
          inPiece(cell.markTo), cell.table};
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
// escape codes and the gap.
constexpr std::size_t cellRoom = markStarts[0].size() + markEnd.size() + 2;
static_assert(std::all_of(markStarts.begin(), markStarts.end(), [](std::string_view start) {
  return start.size() <= markStarts[0].size();
}));

// Writes the cell at `at`, padded to `width`. Nearly every byte of a table
// goes through here: it is made part of the loop over a row's cells.
[[gnu::always_inline]] inline char* writeCell(char* at, const Shown& cell, std::size_t width,
                                              const Column& column, int marking, int last) {
  std::size_t padding = width > cell.text.size() ? width - cell.text.size() : 0;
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

// Ends the line begun at `first` whose text ends before `at`; a last cell
// left empty leaves the blanks before it. Returns the byte after its newline.
char* endLine(char* const first, char* at) {
  while (at > first && at[-1] == ' ') {
    --at;
  }
  *at++ = '\n';
  return at;
}

// Writes one line of the table at `at`, which has room for the longest it
// can be and the slack past it: the headings for `row` past the last row.
// Returns the byte after its newline.
char* writeRow(char* const first, const Table& table, std::size_t row,
               const std::vector<std::size_t>& widths, int marking) {
  std::span<const Column> columns = table.columns();
  const Cell* cells = row == table.rowCount() ? nullptr : &table.cell(row, 0);
  char* at = first;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    Shown given{columns[i].heading, 0, 0};
    if (cells != nullptr) {
      given = {table.textOf(cells[i]), cells[i].markFrom, cells[i].markTo, &table};
    }
    at = writeCell(at, given, widths[i], columns[i], cells == nullptr ? 0 : marking,
                   i + 1 == columns.size() ? 1 : 0);
  }
  return endLine(first, at);
}

// Breaks each cell of `row` (the headings past the last row) into the
// pieces its column's width holds; returns how many lines the row takes.
std::size_t breakRow(const Table& table, std::size_t row, const std::vector<std::size_t>& widths,
                     std::vector<std::vector<Piece>>& pieces) {
  std::size_t height = 1;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    pieces[i].clear();
    if (widths[i] > 0) {
      const int sentence = giveOf(table.columns()[i]) == Give::sentence ? 1 : 0;
      breakCell(shownCell(table, row, i).text, widths[i], sentence, pieces[i]);
      height = std::max(height, pieces[i].size());
    }
  }
  return height;
}

// Writes line `line` of the row broken into `pieces` at `first`, as
// writeRow does a row of one line: a cell with fewer lines is blank on the
// rest, a column 0 wide is left out. Every piece of a mark is opened and
// closed on its own line.
char* writePieces(char* const first, const Table& table, std::size_t row, std::size_t line,
                  const std::vector<std::size_t>& widths,
                  const std::vector<std::vector<Piece>>& pieces, int marking) {
  std::span<const Column> columns = table.columns();
  char* at = first;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (widths[i] == 0) {
      continue;
    }
    Shown piece{"", 0, 0};
    if (line < pieces[i].size()) {
      piece = pieceOf(shownCell(table, row, i), pieces[i][line]);
    }
    at = writeCell(at, piece, widths[i], columns[i], row == table.rowCount() ? 0 : marking,
                   i + 1 == columns.size() ? 1 : 0);
  }
  return endLine(first, at);
}

// The room a line of columns `widths` wide is written in.
std::size_t roomOfLine(const std::vector<std::size_t>& widths) {
  std::size_t lineRoom = 1 + slack;
  for (std::size_t width : widths) {
    lineRoom += width + cellRoom;
  }
  return lineRoom;
}

// Writes the table with every cell broken to its column's `widths`, a row
// on as many lines as its tallest cell takes.
void writeWrapped(std::string& out, const Table& table, const std::vector<std::size_t>& widths,
                  int marking) {
  const std::size_t lineRoom = roomOfLine(widths);
  std::vector<std::vector<Piece>> pieces(widths.size());
  std::size_t used = out.size();
  for (std::size_t line = 0; line <= table.rowCount(); ++line) {
    std::size_t row = line == 0 ? table.rowCount() : line - 1;
    std::size_t height = breakRow(table, row, widths, pieces);
    for (std::size_t part = 0; part < height; ++part) {
      char* const first = roomIn(out, used, lineRoom);
      char* at = writePieces(first, table, row, part, widths, pieces, marking);
      assert(at + slack < first + lineRoom);  // the room held the line and the slack
      used += static_cast<std::size_t>(at - first);
    }
  }
  out.resize(used);
}

// The display columns and the bytes of the character that `text` starts
// with, in UTF-8; a byte that starts none is one column.
std::pair<std::size_t, std::size_t> firstCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t bytes = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
  if (bytes == 1 || bytes > text.size()) {
    return {1, 1};
  }
  char32_t code = lead & (0x7fU >> bytes);
  for (std::size_t i = 1; i < bytes; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xc0U) != 0x80U) {
      return {1, 1};
    }
    code = (code << 6) | (next & 0x3fU);
  }
  // The blocks a terminal draws two columns wide: the Hangul jamo, the CJK
  // ideographs, syllables and forms, the full-width forms, the pictographs.
  constexpr std::pair<char32_t, char32_t> wide[] = {
      {0x1100, 0x115f},   {0x2e80, 0x303e}, {0x3041, 0x33ff},   {0x3400, 0x4dbf},
      {0x4e00, 0xa4cf},   {0xac00, 0xd7a3}, {0xf900, 0xfaff},   {0xfe30, 0xfe4f},
      {0xff00, 0xff60},   {0xffe0, 0xffe6}, {0x1f300, 0x1f64f}, {0x1f900, 0x1f9ff},
      {0x20000, 0x3fffd},
  };
  auto inBlock = [code](const auto& block) { return code >= block.first && code <= block.second; };
  return {std::any_of(std::begin(wide), std::end(wide), inBlock) ? 2 : 1, bytes};
}

// How many bytes at the start of `text` take at most `width` columns: at
// least its first character, and never part of one.
std::size_t bytesFitting(std::string_view text, std::size_t width) {
  std::size_t bytes = 0;
  std::size_t columns = 0;
  while (bytes < text.size()) {
    auto [shown, length] = firstCharacter(text.substr(bytes));
    if (bytes > 0 && columns + shown > width) {
      break;
    }
    columns += shown;
    bytes += length;
  }
  return bytes;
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

char* putLongNumber(char* at, std::int64_t number) {
  auto written = std::to_chars(at, at + longestNumber, number);
  assert(written.ec == std::errc());  // 20 bytes hold any 64-bit number
  return written.ptr;
}

std::size_t fittedWidth(const Look& look) {
  const std::size_t width = look.terminal >= 0 ? terminalWidth(look.terminal) : look.width;
  return width == 0 ? 0 : std::max(width, narrowestWindow);
}

void endWrapped(std::string& out, std::size_t start, std::size_t width) {
  if (width == 0 || out.size() - start <= width) {  // no character is less than a byte wide
    out += '\n';
    return;
  }
  const std::string line = out.substr(start);
  out.resize(start);
  std::string_view rest = line;
  for (std::size_t fits = bytesFitting(rest, width); fits < rest.size();
       fits = bytesFitting(rest, width)) {
    std::size_t end = rest.rfind(' ', fits);  // a blank just past what fits breaks there too
    std::size_t next = end + 1;
    while (end != std::string_view::npos && end > 0 && rest[end - 1] == ' ') {
      --end;
    }
    if (end == std::string_view::npos || end == 0) {  // a word wider than the window
      end = fits;
      next = fits;
    }
    out.append(rest.substr(0, end));
    out += '\n';
    rest.remove_prefix(std::min(rest.find_first_not_of(' ', next), rest.size()));
  }
  out.append(rest);
  out += '\n';
}

void writeTable(std::string& out, const Table& table, const Look& look) {
  if (table.columns().empty()) {
    return;
  }
  std::vector<std::size_t> widths = naturalWidths(table);
  const std::size_t window = fittedWidth(look);
  if (window > 0 && lineWidth(widths) > window) {
    fitWidths(widths, table, window);
    writeWrapped(out, table, widths, look.marking);
    return;
  }
  // Every line is written into room made for the longest it can be, then
  // the text is cut to what was written.
  const std::size_t lineRoom = roomOfLine(widths);
  std::size_t used = out.size();
  for (std::size_t line = 0; line <= table.rowCount(); ++line) {
    // The headings first: the row past the last.
    std::size_t row = line == 0 ? table.rowCount() : line - 1;
    char* const first = roomIn(out, used, lineRoom);
    char* at = writeRow(first, table, row, widths, look.marking);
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
