// The handout formats read by the tools that read them: Markdown rendered
// by Debian's cmark-gfm into HTML tables with the right number of cells,
// for a sample of traces of both programs, every phase and fault among
// them. The number of rows is that of the steps the records show.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "json_reader.h"
#include "process_run.h"

namespace script {
namespace {

struct Sample {
  std::string program;
  std::vector<std::string> arguments;  // the mode, and the expressions
};

const std::vector<Sample>& samples() {
  static const std::vector<Sample> all = {
      {RECKONER_PATH, {"2+3*4", "(1+2)^2", "7/0", "1+x2", "2+*3", "1+2)", "2~3*4"}},
      {RECKONER_BASIC_PATH, {"2%3^2", "1-2+3", "((7))"}},
      {TRANSCRIBER_PATH, {"-m", "1", "a+(b*c^d)-e", "a|b", "(a+b"}},
      {TRANSCRIBER_PATH, {"-m", "2", "a * b - c", "a+*b"}},
      {TRANSCRIBER_PATH, {"-m", "3", "ab+c*", "ab+c"}},
      {TRANSCRIBER_PATH, {"-m", "4", "*+abc", "+abc"}},
      {TRANSCRIBER_PATH, {"-m", "5", "*+abc", "&ab"}},
      {TRANSCRIBER_PATH, {"-m", "6", "ab+cd-*", "ab+*"}},
  };
  return all;
}

// The arguments with the options put in front.
std::vector<std::string> with(const Sample& sample, std::vector<std::string> options) {
  options.insert(options.end(), sample.arguments.begin(), sample.arguments.end());
  return options;
}

// How many rows the tables show: one for each step of the records, the
// token check's and the step where a fault is found among them.
std::size_t shownSteps(const Sample& sample) {
  Outcome records = run(sample.program, with(sample, {"-s", "-j"}));
  std::istringstream lines(records.out);
  std::string line;
  std::size_t steps = 0;
  while (std::getline(lines, line)) {
    support::Json record;
    std::string error;
    EXPECT_TRUE(support::readJson(line, record, error)) << error;
    if (record["type"].text == "step") {
      ++steps;
    }
  }
  return steps;
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t found = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++found;
  }
  return found;
}

// The text of each cell of the table row `row`, its tags left out and the
// characters HTML escapes read back.
std::vector<std::string> cellsOf(const std::string& row) {
  std::vector<std::string> cells;
  for (std::size_t at = row.find("<td"); at != std::string::npos; at = row.find("<td", at + 1)) {
    std::size_t end = row.find("</td>", at);
    std::string inner = row.substr(row.find('>', at) + 1, end - row.find('>', at) - 1);
    std::string text;
    for (std::size_t k = 0; k < inner.size(); ++k) {
      if (inner[k] == '<') {
        k = inner.find('>', k);
      } else {
        text += inner[k];
      }
    }
    for (auto [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"},
                            {"&gt;", ">"},
                            {"&quot;", "\""},
                            {"&amp;", "&"}}) {
      for (std::size_t k = text.find(from); k != std::string::npos; k = text.find(from, k + 1)) {
        text.replace(k, from.size(), to);
      }
    }
    cells.push_back(text);
  }
  return cells;
}

// Checks every table of `html`: each body row has as many cells as the
// table has headings. Returns the rows of all tables, each a list of its
// cells' texts.
std::vector<std::vector<std::string>> checkTables(const std::string& html) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t at = html.find("<table>"); at != std::string::npos;
       at = html.find("<table>", at + 1)) {
    std::size_t end = html.find("</table>", at);
    std::string table = html.substr(at, end - at);
    std::size_t headings = count(table, "<th>") + count(table, "<th ");
    std::size_t body = table.find("<tbody>");
    std::string bodyRows = body == std::string::npos ? "" : table.substr(body);
    for (std::size_t row = bodyRows.find("<tr>"); row != std::string::npos;
         row = bodyRows.find("<tr>", row + 1)) {
      std::size_t next = bodyRows.find("</tr>", row);
      EXPECT_EQ(count(bodyRows.substr(row, next - row), "<td"), headings) << table;
      rows.push_back(cellsOf(bodyRows.substr(row, next - row)));
    }
  }
  return rows;
}

