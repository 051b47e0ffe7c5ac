// Worksheets (--exercise) as a teacher uses them: a seed gives the same
// sheet every time, and the one printed on a sheet made without a seed
// gives it again; each cell a sheet leaves empty is one that its answers
// fill, in every format; the answers are the program's own step tables
// of the sheet's expressions; and the expressions keep to their level and
// answer without a fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process_run.h"

namespace script {
namespace {

// A program and edition, or transcriber in one mode, as a sheet is made for it.
struct Maker {
  std::string name;
  std::string program;
  std::vector<std::string> options;  // the mode
  // Its operators as an independent reading of its rules: the ranks of
  // those a sheet's lower levels take, its powers and its keeper.
  std::map<char, int> ranks;
  std::string powers;
  std::string keepers;
  int readsEarlier;  // 1: a second table reads the first one's result
};

const std::map<char, int> fullRanks = {{'+', 1}, {'-', 1}, {'*', 2}, {'/', 2}, {'%', 2}};
const std::map<char, int> basicRanks = {{'+', 1}, {'-', 1}, {'*', 2}, {'/', 2}};

std::vector<Maker> makers() {
  std::vector<Maker> all = {
      {"full", RECKONER_PATH, {}, fullRanks, "^", "~", 1},
      {"basic", RECKONER_BASIC_PATH, {}, basicRanks, "^%", "~", 1},
  };
  for (char mode = '1'; mode <= '6'; ++mode) {
    all.push_back({std::string("mode") + mode,
                   TRANSCRIBER_PATH,
                   {"-m", std::string(1, mode)},
                   fullRanks,
                   "^",
                   "",
                   mode >= '5' ? 1 : 0});
  }
  return all;
}

std::vector<std::string> with(const Maker& maker, std::vector<std::string> options) {
  options.insert(options.begin(), maker.options.begin(), maker.options.end());
  return options;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The expressions of a sheet, from the line that heads each in text.
std::vector<std::string> expressionsOf(const std::string& sheet) {
  std::vector<std::string> found;
  for (const std::string& line : linesOf(sheet)) {
    if (line.rfind("exercise ", 0) == 0) {
      found.push_back(line.substr(line.find(": ") + 2));
    }
  }
  return found;
}

// The sheet with the line that heads it and a blank line after that left
// out, and every "exercise N" named "argument N", as -s names its operands.
std::string bodyOf(const std::string& sheet) {
  std::string body;
  int headed = 0;
  for (const std::string& line : linesOf(sheet)) {
    if (headed == 0 && line.find(" level ") != std::string::npos) {
      headed = 1;
    } else if (headed == 1 && line.empty()) {
      headed = 2;
    } else {
      headed = headed == 1 ? 2 : headed;
      body += line + "\n";
    }
  }
  for (std::size_t at = body.find("exercise "); at != std::string::npos;
       at = body.find("exercise ", at)) {
    body.replace(at, 9, "argument ");
  }
  return body;
}

// A sheet made, and its answers, as a teacher runs it: the status is 0
// and nothing goes to standard error.
std::string sheetOf(const Maker& maker, const std::vector<std::string>& options) {
  Outcome made = run(maker.program, with(maker, options));
  EXPECT_EQ(made.exitStatus, 0) << testing::PrintToString(options) << made.err;
  EXPECT_EQ(made.err, "");
  return made.out;
}

class Worksheet : public testing::TestWithParam<Maker> {};

std::string nameOf(const testing::TestParamInfo<Maker>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryMaker, Worksheet, testing::ValuesIn(makers()), nameOf);

TEST_P(Worksheet, TheSeedOnASheetMadeWithoutOneMakesItAndItsAnswersAgain) {
  const Maker& maker = GetParam();
  for (const char* level : {"1", "2", "3"}) {
    SCOPED_TRACE(level);
    const std::string sheet = sheetOf(maker, {"--exercise=4", std::string("--level=") + level});
    const std::string heading = linesOf(sheet).at(0);
    const std::string seed = heading.substr(heading.rfind(' ') + 1);
    ASSERT_NE(heading.find(std::string(", level ") + level + ", seed "), std::string::npos)
        << heading;
    const std::vector<std::string> again = {"--exercise=4", std::string("--level=") + level,
                                            "--seed=" + seed};
    EXPECT_EQ(sheetOf(maker, again), sheet);
    std::vector<std::string> answers = again;
    answers.push_back("--answers");
    const std::string key = sheetOf(maker, answers);
    EXPECT_EQ(expressionsOf(key), expressionsOf(sheet));
    EXPECT_NE(key, sheet);
    // Another seed, another sheet.
    EXPECT_NE(expressionsOf(sheetOf(maker, {"--exercise=4", std::string("--level=") + level})),
              expressionsOf(sheet));
  }
}

// The answers of 100 sheets of each level are the step tables that -s
// shows for their expressions, the tables as they are in each format.
TEST_P(Worksheet, TheAnswersAreTheProgramsOwnStepTables) {
  const Maker& maker = GetParam();
  for (const char* level : {"1", "2", "3"}) {
    for (int seed = 1; seed <= 100; ++seed) {
      SCOPED_TRACE(std::string("level ") + level + ", seed " + std::to_string(seed));
      const std::string key = sheetOf(maker, {"--exercise=2", std::string("--level=") + level,
                                              "--seed=" + std::to_string(seed), "--answers"});
      std::vector<std::string> traced = {"-s", "--"};  // a prefix form may start with "-"
      for (const std::string& expression : expressionsOf(key)) {
        traced.push_back(expression);
      }
      ASSERT_EQ(traced.size(), 4U) << key;
      EXPECT_EQ(bodyOf(key), sheetOf(maker, traced));
    }
  }
}

// The same of one sheet with its trees, and in the other formats: each
// begins with its heading (in HTML, the page's first line after <body>).
TEST_P(Worksheet, TheAnswersAreTheStepTablesInEveryFormatAndWithTrees) {
  const Maker& maker = GetParam();
  for (const char* format : {"--format=markdown", "--format=latex", "--format=html", "-t"}) {
    SCOPED_TRACE(format);
    const std::vector<std::string> options = {"--exercise=3", "--level=3", "--seed=11"};
    std::vector<std::string> traced = {"-s", format, "--"};
    for (const std::string& expression : expressionsOf(sheetOf(maker, options))) {
      traced.push_back(expression);
    }
    std::vector<std::string> answers = options;
    answers.insert(answers.end(), {format, "--answers"});
    const std::string key = sheetOf(maker, answers);
    EXPECT_EQ(bodyOf(key), sheetOf(maker, traced));
  }
}

// How the rows of a table look in each format: the line of its headings,
// and its rows, each split into its cells as written (marks and escapes
// kept). The text table is split where its headings start.
enum class Format { text, markdown, latex, html };

struct TableLines {
  Format format;
  std::vector<std::size_t> starts;  // the text table's: where each column starts

  bool isHeading(const std::string& line) const {
    switch (format) {
      case Format::text:
        return line.rfind("step  ", 0) == 0;
      case Format::markdown:
        return line.rfind("| step |", 0) == 0;
      case Format::latex:
        return line.rfind("step & ", 0) == 0;
      case Format::html:
        return line.rfind("<thead>", 0) == 0;
    }
    return false;
  }
  bool isRow(const std::string& line) const {
    switch (format) {
      case Format::text:
        return !starts.empty() && line.find_first_not_of(' ') < line.size() &&
               std::isdigit(static_cast<unsigned char>(line[line.find_first_not_of(' ')])) != 0;
      case Format::markdown:
        return line.size() > 2 && line.rfind("| ", 0) == 0 &&
               std::isdigit(static_cast<unsigned char>(line[2])) != 0;
      case Format::latex:
        return !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) != 0 &&
               line.find(" & ") != std::string::npos;
      case Format::html:
        return line.rfind("<tr><td", 0) == 0;
    }
    return false;
  }
  std::vector<std::string> cellsOf(const std::string& line) const;
  // The headings of a heading line, and for the text table where they start.
  std::vector<std::string> headingsOf(const std::string& line);
};

std::vector<std::string> splitOn(std::string text, const std::string& between) {
  std::vector<std::string> cells;
  for (std::size_t at = text.find(between); at != std::string::npos; at = text.find(between)) {
    cells.push_back(text.substr(0, at));
    text.erase(0, at + between.size());
  }
  cells.push_back(text);
  return cells;
}

// What each pair of `open` ... `close` holds in `line`, after the opening tag's ">".
std::vector<std::string> tagged(const std::string& line, const std::string& open,
                                const std::string& close) {
  std::vector<std::string> cells;
  for (std::size_t at = line.find(open); at != std::string::npos; at = line.find(open, at + 1)) {
    std::size_t from = line.find('>', at) + 1;
    cells.push_back(line.substr(from, line.find(close, from) - from));
  }
  return cells;
}

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? ""
                                    : text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

std::vector<std::string> TableLines::cellsOf(const std::string& line) const {
  std::vector<std::string> cells;
  switch (format) {
    case Format::text: {
      // Where each column shown starts in the line's bytes: its marks'
      // escape codes take no column, and go with the character after them.
      std::vector<std::size_t> byteOf;
      for (std::size_t at = 0; at < line.size(); ++at) {
        byteOf.push_back(at);
        while (line[at] == '\x1b') {
          at = line.find('m', at) + 1;
        }
      }
      byteOf.push_back(line.size());
      for (std::size_t k = 0; k < starts.size(); ++k) {
        std::size_t from = byteOf[std::min(starts[k], byteOf.size() - 1)];
        std::size_t to = k + 1 < starts.size() ? byteOf[std::min(starts[k + 1], byteOf.size() - 1)]
                                               : line.size();
        cells.push_back(trimmed(line.substr(from, to - from)));
      }
      return cells;
    }
    case Format::markdown:
      return splitOn(line.substr(2, line.size() - 4), " | ");
    case Format::latex:
      return splitOn(line.substr(0, line.size() - 3), " & ");
    case Format::html:
      return tagged(line, "<td", "</td>");
  }
  return cells;
}

std::vector<std::string> TableLines::headingsOf(const std::string& line) {
  if (format == Format::html) {
    return tagged(line.substr(line.find("<tr>")), "<th", "</th>");
  }
  if (format != Format::text) {
    return cellsOf(line);
  }
  starts.clear();
  std::vector<std::string> headings;
  for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;
       at = line.find_first_not_of(' ', line.find(' ', at))) {
    starts.push_back(at);
    headings.push_back(line.substr(at, line.find(' ', at) - at));
  }
  return headings;
}

// Which cells a sheet leaves empty, as the manual pages tell it: stack,
// output, action, why and value, each blanking its columns; the tokens of a
// table that reads an earlier one's result go with the column that holds it.
struct Blanks {
  std::set<std::string> words;
  bool has(const char* word) const {
    return words.count(word) == 1;
  }
  bool leaves(const std::string& heading, bool evaluation, bool readsEarlier) const {
    if (heading == "stack" || heading == "fragments") {
      return has("stack") || (evaluation && has("value"));
    }
    if (heading == "done" || heading == "operation") {
      return has("action") || (heading == "operation" && has("value"));
    }
    if (heading == "token" || heading == "char") {
      return readsEarlier && (evaluation ? has("output") : has("stack"));
    }
    return (heading == "output" || heading == "why") && has(heading.c_str());
  }
};

// `line` with every underscore as a format writes it made one "_".
std::string plainUnderscores(std::string line) {
  for (const std::string form : {"{\\char95}", "\\_"}) {
    for (std::size_t at = line.find(form); at != std::string::npos; at = line.find(form, at)) {
      line.replace(at, form.size(), "_");
    }
  }
  return line;
}

// A line of the sheet that is not the same as its answer's: the heading,
// or a line whose answer is left to write after its label (a closing line,
// the value or result, a later table's text).
void expectLeftToWrite(const std::string& sheetLine, const std::string& keyLine) {
  std::string heading = keyLine;
  std::size_t at = heading.find(" answers, ");
  if (at != std::string::npos) {
    EXPECT_EQ(sheetLine, heading.replace(at, 8, " worksheet"));
    return;
  }
  const std::string line = plainUnderscores(sheetLine);
  const std::size_t first = line.find('_');
  ASSERT_NE(first, std::string::npos) << sheetLine << "\n" << keyLine;
  const std::size_t last = line.find_last_of('_');
  EXPECT_EQ(std::min(line.find_first_not_of('_', first), line.size()), last + 1) << sheetLine;
  EXPECT_EQ(line.compare(first - 2, 2, ": "), 0) << sheetLine;
  EXPECT_EQ(keyLine.rfind(line.substr(0, first), 0), 0U) << sheetLine << "\n" << keyLine;
  const std::string after = line.substr(last + 1);
  EXPECT_GT(keyLine.size(), first + after.size()) << keyLine;
  EXPECT_EQ(keyLine.compare(keyLine.size() - after.size(), after.size(), after), 0) << keyLine;
}

// Compares the sheet with its answers line by line: a row's cells are the
// answers' but where `blanks` leaves them empty. Returns the cells left
// empty that the answers fill.
int compareWithAnswers(const Maker& maker, Format format, const Blanks& blanks,
                       const std::string& sheet, const std::string& key) {
  const std::vector<std::string> sheetLines = linesOf(sheet);
  const std::vector<std::string> keyLines = linesOf(key);
  EXPECT_EQ(sheetLines.size(), keyLines.size());
  TableLines onSheet{format, {}};
  TableLines inKey{format, {}};
  std::vector<std::string> headings;
  int tables = 0;  // of the expression, so far
  int filled = 0;
  for (std::size_t k = 0; k < std::min(sheetLines.size(), keyLines.size()); ++k) {
    const std::string& line = sheetLines[k];
    const std::string& keyLine = keyLines[k];
    if (keyLine.find("exercise ") != std::string::npos) {
      tables = 0;
    }
    if (inKey.isHeading(keyLine)) {
      headings = inKey.headingsOf(keyLine);
      EXPECT_EQ(onSheet.headingsOf(line), headings);
      ++tables;
    } else if (inKey.isRow(keyLine)) {
      const std::vector<std::string> cells = onSheet.cellsOf(line);
      const std::vector<std::string> keyCells = inKey.cellsOf(keyLine);
      EXPECT_EQ(cells.size(), headings.size()) << line;
      EXPECT_EQ(keyCells.size(), headings.size()) << keyLine;
      const bool evaluation = std::count(headings.begin(), headings.end(), "operation") == 1;
      const bool reads = maker.readsEarlier == 1 && (evaluation || tables > 1);
      for (std::size_t c = 0; c < std::min(cells.size(), keyCells.size()); ++c) {
        const bool end = keyCells[c].find("end") != std::string::npos && c < 3;
        if (!end && blanks.leaves(headings[c], evaluation, reads)) {
          EXPECT_EQ(cells[c], "") << headings[c] << " in " << line;
          filled += keyCells[c].empty() ? 0 : 1;
        } else {
          EXPECT_EQ(cells[c], keyCells[c]) << headings[c] << " in " << line;
        }
      }
    } else if (line != keyLine) {
      expectLeftToWrite(line, keyLine);
    }
  }
  return filled;
}

TEST_P(Worksheet, EachCellLeftEmptyIsOneTheAnswersFillInEveryFormat) {
  const Maker& maker = GetParam();
  const std::pair<Format, const char*> formats[] = {{Format::text, "--format=text"},
                                                    {Format::markdown, "--format=markdown"},
                                                    {Format::latex, "--format=latex"},
                                                    {Format::html, "--format=html"}};
  const std::vector<std::string> blankLists[] = {
      {}, {"action", "why"}, {"value"}, {"stack", "output", "action", "why", "value"}};
  for (const auto& [format, option] : formats) {
    for (const std::vector<std::string>& words : blankLists) {
      std::string list;
      for (const std::string& word : words) {
        list += (list.empty() ? "" : ",") + word;
      }
      SCOPED_TRACE(std::string(option) + " --blank=" + list);
      std::vector<std::string> options = {"--exercise=3", "--level=3", "--seed=5", option,
                                          "--color=always"};
      if (!words.empty()) {
        options.push_back("--blank=" + list);
      }
      const std::string sheet = sheetOf(maker, options);
      options.push_back("--answers");
      Blanks blanks{words.empty() ? std::set<std::string>{"stack", "output"}
                                  : std::set<std::string>(words.begin(), words.end())};
      const int filled = compareWithAnswers(maker, format, blanks, sheet, sheetOf(maker, options));
      // Every list leaves some cell of each program: the value leaves
      // none of transcriber's, which has no evaluation.
      const bool none = words == std::vector<std::string>{"value"} && maker.keepers.empty();
      EXPECT_EQ(filled > 0, !none) << filled;
    }
  }
}

// What an infix expression is made of, as a level is told by it.
struct Shape {
  std::string operators;  // in their order
  int opens = 0;
  int closes = 0;
  int depth = 0;             // the most brackets open at once
  bool sameRankRun = false;  // two operators of one rank around a bare operand
  bool powerRun = false;     // two powers around a bare operand
};

Shape shapeOf(const std::string& expression, const Maker& maker) {
  Shape shape;
  int open = 0;
  std::size_t bareFrom = std::string::npos;  // the operator before a bare operand
  for (std::size_t k = 0; k < expression.size(); ++k) {
    const char c = expression[k];
    if (c == '(' || c == ')') {
      open += c == '(' ? 1 : -1;
      (c == '(' ? shape.opens : shape.closes) += 1;
      shape.depth = std::max(shape.depth, open);
      bareFrom = std::string::npos;
    } else if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      if (bareFrom != std::string::npos) {
        const char before = shape.operators[bareFrom];
        const bool powers = maker.powers.find(before) != std::string::npos &&
                            maker.powers.find(c) != std::string::npos;
        shape.powerRun = shape.powerRun || powers;
        shape.sameRankRun =
            shape.sameRankRun || (maker.ranks.count(before) == 1 && maker.ranks.count(c) == 1 &&
                                  maker.ranks.at(before) == maker.ranks.at(c));
      }
      shape.operators += c;
      bareFrom = shape.operators.size() - 1;
    }
  }
  return shape;
}

