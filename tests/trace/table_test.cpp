// The trace's table: columns as wide as their cells, fitted to a terminal's
// width by cutting the stack and output columns at their left, and marked
// with escape codes only when asked to.

#include "trace/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trace {
namespace {

constexpr Column columns[] = {
    {"step", 1, 0, Mark::current},
    {"token", 0, 0, Mark::current},
    {"stack", 0, 1, Mark::added},
    {"output", 0, 1, Mark::added},
};

// Three rows as a conversion writes them, the last one's token and the
// output it added marked.
// `texts` as cells, marked where `marked` has a 1, row after row.
void addCells(Table& table, std::vector<std::string_view> texts, std::vector<int> marked) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    addTextCell(table, texts[i], marked[i]);
  }
}

Table sampleTable() {
  Table table(columns);
  const std::vector<std::string> output = {"2", "345", "6", "7"};
  addCells(table, {"1", "2", "", "2", "2", "+", "+", "2"}, {0, 1, 0, 1, 0, 1, 1, 0});
  addNumberCell(table, 10);
  addCells(table, {"345", "+ * ("}, {1, 0});
  addJoinedCell(table, output, 2);
  return table;
}

std::string written(const Table& table, const Look& look) {
  std::string out;
  writeTable(out, table, look);
  return out;
}

TEST(WriteTable, LinesUpColumnsAndLeavesNoBlanksAtTheEnd) {
  EXPECT_EQ(written(sampleTable(), {}),
            "step  token  stack  output\n"
            "   1  2             2\n"
            "   2  +      +      2\n"
            "  10  345    + * (  2 345 6 7\n");
}

// A row of a conversion as it stands when two operators of one level meet.
constexpr std::array<Column, 7> steps = stepColumns("token");

void addStepRow(Table& table, std::size_t step, std::vector<std::string_view> rest) {
  addStepCells(table, step, static_cast<std::int64_t>(step), rest[0]);
  addCells(table, {rest[1], rest[2], rest[3], rest[4]}, {0, 0, 0, 1});
}

Table popTable(std::string_view output) {
  Table table(steps);
  addStepRow(table, 1, {"1", "output", "a number goes to the output", "", "1"});
  addStepRow(table, 6,
             {"-", "pop * +, push -",
              "pop *: - does not outrank *; pop +: - does not outrank +, equal, "
              "left to right; push -",
              "-", output});
  return table;
}

TEST(WriteTable, WrapsTheSentencesInTheirOwnColumnsAtBlanks) {
  // 80 columns: the why column takes what the others leave, 24.
  EXPECT_EQ(written(popTable("1 2 3 * +"), {80, 0, 0}),
            "step  column  token  done             why                       stack  output\n"
            "   1       1  1      output           a number goes to the             1\n"
            "                                      output\n"
            "   6       6  -      pop * +, push -  pop *: - does not         -      1 2 3 * +\n"
            "                                      outrank *; pop +: - does\n"
            "                                      not outrank +, equal,\n"
            "                                      left to right; push -\n");
}

TEST(WriteTable, LeavesOutTheColumnAndWrapsItemsOnlyWhenItMust) {
  // At 60 the "column" column goes, and the two sentences share what is
  // left, the wider giving first; the output stays whole. A sign stays with
  // the word before it: "push -" goes to the next line whole.
  EXPECT_EQ(written(popTable("1 2 3 * +"), {60, 0, 0}),
            "step  token  done           why             stack  output\n"
            "   1  1      output         a number goes          1\n"
            "                            to the output\n"
            "   6  -      pop * +,       pop *: - does   -      1 2 3 * +\n"
            "             push -         not outrank *;\n"
            "                            pop +: - does\n"
            "                            not outrank +,\n"
            "                            equal, left to\n"
            "                            right; push -\n");
  // With the sentences at a comfortable width, the output breaks between
  // its items, as wide as they are then.
  EXPECT_EQ(written(popTable("1 2 3 * + 4 5 6 7 8 9 10 11 12 13 14"), {60, 0, 0}),
            "step  token  done          why           stack  output\n"
            "   1  1      output        a number             1\n"
            "                           goes to the\n"
            "                           output\n"
            "   6  -      pop * +,      pop *: -      -      1 2 3 * + 4\n"
            "             push -        does not             5 6 7 8 9 10\n"
            "                           outrank *;           11 12 13 14\n"
            "                           pop +: -\n"
            "                           does not\n"
            "                           outrank +,\n"
            "                           equal, left\n"
            "                           to right;\n"
            "                           push -\n");
}

