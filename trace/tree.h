#pragma once

// An expression's tree, operators over their operands, as the evaluation or
// the rebuild combines them; and its three pictures: drawn in text, as a
// Graphviz digraph, and as a JSON object.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "trace/json.h"

namespace trace {

inline constexpr int noNode = -1;

struct TreeNode {
  std::string token;
  int left = noNode;  // an operand has neither
  int right = noNode;
};

// The nodes in the order they were made; operands are made before the
// operator that combines them, so the last node made is the root.
struct Tree {
  std::vector<TreeNode> nodes;
  // The operator whose evaluation found the fault, and the fault's message;
  // noNode when the evaluation found none.
  int failed = noNode;
  std::string failure;
};

// Makes an operand and returns its index.
int addOperand(Tree& tree, std::string_view token);

// Makes an operator over two nodes made before and returns its index.
int addOperator(Tree& tree, std::string_view token, int left, int right);

// Marks `node` as the operator whose evaluation found the fault `message`.
void markFailed(Tree& tree, int node, std::string_view message);

// Empties the tree, keeping its room.
void clearTree(Tree& tree);

// Appends the tree under `root`, a node a line, each child under its parent
// and indented, left before right: with box-drawing characters when `utf8`
// is 1, else with "|--" and "`--". Every byte of a token that is not
// printable ASCII shows as "?".
void writeTreeText(std::string& out, const Tree& tree, int root, int utf8);

// Appends the tree under `root` as one Graphviz digraph titled by
// `expression`: node ids "n0", "n1", ... apart from their labels,
// ordering=out so that operands keep their order, operators drawn as
// circles and operands as boxes, the operator that failed in red with its
// fault beside it.
void writeDot(std::string& out, const Tree& tree, int root, std::string_view expression);

// Appends the tree under `root` as a JSON value:
// {"token":"+","left":{...},"right":{...}}, an operand {"token":"2"}.
void writeTreeJson(JsonLines& out, const Tree& tree, int root);

}  // namespace trace