std::size_t countOf(const std::string& operators, const std::string& of) {
  return static_cast<std::size_t>(std::count_if(
      operators.begin(), operators.end(), [&](char c) { return of.find(c) != std::string::npos; }));
}

// The checks of a level on one expression.
void expectLevel(int level, const std::string& expression, const Maker& maker) {
  SCOPED_TRACE(expression);
  const Shape shape = shapeOf(expression, maker);
  const std::size_t count = shape.operators.size();
  std::set<int> ranks;
  for (char c : shape.operators) {
    ranks.insert(maker.ranks.count(c) == 1 ? maker.ranks.at(c) : 0);
  }
  EXPECT_EQ(shape.opens, level - 1);
  EXPECT_EQ(shape.closes, level - 1);
  EXPECT_EQ(shape.depth, level - 1);
  const std::size_t powers = countOf(shape.operators, maker.powers);
  const std::size_t keepers = countOf(shape.operators, maker.keepers);
  if (level == 1) {
    EXPECT_EQ(count, 2U);
    EXPECT_EQ(powers + keepers, 0U);
  } else if (level == 2) {
    EXPECT_TRUE(count == 3 || count == 4);
    EXPECT_EQ(powers + keepers, 0U);
    EXPECT_TRUE(shape.sameRankRun);
    EXPECT_GE(ranks.size(), 2U);
  } else {
    EXPECT_TRUE(count == 5 || count == 6);
    EXPECT_EQ(powers, 2U);
    EXPECT_TRUE(shape.powerRun);
    EXPECT_EQ(keepers, maker.keepers.empty() ? 0U : 1U);
  }
}

