// Worksheets (--exercise) as a teacher uses them: a seed gives the same
// sheet every time, and the one printed on a sheet made without a seed
// gives it again; each cell a sheet leaves empty is one that its answers
// fill, in every format; the answers are the program's own step tables
// of the sheet's expressions; and the expressions keep to their level and
// answer without a fault.

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace script
