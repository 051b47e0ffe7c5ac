/*
 * Keeps a model of a terminal's screen: the bytes a program writes go in through feed, and row,
 * text and reversed read back what would be seen. feed sorts the bytes into characters to put in a
 * cell, control characters and escape sequences, and holds an unfinished sequence in pending_, so
 * its input may be cut at any byte. The sequences move the cursor, change cells or set modes, and
 * they share the cursor, the scrolling region from top_ to bottom_ and the reverse mark. Rows and
 * columns count from 0 here but from 1 in the sequences.
 */
#include "screen_model.h"

#include <algorithm>
#include <cstdlib>

namespace dialogue {
namespace {

// The numbers of a sequence's parameters, "1;5" as {1, 5}; a missing one
// is 0, and a private mark ("?") is left out.
std::vector<int> numbers(std::string_view parameters) {
  // One 0 is there from the start, so the result is never empty and callers may read its first
  // element: "" gives {0} and ";5" gives {0, 5}.
  std::vector<int> values(1, 0);
  for (char c : parameters) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      values.back() = values.back() * 10 + (c - '0');
    }
  }
  return values;
}

// The first parameter, `otherwise` when it is missing or 0.
int first(std::string_view parameters, int otherwise) {
  int value = numbers(parameters)[0];
  return value == 0 ? otherwise : value;
}

}  // namespace

ScreenModel::ScreenModel(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows), std::vector<Cell>(static_cast<std::size_t>(columns))),
      bottom_(rows - 1) {}

// Cells that still fit keep their place, and new ones are blank; long lines are not folded anew.
// The scrolling region becomes the whole window again, and the cursor is drawn back inside it.
void ScreenModel::resize(int rows, int columns) {
  cells_.resize(static_cast<std::size_t>(rows));
  for (auto& line : cells_) {
    line.resize(static_cast<std::size_t>(columns));
  }
  rows_ = rows;
  columns_ = columns;
  top_ = 0;
  bottom_ = rows - 1;
  row_ = std::min(row_, rows - 1);
  column_ = std::min(column_, columns - 1);
}

void ScreenModel::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (!pending_.empty()) {
      pending_.push_back(c);
      bool csiSequence = pending_.size() > 1 && pending_[1] == '[';
      // A sequence that starts with [ ends at its first byte from 0x40 to 0x7e. The [ lies in that
      // range itself, hence the demand for more than two bytes: "\x1b[2J" is whole at J. Others
      // have two bytes, or three after ( or ).
      bool whole = csiSequence
                       ? pending_.size() > 2 && c >= 0x40 && c <= 0x7e
                       : pending_.size() == (pending_[1] == '(' || pending_[1] == ')' ? 3 : 2);
      if (whole) {
        std::string sequence;
        // pending_ is emptied by the swap, so the next byte starts afresh.
        sequence.swap(pending_);
        escape(sequence);
      }
    } else if (c == '\x1b') {
      // The cast matters where char is signed: bytes from 0x80 up would be negative and pass for
      // control characters.
      pending_ = c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      control(c);
    } else {
      put(c);
    }
  }
}

void ScreenModel::put(char c) {
  // A character in the last column leaves the cursor there, and the line wraps only when another
  // one comes. So a full bottom row does not scroll the screen by itself.
  if (wrapPending_) {
    column_ = 0;
    lineFeed();
    wrapPending_ = false;
  }
  cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = {c, reverse_};
  last_ = c;
  if (column_ + 1 < columns_) {
    ++column_;
  } else {
    wrapPending_ = true;
  }
}

void ScreenModel::control(char c) {
  // Without this, "\r\n" after a full line would leave a wrap waiting, and the next character
  // would go down one row too many.
  wrapPending_ = false;
  switch (c) {
    case '\r':
      column_ = 0;
      break;
    case '\n':
      lineFeed();
      break;
    case '\b':
      column_ = std::max(column_ - 1, 0);
      break;
    case '\t':
      // Goes to the next multiple of 8, so from column 3 to 8 and from 8 to 16, but not past the
      // last column.
      column_ = std::min((column_ / 8 + 1) * 8, columns_ - 1);
      break;
    default:
      break;  // the bell, the character sets' shifts
  }
}