TEST_P(Worksheet, ExpressionsKeepToTheirLevelAndAnswerWithoutAFault) {
  const Maker& maker = GetParam();
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    const std::vector<std::string> options = {"--exercise=300", "--level=" + std::to_string(level),
                                              "--seed=" + std::to_string(level)};
    // The sheet shows every operation: none wraps around.
    const std::string sheet = sheetOf(maker, options);
    EXPECT_EQ(sheet.find("wrapped"), std::string::npos);
    const std::vector<std::string> expressions = expressionsOf(sheet);
    ASSERT_EQ(expressions.size(), 300U);
    if (maker.options.empty() || maker.options[1] <= "2") {
      for (const std::string& expression : expressions) {
        expectLevel(level, expression, maker);
      }
      continue;
    }
    // Postfix and prefix: the infix of a sheet with the same seed, in the
    // notation of the mode's input, by the converter's own conversion.
    Maker infix = maker;
    infix.options[1] = maker.options[1] == "3" || maker.options[1] == "6" ? "2" : "1";
    std::vector<std::string> converted = {"--"};
    for (const std::string& expression : expressionsOf(sheetOf(infix, options))) {
      converted.push_back(expression);
    }
    EXPECT_EQ(joinedLines(expressions), sheetOf(infix, converted));
  }
}

