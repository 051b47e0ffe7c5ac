// The step tables at a terminal: for random expressions of every program,
// edition and mode, no line of the trace is wider than the window, counted
// in display columns, and no mark is split across lines, at the narrowest
// window the tables are laid out for and at two wider ones.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "terminal_session.h"

namespace dialogue {
namespace {

using Random = std::mt19937;

// What a program reads: infix, prefix or postfix.
enum class Notation { infix, prefix, postfix };

struct Traced {
  std::string program;
  std::vector<std::string> arguments;  // after -s and the colour
  Notation notation;
  std::string operands;  // empty: numbers, as reckoner reads them
  std::string operators;
};

void PrintTo(const Traced& traced, std::ostream* os) {
  *os << traced.program << " " << testing::PrintToString(traced.arguments);
}

unsigned draw(Random& random, unsigned n) {
  return static_cast<unsigned>(random() % n);
}

// One expression of a random tree in all three notations.
struct Written {
  std::string infix;
  std::string prefix;
  std::string postfix;
};

// An operand: a number of one to three digits for reckoner (now and then
// one too long, or negated with "~"), a letter or digit for transcriber.
std::string operand(Random& random, const Traced& traced) {
  if (!traced.operands.empty()) {
    return std::string(
        1, traced.operands[draw(random, static_cast<unsigned>(traced.operands.size()))]);
  }
  std::string number;
  unsigned digits = draw(random, 40) == 0 ? 11 : 1 + draw(random, 3);
  for (unsigned i = 0; i < digits; ++i) {
    number += static_cast<char>('0' + draw(random, 10));
  }
  return draw(random, 8) == 0 ? "~" + number : number;
}

Written tree(Random& random, const Traced& traced, int depth) {
  if (depth > 3 || draw(random, 4) == 0) {
    std::string leaf = operand(random, traced);
    return {leaf, leaf, leaf};
  }
  Written left = tree(random, traced, depth + 1);
  Written right = tree(random, traced, depth + 1);
  const char op = traced.operators[draw(random, static_cast<unsigned>(traced.operators.size()))];
  std::string infix = left.infix + op + right.infix;
  return {draw(random, 3) == 0 ? "(" + infix + ")" : infix, op + left.prefix + right.prefix,
          left.postfix + right.postfix + op};
}

// 500 lines, one expression each, in the program's notation; one in ten
// with a character put in at random, which the trace shows as a fault or a
// character left out.
std::string randomLines(const Traced& traced, unsigned seed) {
  Random random(seed);
  std::string lines;
  for (int k = 0; k < 500; ++k) {
    Written written = tree(random, traced, 0);
    std::string line = traced.notation == Notation::infix    ? written.infix
                       : traced.notation == Notation::prefix ? written.prefix
                                                             : written.postfix;
    if (draw(random, 10) == 0) {
      const std::string odd = "()+x.#" + traced.operators;
      line.insert(draw(random, static_cast<unsigned>(line.size() + 1)), 1,
                  odd[draw(random, static_cast<unsigned>(odd.size()))]);
    }
    lines += line + "\n";
  }
  return lines;
}

// The line without its escape sequences, and how many marks it opens and
// closes.
struct Stripped {
  std::string text;
  int opened = 0;
  int closed = 0;
};

Stripped strip(const std::string& line) {
  Stripped stripped;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] != '\x1b') {
      stripped.text += line[at];
      continue;
    }
    std::size_t end = line.find('m', at);
    if (end == std::string::npos) {
      stripped.text += line.substr(at);  // a broken sequence: left in, and found
      break;
    }
    (line.compare(at, end + 1 - at, "\x1b[0m") == 0 ? stripped.closed : stripped.opened) += 1;
    at = end;
  }
  return stripped;
}

const Traced programs[] = {
    {RECKONER_PATH, {}, Notation::infix, "", "+-*/%^"},
    {RECKONER_BASIC_PATH, {}, Notation::infix, "", "+-*/%^"},
    {TRANSCRIBER_PATH, {"-m", "1"}, Notation::infix, "abcdefghijkXYZ019", "+-*/^"},
    {TRANSCRIBER_PATH, {"-m", "2"}, Notation::infix, "abcdefghijkXYZ019", "+-*/^"},
    {TRANSCRIBER_PATH, {"-m", "3"}, Notation::postfix, "abcdefghijkXYZ019", "+-*/^"},
    {TRANSCRIBER_PATH, {"-m", "4"}, Notation::prefix, "abcdefghijkXYZ019", "+-*/^"},
    {TRANSCRIBER_PATH, {"-m", "5"}, Notation::prefix, "abcdefghijkXYZ019", "+-*/^"},
    {TRANSCRIBER_PATH, {"-m", "6"}, Notation::postfix, "abcdefghijkXYZ019", "+-*/^"},
};

class TraceWidth : public testing::TestWithParam<std::tuple<Traced, unsigned short>> {};

TEST_P(TraceWidth, NoLineIsWiderThanTheWindowNorSplitsAMark) {
  const auto& [traced, width] = GetParam();
  // The messages on standard error go nowhere: only the trace is measured.
  Launch launch{
      "/bin/sh",
      randomLines(traced, 20261226U + width),
      "",
      {"TERM=xterm", "LANG=C.UTF-8"},
      std::nullopt,
      {"-c", "exec \"$0\" \"$@\" 2>/dev/null", traced.program, "-s", "--color=always", "-f", "-"}};
  launch.arguments.insert(launch.arguments.end(), traced.arguments.begin(), traced.arguments.end());
  launch.columns = width;
  Session session = start(launch);
  ASSERT_GT(session.pid, 0);
  ASSERT_TRUE(waitForEnd(session, 60000)) << session.output.substr(0, 2000);
  finish(session);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end = 0; at < session.output.size(); at = end + 2) {
    end = session.output.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "the trace ends in a whole line";
    lines.push_back(session.output.substr(at, end - at));
  }
  // A fault is shown as its text with a caret under it, as wide as the text
  // is: those two lines stay as they are.
  std::vector<int> fault(lines.size() + 1, 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t caret = lines[i].find_first_not_of(' ');
    if (caret != std::string::npos && lines[i].compare(caret, 2, "^ ") == 0) {
      fault[i] = 1;
      fault[i > 0 ? i - 1 : 0] = 1;
    }
  }
  std::size_t rows = 0;
  std::size_t expressions = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Stripped line = strip(lines[i]);
    if (fault[i] == 0) {
      EXPECT_LE(displayColumns(line.text), width) << lines[i];
    }
    EXPECT_EQ(line.text.find('\x1b'), std::string::npos) << lines[i];
    EXPECT_EQ(line.opened, line.closed) << lines[i];
    rows += line.text.starts_with("   1  ") ? 1U : 0U;
    expressions += line.text.starts_with("-:") ? 1U : 0U;
  }
  // Every expression was traced, most with tables: the measure was taken.
  EXPECT_EQ(expressions, 500U);
  EXPECT_GE(rows, 300U);
}

INSTANTIATE_TEST_SUITE_P(EveryProgramAndMode, TraceWidth,
                         testing::Combine(testing::ValuesIn(programs),
                                          testing::Values<unsigned short>(60, 80, 120)));

}  // namespace
}  // namespace dialogue
