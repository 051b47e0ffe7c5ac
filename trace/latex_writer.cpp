#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "trace/handout.h"

// LaTeX for handouts: a booktabs table for each phase, to go into a
// document whose preamble loads booktabs (the manual pages give it); the
// tree as a verbatim block in ASCII. Every byte that LaTeX would read as a
// command is escaped, and every byte that is not printable ASCII is
// written as \xFF, so that pdflatex takes whatever the expression holds.

namespace trace {

using namespace std::string_view_literals;
namespace {

// `text` in typewriter type as LaTeX reads it back. The characters the
// typewriter font holds in their ASCII places are named by those: the
// commands for them would call for a font pdflatex may have to make.
constexpr Replacements escapes = replacementsOf({{'\\', "{\\char92}"},
                                                 {'^', "{\\char94}"},
                                                 {'~', "{\\char126}"},
                                                 {'{', "{\\char123}"},
                                                 {'}', "{\\char125}"},
                                                 {'_', "{\\char95}"},
                                                 {'$', "{\\char36}"},
                                                 {'&', "\\&"},
                                                 {'#', "\\#"},
                                                 {'%', "\\%"}});

// A byte LaTeX reads as a command, or one that is not printable ASCII.
void escapeOne(std::string& out, char c) {
  auto byte = static_cast<unsigned char>(c);
  if (!escapes[byte].empty()) {
    out += escapes[byte];
    return;
  }
  char hex[24];
  std::snprintf(hex, sizeof hex, "{\\char92}x%02X", byte);
  out += hex;
}

// A row: "1 & 2 & \textbf{+} \\": what it added in bold, what it removed
// slanted, its token underlined.
constexpr CellBytes cellBytes = cellBytesOf(escapes);
constexpr RowLook rows{"",
                       " \\\\\n",
                       {"", ""},
                       "",
                       " & ",
                       {"\\textbf{", "\\textsl{", "\\underline{"},
                       {"}", "}", "}"},
                       &cellBytes,
                       10};
static_assert(fitsItsRoom(rows));

constexpr std::array<bool, 256> commands = byteSetWithControls("\\^~{}_$&#%");

void escape(std::string& out, std::string_view text) {
  appendEscaped(out, text, commands, escapeOne, 0);
}

class LatexWriter final : public HandoutWriter {
 public:
  using HandoutWriter::HandoutWriter;

 private:
  void heading(std::string_view title) override {
    text_ += "\\subsection*{\\texttt{"sv;
    escape(text_, title);
    text_ += "}}\n\n"sv;
  }
  void tableStart(std::string_view title, std::span<const Column> columns) override;
  void tableEnd() override {
    text_ += "\\bottomrule\n\\end{tabular}}\\par\\medskip\n\n"sv;
  }
  const RowLook& rowLook() const override {
    return rows;
  }
  void writeHead(std::string& out, std::span<const Column> columns) override;
  void line(std::string_view text) override {
    text_ += "\\noindent\\texttt{"sv;
    escape(text_, text);
    text_ += "}\\par\\medskip\n\n"sv;
  }
  void tree(const Tree& tree, int root) override {
    // ASCII lines: pdflatex's verbatim takes no box-drawing characters.
    text_ += "\\begin{verbatim}\n"sv;
    writeTreeText(text_, tree, root, 0);
    text_ += "\\end{verbatim}\n\n"sv;
  }
};

void LatexWriter::tableStart(std::string_view title, std::span<const Column> columns) {
  text_ += "\\noindent\\textbf{\\texttt{"sv;
  escape(text_, title);
  text_ += "}}\\par\\smallskip\n"sv;
  text_ += headOf(columns);
}

void LatexWriter::writeHead(std::string& out, std::span<const Column> columns) {
  out += "\\noindent{\\small\\ttfamily\\begin{tabular}{"sv;
  for (const Column& column : columns) {
    out += column.rightAligned == 1 ? "r" : "l";
  }
  out += "}\n\\toprule\n"sv;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    out += k > 0 ? " & "sv : ""sv;
    escape(out, columns[k].heading);
  }
  out += " \\\\\n\\midrule\n"sv;
}

}  // namespace

std::unique_ptr<Writer> makeLatexWriter(const Settings& settings) {
  return std::make_unique<LatexWriter>(settings);
}

}  // namespace trace