// A seed's sheet whole, in each program: a change of the generator, of its
// choices or of what a sheet leaves empty shows here. -t adds nothing to a
// sheet: the learner draws the tree.
TEST(WorksheetWhole, ASeedsSheetIsPinned) {
  const std::string reckonerSheet =
      "reckoner worksheet, level 2, seed 2024\n"
      "\n"
      "exercise 1: (5*4)-3%1/4\n"
      "conversion to postfix:\n"
      "step  column  token  done              why                                                  "
      "                       stack  output\n"
      "   1       1  (      push (            ( waits for )\n"
      "   2       2  5      output            a number goes to the output\n"
      "   3       3  *      push *            ( stays until )\n"
      "   4       4  4      output            a number goes to the output\n"
      "   5       5  )      pop *, discard (  ) closes its (\n"
      "   6       6  -      push -            the stack is empty\n"
      "   7       7  3      output            a number goes to the output\n"
      "   8       8  %      push %            % ranks above -\n"
      "   9       9  1      output            a number goes to the output\n"
      "  10      10  /      pop %, push /     pop %: / does not outrank %, equal, left to right; / "
      "ranks above -; push /\n"
      "  11      11  4      output            a number goes to the output\n"
      "  12      12  end    pop / -           end of expression\n"
      "postfix form: ________________\n"
      "evaluation:\n"
      "step  token  operation                     stack\n"
      "   1         push 5\n"
      "   2         push 4\n"
      "   3         5 * 4 = 20\n"
      "   4         push 3\n"
      "   5         push 1\n"
      "   6         3 % 1 = 0\n"
      "   7         push 4\n"
      "   8         0 / 4 = 0\n"
      "   9         20 - 0 = 20\n"
      "  10  end    the value left is the answer\n"
      "value: ________________\n";
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--exercise=1", "--level=2", "--seed=2024"},
        std::vector<std::string>{"--exercise=1", "--level=2", "--seed=2024", "-t"}}) {
    Outcome made = run(RECKONER_PATH, options);
    EXPECT_EQ(made.out, reckonerSheet);
    EXPECT_EQ(made.err, "");
    EXPECT_EQ(made.exitStatus, 0);
  }
  const std::string transcriberSheet =
      "" TRANSCRIBER_NAME
      " worksheet, mode 6 postfix-to-prefix, level 1, seed 2024\n"
      "\n"
      "exercise 1: ab/c%\n"
      "mode 6, postfix-to-prefix\n"
      "rebuild, left to right: ab/c%\n"
      "step  column  char  done  why  fragments\n"
      "   1       1  a                a\n"
      "   2       2  b                a b\n"
      "   3       3  /                (a/b)\n"
      "   4       4  c                (a/b) c\n"
      "   5       5  %                ((a/b)%c)\n"
      "   6       6  end              ((a/b)%c)\n"
      "scan of the text reversed, ) opening, ( closing, only a higher level popping: )c%)b/a((\n"
      "step  column  char  done  why  stack    output\n"
      "   1       9  )                )\n"
      "   2       8  c                )        c\n"
      "   3       7  %                ) %      c\n"
      "   4       6  )                ) % )    c\n"
      "   5       5  b                ) % )    cb\n"
      "   6       4  /                ) % ) /  cb\n"
      "   7       3  a                ) % ) /  cba\n"
      "   8       2  (                ) %      cba/\n"
      "   9       1  (                         cba/%\n"
      "  10       0  end                       cba/%\n"
      "reversed: ________________\n"
      "result: ________________\n";
  Outcome made =
      run(TRANSCRIBER_PATH, {"-m", "6", "--exercise=1", "--seed=2024", "--blank=action,why"});
  EXPECT_EQ(made.out, transcriberSheet);
  EXPECT_EQ(made.exitStatus, 0);
}

