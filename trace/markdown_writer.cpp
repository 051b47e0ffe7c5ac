#include <algorithm>
#include <memory>
#include <string>

#include "trace/handout.h"

// GitHub-flavoured Markdown: a table for each phase, what Markdown would
// read as markup escaped, the marks in bold, and the tree as a fenced block.

namespace trace {

using namespace std::string_view_literals;
namespace {

// `text` with every character that Markdown or a table reads escaped by a
// backslash: "*", "|" and the like, so that "2*3*4" stays what it is.
constexpr std::array<bool, 256> markup = byteSet("\\`*_[]<>|~#");

void escapeOne(std::string& out, char c) {
  out += '\\';
  out += c;
}

void escape(std::string& out, std::string_view text) {
  appendEscaped(out, text, markup, escapeOne, 1);
}

std::string escaped(std::string_view text) {
  return escapedText(text, escape);
}

class MarkdownWriter final : public HandoutWriter {
 public:
  using HandoutWriter::HandoutWriter;

 private:
  void heading(std::string_view title) override {
    text_ += "## " + escaped(title) + "\n\n";
  }
  void table(std::string_view title, const Table& table) override;
  void line(std::string_view text) override {
    text_ += escaped(text) + "\n\n";
  }
  void tree(const Tree& tree, int root) override;
};

void MarkdownWriter::table(std::string_view title, const Table& table) {
  text_ += "**" + escaped(title) + "**\n\n|";
  std::string rule = "|";
  for (const Column& column : table.columns()) {
    text_ += " " + escaped(column.heading) + " |";
    rule += column.rightAligned == 1 ? " ---: |" : " --- |";
  }
  text_ += "\n" + rule + "\n";
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    text_ += '|';
    for (std::size_t k = 0; k < table.columns().size(); ++k) {
      text_ += ' ';
      // A cell's marked part in bold.
      appendMarked(text_, table, table.cell(row, k), markup, escapeOne, "**", "**");
      text_ += " |"sv;
    }
    text_ += '\n';
  }
  text_ += "\n"sv;
}

void MarkdownWriter::tree(const Tree& tree, int root) {
  text_ += "```\n"sv;
  writeTreeText(text_, tree, root, settings_.look.utf8);
  text_ += "```\n\n"sv;
}

}  // namespace

std::unique_ptr<Writer> makeMarkdownWriter(const Settings& settings) {
  return std::make_unique<MarkdownWriter>(settings);
}

}  // namespace trace