TEST(WriteTable, FitsEveryWidthFromTheNarrowestOnAndNoneInAPipe) {
  const std::string wide = "1 2 3 * + 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 -2147483648";
  for (std::size_t width : {0U, 30U, 60U, 61U, 79U, 80U, 100U, 120U}) {
    SCOPED_TRACE(width);
    std::string out = written(popTable(wide), {width, 0, 0});
    std::size_t widest = 0;
    std::size_t lines = 0;
    for (std::size_t at = 0, end = 0; at < out.size(); at = end + 1, ++lines) {
      end = out.find('\n', at);
      widest = std::max(widest, end - at);
    }
    if (width == 0) {  // one line a row, nothing lost
      EXPECT_EQ(lines, 3U);
      EXPECT_NE(out.find(wide), std::string::npos);
    } else {
      EXPECT_LE(widest, std::max<std::size_t>(width, 60));
      EXPECT_NE(out.find("-2147483648"), std::string::npos) << out;  // a number kept whole
    }
  }
  // Below the narrowest window, the layout is the narrowest window's.
  EXPECT_EQ(written(popTable(wide), {30, 0, 0}), written(popTable(wide), {60, 0, 0}));
  // Wide enough for every row, the table is the pipe's.
  EXPECT_EQ(written(popTable("1"), {200, 0, 0}), written(popTable("1"), {}));
}

TEST(WriteTable, BreaksAWordLongerThanItsColumnWhereTheColumnEnds) {
  constexpr Column rebuild[] = {{"step", 1, 0, Mark::added}, {"fragments", 0, 1, Mark::added}};
  Table table(rebuild);
  addNumberCell(table, 1);
  std::string fragment = "((a+b)*(c+d))";
  while (fragment.size() < 70) {
    fragment = "(" + fragment + "-" + fragment + ")";
  }
  addTextCell(table, fragment.substr(0, 70), 0);
  EXPECT_EQ(written(table, {60, 0, 0}),
            "step  fragments\n"
            "   1  " +
                fragment.substr(0, 54) + "\n" + "      " + fragment.substr(54, 16) + "\n");
}

TEST(WriteTable, MarksTheTokenAndWhatChangedOnlyWhenAsked) {
  EXPECT_EQ(written(sampleTable(), {0, 0, 1}),
            "step  token  stack  output\n"
            "   1  \x1b[7m2\x1b[0m             \x1b[1;34m2\x1b[0m\n"
            "   2  \x1b[7m+\x1b[0m      \x1b[1;34m+\x1b[0m      2\n"
            "  10  \x1b[7m345\x1b[0m    + * (  2 345 \x1b[1;34m6 7\x1b[0m\n");
  // Wrapped, a mark is closed at the end of each of its lines and opened
  // again on the next, so that no escape sequence is split between lines
  // nor a blank beside the column marked.
  const Table popped = popTable("1 2 3 * + 4 5 6 7 8 9 10 11 12 13 14");
  std::string marked = written(popped, {60, 0, 1});
  for (const char* line :
       {"      \x1b[1;34m1 2 3 * + 4\x1b[0m\n", "      \x1b[1;34m5 6 7 8 9 10\x1b[0m\n",
        "      \x1b[1;34m11 12 13 14\x1b[0m\n", "  \x1b[7m-\x1b[0m  "}) {
    EXPECT_NE(marked.find(line), std::string::npos) << line << marked;
  }
  // The marks change no line's layout.
  std::string unmarked;
  for (std::size_t at = 0; at < marked.size(); ++at) {
    if (marked[at] == '\x1b') {
      at = marked.find('m', at);
    } else {
      unmarked += marked[at];
    }
  }
  EXPECT_EQ(unmarked, written(popped, {60, 0, 0}));
}