int available(const char* command) {
  return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0 ? 1
                                                                                               : 0;
}

TEST(Handout, MarkdownRendersAsTablesWithEveryCell) {
  if (available("cmark-gfm") == 0) {
    GTEST_SKIP() << "cmark-gfm is not installed (tools/install-missing test)";
  }
  for (const Sample& sample : samples()) {
    SCOPED_TRACE(testing::PrintToString(sample.arguments));
    Outcome markdown = run(sample.program, with(sample, {"--format=markdown", "-s", "-t"}));
    Outcome html = run("/usr/bin/cmark-gfm", {"-e", "table"}, markdown.out);
    ASSERT_EQ(html.exitStatus, 0) << html.err;
    EXPECT_EQ(checkTables(html.out).size(), shownSteps(sample)) << markdown.out << html.out;
    // Without --steps and --tree: one table, an expression a row.
    Outcome answers = run(sample.program, with(sample, {"--format=markdown"}));
    Outcome answersHtml = run("/usr/bin/cmark-gfm", {"-e", "table"}, answers.out);
    EXPECT_EQ(count(answersHtml.out, "<table>"), 1U);
    // Each row names its expression as given, whatever Markdown would read in it.
    std::vector<std::string> expressions(
        sample.arguments.begin() + (sample.arguments[0] == "-m" ? 2 : 0), sample.arguments.end());
    std::vector<std::string> named;
    for (const std::vector<std::string>& row : checkTables(answersHtml.out)) {
      named.push_back(row.size() == 3 ? row[1] : "");
    }
    EXPECT_EQ(named, expressions) << answers.out;
  }
}

// What a row took off the stack, the operators it popped and a bracket it
// discarded, is marked as removed in every format, apart from what it
// added: in "(1)*2-3", the "(" discarded at ")", the "*" popped by "-" and
// the "-" popped at the end, and nothing else.
TEST(Handout, EveryFormatMarksWhatARowRemovedApart) {
  struct Marked {
    std::vector<std::string> options;
    std::string removed;  // what opens a removed part
    std::string added;    // what opens an added part
  };
  const Marked formats[] = {
      {{"--color=always"}, "\x1b[1;31m", "\x1b[1;34m"},
      {{"--format=html"}, "<span class=\"removed\">", "<span class=\"added\">"},
      {{"--format=latex"}, "\\textsl{", "\\textbf{"},
      {{"--format=markdown"}, "~~", "**"},
  };
  for (const Marked& format : formats) {
    SCOPED_TRACE(format.options[0]);
    std::vector<std::string> arguments = format.options;
    arguments.insert(arguments.end(), {"-s", "(1)*2-3"});
    Outcome traced = run(RECKONER_PATH, arguments);
    ASSERT_EQ(traced.exitStatus, 0) << traced.err;
    std::size_t opens = format.removed == "~~" ? 2 : 1;  // Markdown opens and closes alike
    EXPECT_EQ(count(traced.out, format.removed), 3 * opens) << traced.out;
    EXPECT_NE(traced.out.find(format.removed + "("), std::string::npos) << traced.out;
    EXPECT_GT(count(traced.out, format.added), 0U) << traced.out;
  }
  if (available("cmark-gfm") == 1) {
    // Markdown's mark is its strikethrough, as GitHub shows it.
    Outcome markdown = run(RECKONER_PATH, {"--format=markdown", "-s", "(1)*2-3"});
    Outcome html = run("/usr/bin/cmark-gfm", {"-e", "table", "-e", "strikethrough"}, markdown.out);
    EXPECT_EQ(count(html.out, "<del>"), 3U) << html.out;
    EXPECT_NE(html.out.find("<del>*</del>"), std::string::npos) << html.out;
  }
}

// The characters LaTeX reads as commands, and bytes that are no UTF-8.
const std::vector<Sample>& awkwardSamples() {
  static const std::vector<Sample> all = {
      {RECKONER_PATH,
       {"1+x\xff"
        "2",
        "2^3^2", "9\\8", "(1+2"}},
      {TRANSCRIBER_PATH, {"-m", "1", "a%b&c#_{}~$\\", "a+\xc3\xa9", "a^b^c"}},
  };
  return all;
}

