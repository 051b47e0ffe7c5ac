#pragma once

// The trace as a table a person reads: columns as wide as their widest cell,
// set apart by two blanks, fitted to the width of a terminal by cutting the
// columns that may be cut at their left end, so that their right end, where
// a stack has its top and an output its latest token, stays in view.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trace {

// How the marked part of a cell is shown when marking is on.
enum class Mark : unsigned char { bold, reverse };

struct Column {
  std::string_view heading;
  int rightAligned;  // 1 for numbers
  int cutAtLeft;     // 1 when it may be cut to fit the width
  Mark mark;
};

// A cell's text, and the bytes [markFrom, markTo) of it that changed in its
// row. Every byte that is not printable ASCII is shown as "?".
struct Cell {
  std::string text;
  std::size_t markFrom = 0;
  std::size_t markTo = 0;
};

using Row = std::vector<Cell>;

struct Table {
  std::span<const Column> columns;
  std::vector<Row> rows;  // each with one cell per column
};

// Where the table goes.
struct Look {
  std::size_t width = 0;  // the terminal's width; 0 cuts nothing
  int utf8 = 0;           // 1: cut with "…", else with "..."
  int marking = 0;        // 1: marks shown bold or in reverse video
};

// The columns of a table of steps that stack and write: "step", "column",
// `tokenHeading`, "done", "why", "stack" and "output".
constexpr std::array<Column, 7> stepColumns(std::string_view tokenHeading) {
  return {{
      {"step", 1, 0, Mark::bold},
      {"column", 1, 0, Mark::bold},
      {tokenHeading, 0, 0, Mark::reverse},
      {"done", 0, 0, Mark::bold},
      {"why", 0, 0, Mark::bold},
      {"stack", 0, 1, Mark::bold},
      {"output", 0, 1, Mark::bold},
  }};
}

// A row's first three cells: the step's number, its column (1 for the
// first byte) and its token, marked as the current one.
Row stepRow(std::size_t step, std::int64_t column, std::string_view token);

// Appends the headings and the rows, one line each. A row with fewer cells
// than columns is blank in the rest.
void writeTable(std::string& out, const Table& table, const Look& look);

// A cell holding `items` joined by blanks, marked from item `markFrom` on.
Cell joinedCell(std::span<const std::string> items, std::size_t markFrom);

// A cell holding `text`, wholly marked when `marked` is 1.
Cell textCell(std::string_view text, int marked);

// How many items at the start of both lists are the same: the items after
// them in `now` are what changed.
std::size_t sameAtStart(std::span<const std::string> before, std::span<const std::string> now);

// "pop * +": the operators `popped` in the order they were written; "pop"
// alone when there are none.
std::string popsText(std::string_view popped);

// The actions of a step as one cell shows them: "pop * +, push -".
std::string joinedText(std::span<const std::string_view> actions);

// Appends `text` with every byte that is not printable ASCII as "?".
void appendShown(std::string& out, std::string_view text);

// Appends the expression, then under it a caret at `column` (the first
// byte is column 1) followed by `reason`, two lines.
void writeFault(std::string& out, std::string_view expression, std::size_t column,
                std::string_view reason);

}  // namespace trace
