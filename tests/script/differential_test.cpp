// Every byte both programs write, for a few thousand random words and lines,
// against what they wrote before their stages were rewritten: the files in
// differential/ hold the standard output, standard error and exit status of
// each run. The inputs are made here, by a generator whose numbers the C++
// standard fixes, so the same inputs come on every machine.
//
// To write the files afresh from the programs of another build (only when a
// change of output is meant), run this test with DIFFERENTIAL_WRITE=1 and
// DIFFERENTIAL_BUILD set to that build's folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "process_run.h"

namespace script {
namespace {

const std::string fixtures = DIFFERENTIAL_FIXTURES;

// The program `built` (its path in this build), or the one at `relative`
// in DIFFERENTIAL_BUILD when that is set.
std::string program(const std::string& built, const std::string& relative) {
  const char* other = std::getenv("DIFFERENTIAL_BUILD");
  return other != nullptr ? std::string(other) + "/" + relative : built;
}

using Random = std::mt19937;

// A number drawn from 0 to n - 1; the modulo keeps the sequence the
// standard's, which no distribution of the library promises.
unsigned draw(Random& random, unsigned n) {
  return static_cast<unsigned>(random() % n);
}

std::string pick(Random& random, const std::string& from, unsigned length) {
  std::string text;
  for (unsigned k = 0; k < length; ++k) {
    text += from[draw(random, static_cast<unsigned>(from.size()))];
  }
  return text;
}

// An expression of random shape over `operands` and `operators`, with
// brackets, at most `depth` deep.
std::string shaped(Random& random, const std::string& operands, const std::string& operators,
                   int depth) {
  unsigned shape = depth > 3 ? 0 : draw(random, 6);
  if (shape < 2) {
    return pick(random, operands, 1 + draw(random, 3));
  }
  if (shape == 2) {
    return "(" + shaped(random, operands, operators, depth + 1) + ")";
  }
  // One draw after another: the operands of + may be worked out in any order.
  std::string left = shaped(random, operands, operators, depth + 1);
  std::string op = pick(random, operators, 1);
  return left + op + shaped(random, operands, operators, depth + 1);
}

// A line of `count`: half well formed, some of them with a character put
// in, half random bytes of the characters that matter.
std::string randomLines(Random& random, int count, const std::string& operands,
                        const std::string& operators, const std::string& others) {
  const std::string all = operands + operators + others;
  std::string text;
  for (int k = 0; k < count; ++k) {
    std::string line =
        k % 2 == 0 ? shaped(random, operands, operators, 0) : pick(random, all, draw(random, 30));
    if (k % 2 == 0 && draw(random, 4) == 0) {
      unsigned at = draw(random, static_cast<unsigned>(line.size() + 1));
      line.insert(at, 1, all[draw(random, static_cast<unsigned>(all.size()))]);
    }
    text += line + (draw(random, 16) == 0 ? "\r\n" : "\n");
  }
  return text;
}

std::string calculatorInput() {
  Random random(20261222);
  return randomLines(random, 2000, "0123456789", "+-*/%^~", "() a\t.") +
         "999999999+999999999*999999999\n2147483647+1\n0-2147483647-1\n(0-2147483647-1)/(0-1)\n"
         "2^31\n3^999999999\n1234567890\n";
}

std::string converterInput() {
  Random random(20261223);
  std::string text = randomLines(random, 1000, "abcXYZ019", "+-*/%^", "() \t#");
  // Lines of postfix and prefix shape too, for the rebuilds, and a NUL byte.
  text += randomLines(random, 300, "abc", "+*-", " ");
  text += std::string("a+b\0c\n", 6) + std::string(60, 'a') + "\n";
  return text;
}

// What one run wrote, as the files keep it.
std::string record(const Outcome& outcome) {
  return outcome.out + "\n--- standard error ---\n" + outcome.err + "\n--- exit status " +
         std::to_string(outcome.exitStatus) + " ---\n";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// `text` with each message of the converter's under its upstream name, as
// the files keep them, whatever name it is installed under.
std::string upstreamNamed(const std::string& text) {
  const std::string installed = TRANSCRIBER_NAME ": ";
  std::string named;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with(installed)) {
      line = "transcriber: " + line.substr(installed.size());
    }
    named += line + (lines.eof() ? "" : "\n");
  }
  return named;
}

struct ProgramRun {
  std::string name;  // of its file in differential/
  std::string path;
  std::vector<std::string> arguments;
  std::string input;
  int converter = 0;  // 1 for the converter, whose name may be another
};

std::vector<ProgramRun> runs() {
  std::vector<ProgramRun> all = {
      {"reckoner", program(RECKONER_PATH, "calculator/reckoner"), {"-p"}, calculatorInput()},
      {"reckoner-basic",
       program(RECKONER_BASIC_PATH, "calculator/reckoner-basic"),
       {"-p"},
       calculatorInput()},
  };
  for (char mode = '1'; mode <= '6'; ++mode) {
    all.push_back({std::string("transcriber-") + mode,
                   program(TRANSCRIBER_PATH, "converter/" TRANSCRIBER_NAME),
                   {"-m", std::string(1, mode)},
                   converterInput(),
                   1});
  }
  return all;
}

TEST(DifferentialTest, EveryByteIsWhatTheProgramsWroteBefore) {
  const bool writing = std::getenv("DIFFERENTIAL_WRITE") != nullptr;
  for (const ProgramRun& r : runs()) {
    SCOPED_TRACE(r.name);
    std::string got = record(run(r.path, r.arguments, r.input));
    if (r.converter == 1) {
      got = upstreamNamed(got);
    }
    std::string file = fixtures + "/" + r.name + ".out";
    if (writing) {
      std::ofstream(file, std::ios::binary) << got;
      continue;
    }
    std::string expected = readFile(file);
    ASSERT_FALSE(expected.empty()) << "no answers in " << file;
    if (got != expected) {
      // The first line that differs, rather than two texts of thousands.
      std::istringstream gotLines(got);
      std::istringstream expectedLines(expected);
      std::string a;
      std::string b;
      int line = 1;
      while (std::getline(gotLines, a) && std::getline(expectedLines, b) && a == b) {
        ++line;
      }
      ADD_FAILURE() << "line " << line << " of " << file << ": got \"" << a << "\", expected \""
                    << b << "\"";
    }
  }
}

}  // namespace
}  // namespace script
