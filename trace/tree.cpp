/*
 * Keeps an expression's tree as nodes in one vector, linked by index, and appends it to a caller's
 * buffer as indented text, a Graphviz digraph or JSON. The add functions return the index that a
 * later operator, markFailed or a writer takes, so operands go in before their operator. Each
 * writer starts at a root and recurses left before right; clearTree makes every earlier index
 * stale.
 */
#include "trace/tree.h"

#include "trace/json.h"
#include "trace/table.h"

namespace trace {
namespace {

struct Branches {
  std::string_view middle;   // before a child with a sibling after it
  std::string_view last;     // before the last child
  std::string_view through;  // under a child with a sibling after it
  std::string_view past;     // under the last child
};

constexpr Branches boxBranches{"\u251c\u2500\u2500 ", "\u2514\u2500\u2500 ", "\u2502   ", "    "};
constexpr Branches asciiBranches{"|-- ", "`-- ", "|   ", "    "};

// One operand is enough: an operator that lacks the other still counts.
int isOperator(const TreeNode& node) {
  return node.left != noNode || node.right != noNode ? 1 : 0;
}

// `prefix` is what the lines of the node's children start with.
void writeChildren(std::string& out, const Tree& tree, const TreeNode& node, std::string& prefix,
                   const Branches& branches) {
  const int children[] = {node.left, node.right};
  // Without a right operand the left one is drawn as the last child. With only a right one, "?"
  // holds the left's row, so the right is not taken for it.
  const int count = node.right != noNode ? 2 : 1;
  for (int k = 0; k < count; ++k) {
    int last = k + 1 == count ? 1 : 0;
    out += prefix;
    out += last == 1 ? branches.last : branches.middle;
    if (children[k] == noNode) {
      out += "?\n";  // an operator that found one operand: nothing below it
      continue;
    }
    const TreeNode& child = tree.nodes[static_cast<std::size_t>(children[k])];
    appendShown(out, child.token);
    out += '\n';
    if (isOperator(child) == 1) {
      // The prefix is shared by the whole recursion, so its length is saved and restored for the
      // next sibling. The parts differ in bytes: in UTF-8 the box `through` takes 6, `past` 4.
      std::size_t kept = prefix.size();
      prefix += last == 1 ? branches.past : branches.through;
      writeChildren(out, tree, child, prefix, branches);
      prefix.resize(kept);
    }
  }
}

// A label between double quotes: a quote and a backslash are escaped, and
// every byte that is not printable ASCII shows as "?", so that the file is
// plain ASCII whatever the token holds.
void appendDotLabel(std::string& out, std::string_view token) {
  out += '"';
  std::string shown;
  appendShown(shown, token);
  for (char c : shown) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  out += '"';
}

void appendNodeId(std::string& out, int index) {
  out += 'n';
  out += std::to_string(index);
}

// For "+" at n2 over n0 and n1 this writes n2, n0, n2 -> n0, n1, n2 -> n1. A missing operand gets
// neither node nor edge.
void writeDotNode(std::string& out, const Tree& tree, int index) {
  const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
  out += "  ";
  appendNodeId(out, index);
  out += " [label=";
  appendDotLabel(out, node.token);
  out += isOperator(node) == 1 ? ", shape=circle" : ", shape=box";
  if (index == tree.failed) {
    out += ", color=red, fontcolor=red, penwidth=2, xlabel=";
    appendDotLabel(out, tree.failure);
  }
  out += "];\n";
  for (int child : {node.left, node.right}) {
    if (child != noNode) {
      writeDotNode(out, tree, child);
      out += "  ";
      appendNodeId(out, index);
      out += " -> ";
      appendNodeId(out, child);
      out += ";\n";
    }
  }
}

}  // namespace

int addOperand(Tree& tree, std::string_view token) {
  tree.nodes.push_back({std::string(token), noNode, noNode});
  return static_cast<int>(tree.nodes.size()) - 1;
}

// The indexes are stored unchecked; either may be noNode for an operand that was not found.
int addOperator(Tree& tree, std::string_view token, int left, int right) {
  tree.nodes.push_back({std::string(token), left, right});
  return static_cast<int>(tree.nodes.size()) - 1;
}

void markFailed(Tree& tree, int node, std::string_view message) {
  tree.failed = node;
  tree.failure = message;
}

void clearTree(Tree& tree) {
  tree.nodes.clear();
  // A mark left behind would colour whichever node of the next tree got the same index.
  tree.failed = noNode;
  tree.failure.clear();
}

void writeTreeText(std::string& out, const Tree& tree, int root, int utf8) {
  if (root == noNode) {
    return;
  }
  const TreeNode& node = tree.nodes[static_cast<std::size_t>(root)];
  appendShown(out, node.token);
  out += '\n';
  // The root has no branch before it, so its children start from an empty prefix.
  if (isOperator(node) == 1) {
    std::string prefix;
    writeChildren(out, tree, node, prefix, utf8 == 1 ? boxBranches : asciiBranches);
  }
}

void writeDot(std::string& out, const Tree& tree, int root, std::string_view expression) {
  out += "digraph expression {\n  label=";
  appendDotLabel(out, expression);
  out += ";\n  labelloc=t;\n  ordering=out;\n";
  // Without a root the digraph is still complete, with its title alone.
  if (root != noNode) {
    writeDotNode(out, tree, root);
  }
  out += "}\n";
}

void writeTreeJson(JsonLines& out, const Tree& tree, int root) {
  // This also serves a missing operand in the recursion: "-" with only a right one gives
  // "left":null.
  if (root == noNode) {
    jsonNull(out);
    return;
  }
  const TreeNode& node = tree.nodes[static_cast<std::size_t>(root)];
  openObject(out);
  jsonKey(out, "token");
  jsonUserText(out, node.token);
  if (isOperator(node) == 1) {
    jsonKey(out, "left");
    writeTreeJson(out, tree, node.left);
    jsonKey(out, "right");
    writeTreeJson(out, tree, node.right);
  }
  closeObject(out);
}

}  // namespace trace