struct Refusal {
  std::string program;
  std::vector<std::string> arguments;
  std::string message;
};

TEST(WorksheetWhole, ASheetInAFormatOfRecordsOrWithAnswerLinesIsAUsageError) {
  const std::string formats =
      "--exercise writes its sheet as text, markdown, latex or html: leave out -j, --dot and "
      "--format=json or dot";
  const Refusal refusals[] = {
      {RECKONER_PATH, {"--exercise=2", "-j"}, formats},
      {RECKONER_PATH, {"--exercise=2", "--dot"}, formats},
      {RECKONER_BASIC_PATH, {"--exercise=2", "--format=json"}, formats},
      {TRANSCRIBER_PATH, {"-m", "1", "--exercise=2", "--format=dot"}, formats},
      {RECKONER_PATH,
       {"--exercise=2", "-p"},
       "--exercise writes step tables, not answer lines: leave out -p"},
      {TRANSCRIBER_PATH, {"--exercise=2"}, "no mode given (-m MODE)"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(testing::PrintToString(refusal.arguments));
    Outcome made = run(refusal.program, refusal.arguments);
    const std::string name = refusal.program == TRANSCRIBER_PATH      ? TRANSCRIBER_NAME
                             : refusal.program == RECKONER_BASIC_PATH ? "reckoner-basic"
                                                                      : "reckoner";
    EXPECT_EQ(made.err, name + ": " + refusal.message + "\nTry '" + name +
                            " --help' for more information.\n");
    EXPECT_EQ(made.out, "");
    EXPECT_EQ(made.exitStatus, 2);
  }
}

TEST(WorksheetWhole, ASheetThatCannotBeWrittenIsTrouble) {
  Invocation invocation;
  invocation.arguments = {"--exercise=300", "--level=3"};
  invocation.outputKind = OutputKind::full;
  Outcome made = run(RECKONER_PATH, invocation);
  EXPECT_EQ(made.err, "reckoner: write error: No space left on device\n");
  EXPECT_EQ(made.exitStatus, 2);
}

}  // namespace
}  // namespace script
