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
constexpr std::array<bool, 256> markupOrControls = byteSetWithControls("\\`*_[]<>|~#");
constexpr Replacements escapes = replacementsOf({{'\\', "\\\\"},
                                                 {'`', "\\`"},
                                                 {'*', "\\*"},
                                                 {'_', "\\_"},
                                                 {'[', "\\["},
                                                 {']', "\\]"},
                                                 {'<', "\\<"},
                                                 {'>', "\\>"},
                                                 {'|', "\\|"},
                                                 {'~', "\\~"},
                                                 {'#', "\\#"}});

void escapeOne(std::string& out, char c) {
  out += escapes[static_cast<unsigned char>(c)];
}

// A row: "| 1 | 2 | **\*** |", what it added and its token in bold, what
// it removed struck through.
constexpr CellBytes cellBytes = cellBytesOf(escapes);
constexpr RowLook rows{
    "|", "\n", {" ", " "}, " |", "", {"**", "~~", "**"}, {"**", "~~", "**"}, &cellBytes, 2};
static_assert(fitsItsRoom(rows));

void escape(std::string& out, std::string_view text) {
  appendEscaped(out, text, markup, escapeOne, 1, &markupOrControls);
}

class MarkdownWriter final : public HandoutWriter {
 public:
  using HandoutWriter::HandoutWriter;

 private:
  void heading(std::string_view title) override {
    text_ += "## "sv;
    escape(text_, title);
    text_ += "\n\n"sv;
  }
  void tableStart(std::string_view title, std::span<const Column> columns) override;
  void tableEnd() override {
    text_ += "\n"sv;
  }
  const RowLook& rowLook() const override {
    return rows;
  }
  void line(std::string_view text) override {
    escape(text_, text);
    text_ += "\n\n"sv;
  }
  void tree(const Tree& tree, int root) override;
  void writeHead(std::string& out, std::span<const Column> columns) override;
};

void MarkdownWriter::tableStart(std::string_view title, std::span<const Column> columns) {
  text_ += "**"sv;
  escape(text_, title);
  text_ += "**\n\n"sv;
  text_ += headOf(columns);
}

void MarkdownWriter::writeHead(std::string& out, std::span<const Column> columns) {
  out += '|';
  for (const Column& column : columns) {
    out += ' ';
    escape(out, column.heading);
    out += " |"sv;
  }
  out += "\n|"sv;
  for (const Column& column : columns) {
    out += column.rightAligned == 1 ? " ---: |"sv : " --- |"sv;
  }
  out += '\n';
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
