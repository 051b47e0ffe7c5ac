#pragma once

// The trace as a table a person reads: columns as wide as their widest cell,
// set apart by two blanks, one line a row. At a terminal too narrow for
// that, the cells wrap onto continuation lines inside their own columns, so
// that nothing of them is lost: the sentences first, then the stacks and
// outputs, and the "column" column is left out when even that is not room
// enough.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trace {

// What the marked part of a cell is, and so how it is shown when marking is
// on: what the row added (a stack's or an output's new items), what it
// removed (the operators it popped, where its "done" cell names them), or
// the token being read. Each has a mark of its own in every format.
enum class Mark : unsigned char { added, removed, current };

inline constexpr std::size_t markCount = 3;

struct Column {
  std::string_view heading;
  int rightAligned;  // 1 for numbers
  // 1 for a column of items (a stack, an output), kept on one line until the
  // sentences beside it can give no more room; a column aligned left wraps.
  int itemsLast;
  Mark mark;
};

// A cell: the bytes [from, to) of its table's text, and the bytes
// [markFrom, markTo) of it, counted from its start, that changed in its row.
struct Cell {
  std::size_t from = 0;
  std::size_t to = 0;
  std::size_t markFrom = 0;
  std::size_t markTo = 0;
};

// A cell of items joined by a separator, as a row's list (a stack, an
// output) gives it (steps.h): its text as shown, with Table::slack bytes
// readable past it; where each item ends in it; and the first item that
// differs from the row before's, from which it is marked to its end (the
// count of items for none). The items before that one are the row
// before's, byte for byte.
struct ItemsCell {
  std::string_view text;
  std::span<const std::size_t> ends;
  std::size_t changed;
  std::size_t separator;  // the bytes between two items: 0 or 1
  // Where the item `item` starts in the text.
  std::size_t startOf(std::size_t item) const {
    return item == 0 ? 0 : ends[item - 1] + separator;
  }
};

// The rows of a table, one cell a column, their texts written one after
// another into one buffer as they come: a table of any length makes no
// string of its own a cell, and cleared for the next expression it keeps
// its room. Every byte of its text is printable ASCII (a byte that is not
// is shown as "?"), which the writers' escapes rely on.
class Table {
 public:
  Table() = default;
  explicit Table(std::span<const Column> columns) : columns_(columns) {}

  std::span<const Column> columns() const {
    return columns_;
  }
  std::size_t rowCount() const {
    return columns_.empty() ? 0 : cells_.size() / columns_.size();
  }
  const Cell& cell(std::size_t row, std::size_t column) const {
    return cells_[row * columns_.size() + column];
  }
  std::string_view textOf(const Cell& cell) const {
    return {text_.data() + cell.from, cell.to - cell.from};
  }
  // Empties the table for `columns`, keeping its room. With `printable` 1
  // the caller vouches that every byte its cells will be given is
  // printable ASCII, and they are copied without a second look.
  void clear(std::span<const Column> columns, int printable = 0);

  // Room for `most` more bytes of cells: the next cell is written from the
  // pointer returned, at most `most` bytes, and ended by close() at the
  // byte after its last, with the part [markFrom, markTo) of it marked;
  // every byte of it that is not printable ASCII is shown as "?".
  char* room(std::size_t most) {
    if (used_ + most + slack > text_.size()) {
      grow(most + slack);
    }
    opened_ = used_;
    most_ = most;
    return text_.data() + used_;
  }
  void close(char* end, std::size_t markFrom, std::size_t markTo) {
    std::size_t to = offsetOf(end);
    assert(to >= opened_ && to - opened_ <= most_);  // the cell kept to the room it asked for
    show(text_.data() + opened_, end);
    cells_.push_back({opened_, to, markFrom, markTo});
    used_ = to;
  }
  // A cell of `text`, wholly marked when `marked` is 1; of `number` in
  // decimal; of items.
  void addText(std::string_view text, int marked);
  void addNumber(std::int64_t number);
  void addItems(const ItemsCell& cell);
  // The cells that begin a row of steps: one or two numbers and a text, marked.
  void addStepCells(std::int64_t step, std::int64_t column, std::string_view token) {
    addNumber(step);
    addNumber(column);
    addText(token, 1);
  }
  void addStepCells(std::int64_t step, std::string_view token) {
    addNumber(step);
    addText(token, 1);
  }
  // Shows every byte of [from, to), written since room(), that is not
  // printable ASCII as "?", as close() does the whole cell's.
  void show(char* from, char* to) {
    auto notPrintable = [](char c) { return c < ' ' || c > '~'; };
    if (printable_ == 0) {
      std::replace_if(from, to, notPrintable, '?');
    }
    assert(std::none_of(from, to, notPrintable));  // as the caller vouched with `printable`
  }
  // Where `at`, written since room(), is in the text; and back.
  std::size_t offsetOf(const char* at) const {
    return static_cast<std::size_t>(at - text_.data());
  }
  const char* at(std::size_t offset) const {
    return text_.data() + offset;
  }