TEST(EndWrapped, BreaksALineAtBlanksByDisplayColumns) {
  const std::string words = "scan, left to right: " + std::string(50, 'a') + " b";
  // "é" is two bytes and one column; "漢" three bytes and two columns.
  const std::string accented =
      "argument 1: " + std::string(21, 'x') + " \u00e9\u00e9" + std::string(22, 'y') + " z";
  const std::string wide = "file " + std::string(28, 'w') + " \u6f22\u6f22\u6f22 tail";
  struct Case {
    std::string line;
    std::size_t width;
    std::string expected;
  } cases[] = {
      {words, 0, words + "\n"},   // a pipe: as it was
      {words, 73, words + "\n"},  // it fits
      {words, 60, "scan, left to right:\n" + std::string(50, 'a') + " b\n"},
      {std::string(130, 'c'), 60,
       std::string(60, 'c') + "\n" + std::string(60, 'c') + "\n" + std::string(10, 'c') + "\n"},
      {accented, 60, accented + "\n"},  // 62 bytes, 60 columns
      {accented + "q", 60, accented.substr(0, accented.size() - 2) + "\nzq\n"},
      // 38 columns reach into the ideographs: the break is at the blank before them.
      {wide, 38, "file " + std::string(28, 'w') + "\n\u6f22\u6f22\u6f22 tail\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string out = "before\n" + c.line;
    endWrapped(out, 7, c.width);
    EXPECT_EQ(out, "before\n" + c.expected);
  }
  // A word wider than the window breaks between characters, never inside one.
  std::string ideographs;
  for (int i = 0; i < 40; ++i) {
    ideographs += "\u6f22";
  }
  std::string out;
  out += ideographs;
  endWrapped(out, 0, 60);
  EXPECT_EQ(out, ideographs.substr(0, 90) + "\n" + ideographs.substr(90) + "\n");
}

TEST(Cells, ShowEveryByteThatIsNotPrintableAsciiAsAQuestionMark) {
  const std::vector<std::string> items = {"a\x01", "\xc3\xa9", "~"};
  Table table(columns);
  addJoinedCell(table, items, 1);
  addJoinedCell(table, items, 3);
  addTextCell(table, "\t-", 1);
  ASSERT_EQ(table.rowCount(), 0U);  // three cells of a row of four
  addTextCell(table, "", 0);
  ASSERT_EQ(table.rowCount(), 1U);
  const Cell& cell = table.cell(0, 0);
  EXPECT_EQ(table.textOf(cell), "a? ?? ~");
  EXPECT_EQ(cell.markFrom, 3U);
  EXPECT_EQ(cell.markTo, 7U);
  EXPECT_EQ(table.textOf(table.cell(0, 1)), "a? ?? ~");
  EXPECT_EQ(table.cell(0, 1).markTo, 0U);  // nothing new: nothing marked
  EXPECT_EQ(table.textOf(table.cell(0, 2)), "?-");
  EXPECT_EQ(table.cell(0, 2).markTo, 2U);
  // Emptied for the next expression, a table starts again from nothing.
  table.clear(columns);
  EXPECT_EQ(table.rowCount(), 0U);
  EXPECT_EQ(written(table, {}), "step  token  stack  output\n");
}

TEST(WriteTable, CopiesCellsOfAnyLengthAndPadsByAnyWidth) {
  // Lengths about the moves a cell is copied in (1 to 3, 4, 8, 16 bytes and
  // past them) and gaps of more blanks than one store writes.
  for (std::size_t length : {0U, 1U, 2U, 3U, 4U, 7U, 8U, 15U, 16U, 17U, 31U, 32U, 33U, 47U, 70U}) {
    SCOPED_TRACE(length);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
      text += static_cast<char>('a' + i % 26);
    }
    Table table(columns);
    addCells(table, {"7", text, "+", "x"}, {0, 0, 0, 0});
    addCells(table, {"12345678901234567890", "", "", "y"}, {0, 0, 0, 0});
    std::size_t tokenWidth = std::max<std::size_t>(length, 5);
    std::string expected = "                step  " + std::string("token") +
                           std::string(tokenWidth - 5, ' ') + "  stack  output\n";
    expected += std::string(19, ' ') + "7  " + text + std::string(tokenWidth - length, ' ') +
                "  +      x\n";
    expected += "12345678901234567890  " + std::string(tokenWidth, ' ') + "         y\n";
    EXPECT_EQ(written(table, {}), expected);
  }
}

TEST(Cells, HoldNumbersOfEveryLengthInDecimal) {
  constexpr std::int64_t numbers[] = {0, 9, 10, 99, 100, -1, -10, 12345, INT64_MAX, INT64_MIN};
  Table table(columns);
  for (std::int64_t number : numbers) {
    addNumberCell(table, number);
  }
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    EXPECT_EQ(table.textOf(table.cell(i / 4, i % 4)), std::to_string(numbers[i]));
  }
}

TEST(SameAtStart, CountsTheItemsBothListsBeginWith) {
  const std::vector<std::string> before = {"+", "*"};
  const std::vector<std::string> pushed = {"+", "*", "("};
  const std::vector<std::string> replaced = {"+", "-"};
  EXPECT_EQ(sameAtStart(before, pushed), 2U);
  EXPECT_EQ(sameAtStart(before, replaced), 1U);
  EXPECT_EQ(sameAtStart({}, pushed), 0U);
}

TEST(WriteFault, PutsTheCaretUnderTheColumnFound) {
  std::string out;
  writeFault(out, "2+*3", 3, "missing operand");
  writeFault(out, "(1\t", 4, "unbalanced brackets");
  writeFault(out, "", 1, "missing operand");
  EXPECT_EQ(out,
            "2+*3\n"
            "  ^ missing operand\n"
            "(1?\n"
            "   ^ unbalanced brackets\n"
            "\n"
            "^ missing operand\n");
}

}  // namespace
}  // namespace trace
