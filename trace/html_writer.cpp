/*
 * Builds a trace as one HTML page by appending markup to text_. The page is whole only when
 * openDocument runs first and closeDocument last; headings, tables, paragraphs and trees go in
 * between. Titles, column headings, paragraphs and node tokens pass through escape or escaped,
 * while the look of table rows is handed over as the constant rows. A tree takes two stages: place
 * gives each node a column and a depth, then tree turns those into SVG coordinates and writes the
 * edges and the shapes.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "trace/handout.h"

// One self-contained HTML page: no script, no network, no file beside it.
// The tables of the phases, the marks as CSS classes that print too, and
// each tree as inline SVG laid out here, so that no Graphviz is needed.

namespace trace {

using namespace std::string_view_literals;
namespace {

constexpr std::string_view pageStart =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<title>trace</title>\n<style>\n"
    "body { font-family: sans-serif; margin: 2em; }\n"
    "table { border-collapse: collapse; margin: 0.5em 0 1em; }\n"
    "th, td { padding: 0.15em 0.6em; text-align: left; font-family: monospace; }\n"
    "th { border-bottom: 1px solid #444; }\n"
    "td.number, th.number { text-align: right; }\n"
    ".current { background: #222; color: #fff; }\n"
    ".added { color: #005a9c; font-weight: bold; text-decoration: underline; }\n"
    ".removed { color: #a94400; text-decoration: line-through; }\n"
    "svg text { font-family: monospace; font-size: 14px; }\n"
    "@media print { * { print-color-adjust: exact; -webkit-print-color-adjust: exact; } }\n"
    "</style>\n</head>\n<body>\n";

// `text` as HTML shows it: the characters HTML reads escaped, and every byte
// that is no part of a UTF-8 sequence as \xFF.
constexpr Replacements escapes = replacementsOf(
    {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}});

void escapeOne(std::string& out, char c) {
  // The cast keeps a byte of 0x80 or more from becoming a negative index where char is signed.
  out += escapes[static_cast<unsigned char>(c)];
}

// Needs static storage, because the constexpr rows below keeps its address. Built from escapes, so
// a change there reaches the table cells too.
constexpr CellBytes cellBytes = cellBytesOf(escapes);

// A row: "<tr><td class="number">1</td><td><span class="current">2</span></td></tr>".
constexpr RowLook rows{
    "<tr>",
    "</tr>\n",
    {"<td>", "<td class=\"number\">"},
    "</td>",
    "",
    {"<span class=\"added\">", "<span class=\"removed\">", "<span class=\"current\">"},
    {"</span>", "</span>", "</span>"},
    &cellBytes,
    6};
static_assert(fitsItsRoom(rows));

// The same five characters that escapes replaces; the three lists must change together.
constexpr std::array<bool, 256> special = byteSet("&<>\"'");
constexpr std::array<bool, 256> specialOrControls = byteSetWithControls("&<>\"'");

void escape(std::string& out, std::string_view text) {
  appendEscaped(out, text, special, escapeOne, 1, &specialOrControls);
}

std::string escaped(std::string_view text) {
  return escapedText(text, escape);
}

// Where each node of the tree stands: its place from the left in the order
// the tree reads (left, node, right), and its depth.
struct Placed {
  int node;
  int across;
  int depth;
};

// Walks the tree in order, with one counter shared by all the calls through the reference, so no
// two nodes get the same column. For a root + with leaves 2 and 3, the 2 gets column 0 at depth 1,
// the + column 1 at depth 0, and the 3 column 2 at depth 1.
void place(const Tree& tree, int node, int depth, int& across, std::vector<Placed>& placed) {
  if (node == noNode) {
    return;
  }
  const TreeNode& at = tree.nodes[static_cast<std::size_t>(node)];
  place(tree, at.left, depth + 1, across, placed);
  placed.push_back({node, across++, depth});
  place(tree, at.right, depth + 1, across, placed);
}

// Distances in SVG units between node centres. Neighbouring columns lie 40 apart while a shape
// reaches at most 16 to either side, so shapes do not touch; the margin of 24 keeps the outermost
// ones inside the picture.
constexpr int stepAcross = 40;
constexpr int stepDown = 56;
constexpr int margin = 24;

int xOf(const Placed& p) {
  return margin + p.across * stepAcross;
}

int yOf(const Placed& p) {
  return margin + p.depth * stepDown;
}

// Returns null for noNode, which place never stores. The pointer leads into the vector, so it
// holds only while the vector is not changed.
const Placed* findPlaced(const std::vector<Placed>& placed, int node) {
  for (const Placed& p : placed) {
    if (p.node == node) {
      return &p;
    }
  }
  return nullptr;
}

class HtmlWriter final : public HandoutWriter {
 public:
  using HandoutWriter::HandoutWriter;

 private:
  void openDocument() override {
    text_ += pageStart;
  }
  void closeDocument() override {
    text_ += "</body>\n</html>\n"sv;
  }
  void heading(std::string_view title) override {
    text_ += "<h2>"sv;
    escape(text_, title);
    text_ += "</h2>\n"sv;
  }
  void tableStart(std::string_view title, std::span<const Column> columns) override;
  void tableEnd() override {
    text_ += "</tbody>\n</table>\n"sv;
  }
  const RowLook& rowLook() const override {
    return rows;
  }
  void line(std::string_view text) override {
    text_ += "<p>"sv;
    escape(text_, text);
    text_ += "</p>\n"sv;
  }
  void tree(const Tree& tree, int root) override;
  void writeHead(std::string& out, std::span<const Column> columns) override;
};

// Leaves the table and its body open: the rows must follow, and then tableEnd to close both.
void HtmlWriter::tableStart(std::string_view title, std::span<const Column> columns) {
  text_ += "<h3>"sv;
  escape(text_, title);
  text_ += "</h3>\n"sv;
  text_ += headOf(columns);
}

void HtmlWriter::writeHead(std::string& out, std::span<const Column> columns) {
  out += "<table>\n<thead><tr>"sv;
  for (const Column& column : columns) {
    // The class matches th.number in the page's style, which aligns the heading with the td.number
    // cells below it.
    out += column.rightAligned == 1 ? "<th class=\"number\">" : "<th>";
    escape(out, column.heading);
    out += "</th>"sv;
  }
  out += "</tr></thead>\n<tbody>\n"sv;
}

void HtmlWriter::tree(const Tree& tree, int root) {
  std::vector<Placed> placed;
  int across = 0;
  place(tree, root, 0, across, placed);
  int deepest = 0;
  for (const Placed& p : placed) {
    deepest = std::max(deepest, p.depth);
  }
  // After the walk, across is the number of nodes, so the last column is across - 1. Three nodes
  // on two levels give a width of 48 + 2 * 40 = 128 and a height of 48 + 56 = 104.
  text_ += "<svg class=\"tree\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           std::to_string(2 * margin + (across - 1) * stepAcross) + "\" height=\"" +
           std::to_string(2 * margin + deepest * stepDown) + "\" role=\"img\">\n";
  // The edges first, so that the nodes are drawn over their ends.
  for (const Placed& p : placed) {
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(p.node)];
    for (int child : {node.left, node.right}) {
      // An absent child is noNode and is not found, so it gets no edge.
      if (const Placed* c = findPlaced(placed, child); c != nullptr) {
        text_ += "<line x1=\"" + std::to_string(xOf(p)) + "\" y1=\"" + std::to_string(yOf(p)) +
                 "\" x2=\"" + std::to_string(xOf(*c)) + "\" y2=\"" + std::to_string(yOf(*c)) +
                 "\" stroke=\"#444\"/>\n";
      }
    }
  }
  for (const Placed& p : placed) {
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(p.node)];
    std::string x = std::to_string(xOf(p));
    std::string y = std::to_string(yOf(p));
    // One child is enough to make a node an operator; only a leaf is drawn as a box.
    if (node.left != noNode || node.right != noNode) {
      text_ += "<circle class=\"operator\" cx=\"" + x + "\" cy=\"" + y +
               "\" r=\"15\" fill=\"#fff\" stroke=\"#222\"/>\n";
    } else {
      // A rect is placed by its upper left corner, so half of its 32 by 26 is taken off to centre
      // it on the node.
      text_ += "<rect class=\"operand\" x=\"" + std::to_string(xOf(p) - 16) + "\" y=\"" +
               std::to_string(yOf(p) - 13) + "\" width=\"32\" height=\"26\" fill=\"#fff\" " +
               "stroke=\"#222\"/>\n";
    }
    // Written after the shape, whose white fill would otherwise cover the token.
    text_ += "<text x=\"" + x + "\" y=\"" + y +
             "\" text-anchor=\"middle\" dominant-baseline=\"central\">" + escaped(node.token) +
             "</text>\n";
  }
  text_ += "</svg>\n"sv;
}

}  // namespace

std::unique_ptr<Writer> makeHtmlWriter(const Settings& settings) {
  return std::make_unique<HtmlWriter>(settings);
}

}  // namespace trace