  // The text keeps this many bytes past its last cell, so that a cell is
  // copied out in moves of this many bytes without a look at its length.
  static constexpr std::size_t slack = 16;
  // Copies `text`, a part of the table's text, to `at`, which has room for
  // it and `slack` bytes more; returns the byte after it.
  char* copyOut(char* at, std::string_view text) const {
    assert(text.data() >= text_.data() && text.data() + text.size() <= text_.data() + used_ &&
           used_ + slack <= text_.size());
    return copyInMoves(at, text);
  }
  // Copies `text` to `at` in moves of `slack` bytes: both have room for
  // `slack` bytes past it, which the caller vouches for.
  static char* copyInMoves(char* at, std::string_view text) {
    for (std::size_t done = 0; done < text.size(); done += slack) {
      std::memcpy(at + done, text.data() + done, slack);
    }
    return at + text.size();
  }

 private:
  // Makes room for `most` more bytes.
  void grow(std::size_t most);

  std::span<const Column> columns_;
  // Its size is its room: the cells are its first used_ bytes.
  std::string text_;
  std::size_t used_ = 0;
  std::vector<Cell> cells_;
  std::size_t opened_ = 0;
  std::size_t most_ = 0;
  int printable_ = 0;
};

// Where the table goes.
struct Look {
  std::size_t width = 0;  // the terminal's width; 0 (a pipe, a file) wraps nothing
  int utf8 = 0;           // 1: the tree is drawn with lines, else with ASCII
  int marking = 0;        // 1: marks shown in colour or in reverse video
  // The terminal whose width each table reads again, as its window may be
  // resized between two; -1 for none, where `width` holds.
  int terminal = -1;
};

// The narrowest window a table is laid out for: a narrower one gets this
// layout, and its terminal wraps the lines itself.
inline constexpr std::size_t narrowestWindow = 60;

// The width the table and the lines about it are to fit, read from the
// terminal again when it has one: 0 for none, else no less than
// narrowestWindow.
std::size_t fittedWidth(const Look& look);

// Ends the line of `out` that starts at `start` with a newline, first
// breaking it at blanks into lines of at most `width` display columns (a
// word longer than that broken where it reaches it); 0 breaks nothing.
// Columns are counted a character each, a wide one two, whatever its bytes.
void endWrapped(std::string& out, std::size_t start, std::size_t width);

// The columns of a table of steps that stack and write: "step", "column",
// `tokenHeading`, "done", "why", "stack" and "output".
constexpr std::array<Column, 7> stepColumns(std::string_view tokenHeading) {
  return {{
      {"step", 1, 0, Mark::added},
      {"column", 1, 0, Mark::added},
      {tokenHeading, 0, 0, Mark::current},
      {"done", 0, 0, Mark::removed},
      {"why", 0, 0, Mark::added},
      {"stack", 0, 1, Mark::added},
      {"output", 0, 1, Mark::added},
  }};
}

// Appends the headings and the rows, fitted to fittedWidth(look): one line
// a row when they fit it or it is 0.
void writeTable(std::string& out, const Table& table, const Look& look);

// Adds a cell holding `items` joined by blanks, marked from item `markFrom` on.
void addJoinedCell(Table& table, std::span<const std::string> items, std::size_t markFrom);

