// The expression's tree drawn in text, as a Graphviz digraph and as JSON.

#include "trace/tree.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace trace {
namespace {

// (2+(3*4)) as the evaluation of "2 3 4 * +" makes it: operands first.
int twoPlusThreeTimesFour(Tree& tree) {
  int two = addOperand(tree, "2");
  int three = addOperand(tree, "3");
  int four = addOperand(tree, "4");
  int times = addOperator(tree, "*", three, four);
  return addOperator(tree, "+", two, times);
}

// ((a-b)^c)-d: a left child with a subtree of its own, whose lines carry
// the parent's bar down past it.
int leftDeep(Tree& tree) {
  int minus = addOperator(tree, "-", addOperand(tree, "a"), addOperand(tree, "b"));
  int power = addOperator(tree, "^", minus, addOperand(tree, "c"));
  return addOperator(tree, "-", power, addOperand(tree, "d"));
}

TEST(WriteTreeText, DrawsOperatorsOverTheirOperandsLeftBeforeRight) {
  Tree tree;
  int root = twoPlusThreeTimesFour(tree);
  std::string utf8;
  writeTreeText(utf8, tree, root, 1);
  EXPECT_EQ(utf8,
            "+\n"
            "\u251c\u2500\u2500 2\n"
            "\u2514\u2500\u2500 *\n"
            "    \u251c\u2500\u2500 3\n"
            "    \u2514\u2500\u2500 4\n");
  Tree deep;
  std::string ascii;
  writeTreeText(ascii, deep, leftDeep(deep), 0);
  EXPECT_EQ(ascii,
            "-\n"
            "|-- ^\n"
            "|   |-- -\n"
            "|   |   |-- a\n"
            "|   |   `-- b\n"
            "|   `-- c\n"
            "`-- d\n");
}

TEST(WriteTreeText, ShowsALoneOperandAndBytesThatAreNotPrintable) {
  Tree tree;
  std::string out;
  writeTreeText(out, tree, addOperand(tree, "7"), 1);
  int odd = addOperator(tree, "\x80", addOperand(tree, "a"), addOperand(tree, "\t"));
  writeTreeText(out, tree, odd, 0);
  EXPECT_EQ(out, "7\n?\n|-- a\n`-- ?\n");
}

TEST(WriteTreeJson, NestsLeftAndRightAndLeavesOperandsBare) {
  Tree tree;
  JsonLines out;
  writeTreeJson(out, tree, twoPlusThreeTimesFour(tree));
  EXPECT_EQ(jsonWritten(out),
            R"({"token":"+","left":{"token":"2"},)"
            R"("right":{"token":"*","left":{"token":"3"},"right":{"token":"4"}}})");
}

TEST(WriteDot, KeepsIdsApartFromLabelsAndOperandsInOrder) {
  Tree tree;
  std::string out;
  writeDot(out, tree, twoPlusThreeTimesFour(tree), "2+3*4");
  EXPECT_EQ(out,
            "digraph expression {\n"
            "  label=\"2+3*4\";\n"
            "  labelloc=t;\n"
            "  ordering=out;\n"
            "  n4 [label=\"+\", shape=circle];\n"
            "  n0 [label=\"2\", shape=box];\n"
            "  n4 -> n0;\n"
            "  n3 [label=\"*\", shape=circle];\n"
            "  n1 [label=\"3\", shape=box];\n"
            "  n3 -> n1;\n"
            "  n2 [label=\"4\", shape=box];\n"
            "  n3 -> n2;\n"
            "  n4 -> n3;\n"
            "}\n");
}

// The operator whose evaluation failed stands out, with its fault beside
// it; clearing the tree forgets it.
TEST(WriteDot, MarksTheOperatorThatFailed) {
  Tree tree;
  int seven = addOperand(tree, "7");
  int divide = addOperator(tree, "/", seven, addOperand(tree, "0"));
  markFailed(tree, divide, "division by zero");
  std::string out;
  writeDot(out, tree, divide, "7/0");
  EXPECT_NE(out.find("  n2 [label=\"/\", shape=circle, color=red, fontcolor=red, penwidth=2, "
                     "xlabel=\"division by zero\"];\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  n0 [label=\"7\", shape=box];\n"), std::string::npos) << out;
  clearTree(tree);
  EXPECT_EQ(tree.failed, noNode);
  EXPECT_TRUE(tree.failure.empty());
}

// Labels that DOT's quoting must take: a quote, a backslash that would
// start an escape of its own, a byte that is no UTF-8, a brace.
TEST(WriteDot, IsReadByGraphvizWhateverTheLabels) {
  Tree tree;
  int quote = addOperator(tree, "\"", addOperand(tree, "\\"), addOperand(tree, "\\l"));
  int root = addOperator(tree, "\xff", quote, addOperand(tree, "}"));
  std::string out;
  writeDot(out, tree, root, "\"\\\\l}\xff");
  EXPECT_NE(out.find("[label=\"\\\"\", shape=circle]"), std::string::npos) << out;
  EXPECT_NE(out.find("[label=\"\\\\l\", shape=box]"), std::string::npos) << out;
  if (std::system("command -v dot >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "Graphviz's dot is not installed";
  }
  std::FILE* dot = popen("dot -Tsvg -o /dev/null 2>&1", "w");
  ASSERT_NE(dot, nullptr);
  std::fwrite(out.data(), 1, out.size(), dot);
  int status = pclose(dot);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
}

}  // namespace
}  // namespace trace