void ScreenModel::lineFeed() {
  // Only the bottom of the region scrolls. A cursor below the region moves down until the last row
  // and stays there.
  if (row_ == bottom_) {
    scrollUp(top_, 1);
  } else if (row_ + 1 < rows_) {
    ++row_;
  }
}

void ScreenModel::escape(std::string_view sequence) {
  switch (sequence[1]) {
    case '[':
      // Cuts off the two bytes in front and the final one: "\x1b[1;5H" has six bytes, which leaves
      // "1;5" and 'H'.
      csi(sequence.substr(2, sequence.size() - 3), sequence.back());
      return;
    case 'M':  // reverse index
      if (row_ == top_) {
        scrollDown(top_, 1);
      } else {
        row_ = std::max(row_ - 1, 0);
      }
      return;
    case 'D':
      lineFeed();
      return;
    case '(':
    case ')':
    case '=':
    case '>':
    case '7':
    case '8':
      return;  // character sets, the keypad's modes, the saved cursor
    default:
      // Kept for whoever reads the model, so that a sequence without a case here does not pass
      // unnoticed.
      unknown.append(sequence.substr(1)).append(" ");
  }
}

void ScreenModel::csi(std::string_view parameters, char final) {
  wrapPending_ = false;
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'H':
    case 'd':
    case 'f':
      cursorMove(parameters, final);
      return;
    case 'J':
    case 'K':
    case 'X':
      erase(parameters, final);
      return;
    case '@':
    case 'P':
    case 'L':
    case 'M':
    case 'S':
    case 'T':
    case 'b':
    case 'r':
      edit(parameters, final);
      return;
    case 'm':
      attributes(parameters);
      return;
    case 'h':
    case 'l':
    case 't':
      modes(parameters, final);
      return;
    default:
      unknown.append("[").append(parameters).append(1, final).append(" ");
  }
}

void ScreenModel::cursorMove(std::string_view parameters, char final) {
  int n = first(parameters, 1);
  std::vector<int> values = numbers(parameters);
  switch (final) {
    case 'A':
      row_ -= n;
      break;
    case 'B':
      row_ += n;
      break;
    case 'C':
      column_ += n;
      break;
    case 'D':
      column_ -= n;
      break;
    case 'E':
      row_ += n;
      column_ = 0;
      break;
    case 'F':
      row_ -= n;
      column_ = 0;
      break;
    case 'G':
      column_ = n - 1;
      break;
    case 'd':
      row_ = n - 1;
      break;
    default:
      // "5;10" goes to row 4, column 9; a missing or 0 number counts as 1, the top or left edge.
      row_ = std::max(values[0], 1) - 1;
      column_ = values.size() > 1 ? std::max(values[1], 1) - 1 : 0;
  }
  // A move past an edge stops at the edge, so the cursor is inside the cells whatever the numbers
  // were.
  row_ = std::clamp(row_, 0, rows_ - 1);
  column_ = std::clamp(column_, 0, columns_ - 1);
}

// Blanks the cells from `from` up to but not including `to`. Both are cut to the row, so a caller
// may count past its end.
void ScreenModel::clearCells(int row, int from, int to) {
  auto& line = cells_[static_cast<std::size_t>(row)];
  for (int at = std::max(from, 0); at < std::min(to, columns_); ++at) {
    line[static_cast<std::size_t>(at)] = {};
  }
}

void ScreenModel::erase(std::string_view parameters, char final) {
  // 0 erases from the cursor to the end, 1 from the start through the cursor, 2 everything. As 0
  // has a meaning here, first is not used.
  int how = numbers(parameters)[0];
  if (final == 'X') {
    clearCells(row_, column_, column_ + first(parameters, 1));
  } else if (final == 'K') {
    clearCells(row_, how == 0 ? column_ : 0, how == 1 ? column_ + 1 : columns_);
  } else {
    // J treats the cursor's row as K does; the loop then blanks the whole rows below it, above it,
    // or all of them.
    clearCells(row_, how == 0 ? column_ : 0, how == 1 ? column_ + 1 : columns_);
    for (int row = 0; row < rows_; ++row) {
      if ((how == 0 && row > row_) || (how == 1 && row < row_) || how == 2) {
        clearCells(row, 0, columns_);
      }
    }
  }
}