// The most bytes a number takes in decimal, its sign included.
inline constexpr std::size_t longestNumber = 20;

// Writes `number` in decimal at `at`; returns the byte after it. A step's
// number or a column, as nearly every number is, is written here, in the
// few moves of every row's first cells rather than a call; any other by
// putLongNumber.
char* putLongNumber(char* at, std::int64_t number);
[[gnu::always_inline]] inline char* putNumber(char* at, std::int64_t number) {
  if (number >= 0 && number < 100) {
    at[0] = static_cast<char>('0' + number / 10);
    at[number < 10 ? 0 : 1] = static_cast<char>('0' + number % 10);
    return at + (number < 10 ? 1 : 2);
  }
  return putLongNumber(at, number);
}

// Room for `most` bytes at `used` in `out`, which it grows to hold them
// and a block more: a few rows, as each zero fill of a resize is cheapest
// short (a long one goes a byte an instruction). Returns where they go.
inline char* roomIn(std::string& out, std::size_t used, std::size_t most) {
  constexpr std::size_t block = 1024;
  if (used + most > out.size()) {
    out.resize(used + most + block);
  }
  return out.data() + used;
}

// Copies `text` to `at`; returns the byte after it. A token of a few bytes,
// as most are, is copied in a few moves, not a call.
[[gnu::always_inline]] inline char* put(char* at, std::string_view text) {
  std::size_t size = text.size();
  const char* from = text.data();
  if (size == 1) {  // a character, as most tokens are
    *at = *from;
  } else if (size - 1 < 3) {  // 2 or 3 bytes; 0 wraps around past it
    at[0] = from[0];
    at[size / 2] = from[size / 2];
    at[size - 1] = from[size - 1];
  } else if (size > 16) {
    std::memcpy(at, from, size);
  } else if (size >= 8) {
    std::memcpy(at, from, 8);
    std::memcpy(at + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(at, from, 4);
    std::memcpy(at + size - 4, from + size - 4, 4);
  }
  return at + size;
}

// The cells below go into any table of rows that makes room for a cell and
// closes it as Table does: a Table, or a handout's rows written as they
// come (handout.h).

inline void Table::addText(std::string_view text, int marked) {
  close(put(room(text.size()), text), 0, marked == 1 ? text.size() : 0);
}

inline void Table::addNumber(std::int64_t number) {
  close(putNumber(room(longestNumber), number), 0, 0);
}

inline void Table::addItems(const ItemsCell& cell) {
  const std::size_t count = cell.ends.size();
  const std::size_t size = cell.text.size();
  const std::size_t from = cell.changed < count ? cell.startOf(cell.changed) : 0;
  close(put(room(size), cell.text), from, cell.changed < count ? size : 0);
}

// Adds a cell holding `text`, wholly marked when `marked` is 1.
template <class Cells>
void addTextCell(Cells& cells, std::string_view text, int marked) {
  cells.addText(text, marked);
}

// Adds a cell holding `number` in decimal.
template <class Cells>
void addNumberCell(Cells& cells, std::int64_t number) {
  cells.addNumber(number);
}

// Adds a row's first three cells: the step's number, its column (1 for the
// first byte) and its token, marked as the current one.
template <class Cells>
void addStepCells(Cells& cells, std::size_t step, std::int64_t column, std::string_view token) {
  cells.addStepCells(static_cast<std::int64_t>(step), column, token);
}

// Adds a row's first two cells where it has no column: the step's number
// and its token, marked as the current one.
template <class Cells>
void addStepCells(Cells& cells, std::size_t step, std::string_view token) {
  cells.addStepCells(static_cast<std::int64_t>(step), token);
}

// How many items at the start of both lists are the same: the items after
// them in `now` are what changed.
std::size_t sameAtStart(std::span<const std::string> before, std::span<const std::string> now);

// Appends `text` with every byte that is not printable ASCII as "?".
void appendShown(std::string& out, std::string_view text);

// Appends the expression, then under it a caret at `column` (the first
// byte is column 1) followed by `reason`, two lines.
void writeFault(std::string& out, std::string_view expression, std::size_t column,
                std::string_view reason);

}  // namespace trace
