// The trace's table: columns as wide as their cells, fitted to a terminal's
// width by cutting the stack and output columns at their left, and marked
// with escape codes only when asked to.

#include "trace/table.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(WriteTable, CutsAtTheLeftToFitTheWidthKeepingTheEndInView) {
  EXPECT_EQ(written(sampleTable(), {26, 0, 0}),
            "step  token  stack  output\n"
            "   1  2             2\n"
            "   2  +      +      2\n"
            "  10  345    + * (  ...6 7\n");
  EXPECT_EQ(written(sampleTable(), {26, 1, 0}),
            "step  token  stack  output\n"
            "   1  2             2\n"
            "   2  +      +      2\n"
            "  10  345    + * (  \u20265 6 7\n");
  // Wide enough, or no terminal: nothing is cut.
  EXPECT_EQ(written(sampleTable(), {29, 0, 0}), written(sampleTable(), {}));
}

TEST(WriteTable, NarrowsTheWidestCutColumnFirstAndNoneBelowItsHeading) {
  Table table(columns);
  addCells(table, {"1", "x", "1 2 3 4 5 6", "a b c d e"}, {0, 0, 0, 0});
  // 4 + 5 + 11 + 9 and three gaps of 2: 35 wide, 4 too many for 31.
  EXPECT_EQ(written(table, {31, 0, 0}),
            "step  token  stack     output\n"
            "   1  x      ...4 5 6  ...c d e\n");
  // Narrower than the columns can go: they stop at their headings.
  EXPECT_EQ(written(table, {10, 0, 0}),
            "step  token  stack  output\n"
            "   1  x      ... 6  ...d e\n");
}

TEST(WriteTable, MarksTheTokenAndWhatChangedOnlyWhenAsked) {
  EXPECT_EQ(written(sampleTable(), {0, 0, 1}),
            "step  token  stack  output\n"
            "   1  \x1b[7m2\x1b[0m             \x1b[1;34m2\x1b[0m\n"
            "   2  \x1b[7m+\x1b[0m      \x1b[1;34m+\x1b[0m      2\n"
            "  10  \x1b[7m345\x1b[0m    + * (  2 345 \x1b[1;34m6 7\x1b[0m\n");
  // A cut keeps the mark on what is left of the marked part.
  std::string cut = written(sampleTable(), {26, 0, 1});
  EXPECT_NE(cut.find("+ * (  ...\x1b[1;34m6 7\x1b[0m\n"), std::string::npos) << cut;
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