// The document the manual pages give for the LaTeX format, around `body`.
std::string latexDocument(const std::string& body) {
  return "\\documentclass{article}\n\\usepackage{booktabs}\n\\begin{document}\n" + body +
         "\\end{document}\n";
}

TEST(Handout, PdflatexCompilesEveryLatexTrace) {
  if (available("pdflatex") == 0) {
    GTEST_SKIP() << "pdflatex is not installed (tools/install-missing test)";
  }
  std::vector<Sample> all = samples();
  all.insert(all.end(), awkwardSamples().begin(), awkwardSamples().end());
  ScratchFolder folder;
  for (const Sample& sample : all) {
    SCOPED_TRACE(testing::PrintToString(sample.arguments));
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--format=latex", "-s", "-t"}, {"--format=latex"}}) {
      Outcome latex = run(sample.program, with(sample, options));
      std::string path = folder.write("trace.tex", latexDocument(latex.out));
      Outcome compiled =
          run("/bin/sh", {"-c",
                          "cd \"$(dirname \"$1\")\" && pdflatex -interaction=nonstopmode "
                          "-halt-on-error trace.tex >/dev/null && test -s trace.pdf "
                          "&& ! grep -q 'Missing character' trace.log",
                          "sh", path});
      EXPECT_EQ(compiled.exitStatus, 0) << latex.out;
    }
  }
}

// How many expressions of the sample have an answer, and so a tree.
std::size_t answered(const Sample& sample) {
  Outcome records = run(sample.program, with(sample, {"-j"}));
  return count(records.out, "\"value\":") + count(records.out, "\"result\":");
}

// Chromium's command for a page at `url`, as CI runs it: headless, with a
// profile of its own, and without the sandbox only as root, where it
// refuses to start with it.
std::vector<std::string> chromiumArguments(const std::string& profile, const std::string& what,
                                           const std::string& url) {
  std::vector<std::string> arguments = {
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--user-data-dir=" + profile,
      "--window-size=1200,1600",
      what,
  };
  if (geteuid() == 0) {
    arguments.push_back("--no-sandbox");
  }
  arguments.push_back(url);
  return arguments;
}

TEST(Handout, HtmlParsesStrictlyAndChromiumShowsTheTablesAndTrees) {
  if (available("chromium") == 0 || std::system("/usr/bin/python3 -c 'import html5lib'") != 0) {
    GTEST_SKIP() << "chromium or python3-html5lib is not installed (tools/install-missing test)";
  }
  Outcome found = run("/bin/sh", {"-c", "command -v chromium"});
  std::string chromium = found.out.substr(0, found.out.find('\n'));
  std::vector<Sample> all = samples();
  all.insert(all.end(), awkwardSamples().begin(), awkwardSamples().end());
  ScratchFolder folder;
  int page = 0;
  for (const Sample& sample : all) {
    SCOPED_TRACE(testing::PrintToString(sample.arguments));
    Outcome html = run(sample.program, with(sample, {"--format=html", "-s", "-t"}));
    std::string path = folder.write("page" + std::to_string(page++) + ".html", html.out);
    Outcome parsed = run("/usr/bin/python3",
                         {"-c",
                          "import html5lib, sys\n"
                          "html5lib.HTMLParser(strict=True).parse(open(sys.argv[1], 'rb').read())",
                          path});
    EXPECT_EQ(parsed.exitStatus, 0) << parsed.err << html.out;
    std::string profile = path + ".profile";
    Outcome dom = run(chromium, chromiumArguments(profile, "--dump-dom", "file://" + path));
    ASSERT_EQ(dom.exitStatus, 0) << dom.err;
    EXPECT_EQ(checkTables(dom.out).size(), shownSteps(sample)) << dom.out;
    EXPECT_EQ(count(dom.out, "<svg"), answered(sample)) << dom.out;
    EXPECT_EQ(count(dom.out, "<script"), 0U);
    std::string shot = path + ".png";
    Outcome taken =
        run(chromium, chromiumArguments(profile + "2", "--screenshot=" + shot, "file://" + path));
    EXPECT_EQ(taken.exitStatus, 0) << taken.err;
    EXPECT_TRUE(std::filesystem::file_size(shot) > 1000) << shot;
  }
}

}  // namespace
}  // namespace script