void ScreenModel::scrollUp(int top, int count) {
  for (int k = 0; k < count; ++k) {
    // Taking a row out moves those below up by one, and the blank row put in at bottom_ moves
    // those under the region back. With a region of 0 to 9, row 10 stays where it was.
    cells_.erase(cells_.begin() + top);
    cells_.insert(cells_.begin() + bottom_, std::vector<Cell>(static_cast<std::size_t>(columns_)));
  }
}

void ScreenModel::scrollDown(int top, int count) {
  for (int k = 0; k < count; ++k) {
    cells_.erase(cells_.begin() + bottom_);
    cells_.insert(cells_.begin() + top, std::vector<Cell>(static_cast<std::size_t>(columns_)));
  }
}

void ScreenModel::edit(std::string_view parameters, char final) {
  int n = first(parameters, 1);
  auto& line = cells_[static_cast<std::size_t>(row_)];
  auto at = line.begin() + column_;
  switch (final) {
    case '@':
      // The new blanks push the rest of the row to the right, and the resize drops what runs over
      // the edge.
      line.insert(at, static_cast<std::size_t>(n), Cell{});
      line.resize(static_cast<std::size_t>(columns_));
      return;
    case 'P':
      // No more cells are taken than there are from the cursor on; the resize fills the row up
      // with blanks.
      line.erase(at, at + std::min<long>(n, line.end() - at));
      line.resize(static_cast<std::size_t>(columns_));
      return;
    case 'L':
    case 'M': {
      int top = top_;
      top_ = row_;
      // Only the rows from the cursor to bottom_ move; those above the cursor stay.
      final == 'L' ? scrollDown(row_, n) : scrollUp(row_, n);
      top_ = top;
      return;
    }
    case 'S':
    case 'T':
      final == 'S' ? scrollUp(top_, n) : scrollDown(top_, n);
      return;
    case 'b':
      for (int k = 0; k < n; ++k) {
        put(last_);
      }
      return;
    default: {
      std::vector<int> values = numbers(parameters);
      top_ = std::max(values[0], 1) - 1;
      // The region includes its bottom row: "5;20" is rows 4 to 19. Without a second number it
      // reaches the last row.
      bottom_ = values.size() > 1 && values[1] > 0 ? values[1] - 1 : rows_ - 1;
      row_ = 0;
      column_ = 0;
    }
  }
}

void ScreenModel::attributes(std::string_view parameters) {
  // An empty list gives one 0, so a bare "\x1b[m" ends reverse too.
  for (int value : numbers(parameters)) {
    if (value == 0 || value == 27) {
      reverse_ = false;
    } else if (value == 7) {
      reverse_ = true;
    } else if ((value >= 30 && value <= 37) || (value >= 40 && value <= 47)) {
      coloured = true;
    }
  }
}

void ScreenModel::modes(std::string_view parameters, char final) {
  if (parameters == "?1049" && final != 't') {
    // Entering and leaving both blank the cells; what stood there before is not brought back.
    alternate = final == 'h';
    for (int row = 0; row < rows_; ++row) {
      clearCells(row, 0, columns_);
    }
  }
}

std::string ScreenModel::row(int at) const {
  std::string text;
  for (const Cell& cell : cells_[static_cast<std::size_t>(at)]) {
    text.push_back(cell.c);
  }
  // For a blank row the search gives npos, and npos + 1 is 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string ScreenModel::text() const {
  std::string all;
  for (int at = 0; at < rows_; ++at) {
    all.append(row(at)).append("\n");
  }
  return all;
}

// The marked characters follow each other row by row, with nothing between them.
std::string ScreenModel::reversed() const {
  std::string marked;
  for (const auto& line : cells_) {
    for (const Cell& cell : line) {
      if (cell.reverse) {
        marked.push_back(cell.c);
      }
    }
  }
  return marked;
}

}  // namespace dialogue
