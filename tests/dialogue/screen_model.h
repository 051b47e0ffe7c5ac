#pragma once

// What a terminal window shows after the bytes a full-screen program sends:
// a model of the cursor motions, erasures, scrolling and reverse video of
// an xterm, enough to read the screen the program means, cell by cell.

#include <string>
#include <string_view>
#include <vector>

namespace dialogue {

class ScreenModel {
 public:
  ScreenModel(int rows, int columns);
  // Takes the bytes that came after those fed before.
  void feed(std::string_view bytes);
  // The window's size changes, its cells kept where they fit.
  void resize(int rows, int columns);
  // The window's rows, blanks at their ends left out, joined by "\n".
  std::string text() const;
  std::string row(int at) const;
  // The cells in reverse video, read row by row, blanks kept.
  std::string reversed() const;
  // 1 while the alternate screen is on.
  bool alternate = false;
  // Whether any colour was asked for.
  bool coloured = false;
  // The escape sequences it does not know, each as it came.
  std::string unknown;

 private:
  struct Cell {
    char c = ' ';
    bool reverse = false;
  };
  void put(char c);
  void control(char c);
  void escape(std::string_view sequence);
  void csi(std::string_view parameters, char final);
  void cursorMove(std::string_view parameters, char final);
  void erase(std::string_view parameters, char final);
  void edit(std::string_view parameters, char final);
  void attributes(std::string_view parameters);
  void modes(std::string_view parameters, char final);
  void lineFeed();
  void scrollUp(int top, int count);
  void scrollDown(int top, int count);
  void clearCells(int row, int from, int to);
  int rows_;
  int columns_;
  std::vector<std::vector<Cell>> cells_;
  int row_ = 0;
  int column_ = 0;
  bool wrapPending_ = false;
  bool reverse_ = false;
  int top_ = 0;
  int bottom_ = 0;
  char last_ = ' ';
  std::string pending_;  // a sequence not yet whole
};

}  // namespace dialogue
