// The records of --steps --json replayed: a few thousand random expressions,
// good and bad, through both programs. Doing what each record's actions say
// (push, pop, output; push a fragment, combine two) must give the stack and
// the output the record reports, and at the end the postfix form, the
// value, the result and the tree that the expression's own record gives.
// And every --dot digraph of them is read by Graphviz.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "json_reader.h"
#include "process_run.h"

namespace script {
namespace {

using support::Json;

// Random words: numbers, operators and brackets, mostly well formed, some
// not, so that every stage's fault shows up among them.
std::string randomExpression(std::mt19937& random, const std::string& operators,
                             const std::string& operands, int numbers) {
  auto pick = [&](const std::string& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };
  std::string text;
  int open = 0;
  int terms = std::uniform_int_distribution<int>(1, 7)(random);
  for (int k = 0; k < terms; ++k) {
    while (chance(20)) {
      text += '(';
      ++open;
    }
    int digits = numbers == 1 ? std::uniform_int_distribution<int>(1, 3)(random) : 1;
    for (int d = 0; d < digits; ++d) {
      text += pick(operands);
    }
    while (open > 0 && chance(25)) {
      text += ')';
      --open;
    }
    if (k + 1 < terms) {
      text += pick(operators);
    }
    if (chance(3)) {
      text += pick("()+" + operands);  // now and then a word that breaks a rule
    }
  }
  while (open > 0 && !chance(5)) {
    text += ')';
    --open;
  }
  return text;
}

std::vector<std::string> texts(const Json& list) {
  std::vector<std::string> all;
  for (const Json& item : list.items) {
    all.push_back(item.text);
  }
  return all;
}

// The records of one expression, begin to end.
struct Trace {
  std::vector<Json> records;
};

std::vector<Trace> readTraces(const std::string& out) {
  std::vector<Trace> traces;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    Json record;
    std::string error;
    EXPECT_TRUE(support::readJson(line, record, error)) << error << ": " << line;
    if (record["type"].text == "source") {
      continue;  // a file's or the arguments' start, before the first begin
    }
    if (record["type"].text == "begin") {
      traces.emplace_back();
    }
    EXPECT_FALSE(traces.empty()) << line;
    if (!traces.empty()) {
      traces.back().records.push_back(record);
    }
  }
  return traces;
}

// Redoes a step of a scan or a conversion: each operator popped must be the
// stack's top at its turn, a bracket that only goes away too; what the
// step wrote goes to the output, and what it pushed onto the stack.
void replayStep(const Json& record, std::vector<std::string>& stack,
                std::vector<std::string>& output) {
  for (const Json& pop : record["popped"].items) {
    EXPECT_TRUE(!stack.empty() && stack.back() == pop["item"].text) << pop["item"].text;
    if (!stack.empty()) {
      stack.pop_back();
    }
  }
  if (record.has("dropped")) {
    EXPECT_TRUE(!stack.empty() && stack.back() == record["dropped"].text);
    if (!stack.empty()) {
      stack.pop_back();
    }
  }
  for (const std::string& item : texts(record["written"])) {
    output.push_back(item);
  }
  if (record["pushed"].kind != Json::Kind::null) {
    stack.push_back(record["pushed"].text);
  }
}

// Every record of version 1 says so and has a type.
void checkVersion(const Json& record) {
  EXPECT_EQ(record["v"].number, 1);
  EXPECT_EQ(record["type"].kind, Json::Kind::text);
}

// A tree as the end record gives it, in brackets: (+ 2 (* 3 4)).
std::string treeText(const Json& tree) {
  if (!tree.has("left")) {
    return tree["token"].text;
  }
  return "(" + tree["token"].text + " " + treeText(tree["left"]) + " " + treeText(tree["right"]) +
         ")";
}

// The tree of a postfix form, each operator over the two before it.
std::string postfixTree(const std::vector<std::string>& postfix, const std::string& operators) {
  std::vector<std::string> subtrees;
  for (const std::string& token : postfix) {
    if (token.size() == 1 && operators.find(token) != std::string::npos && subtrees.size() >= 2) {
      std::string right = subtrees.back();
      subtrees.pop_back();
      subtrees.back() = "(" + token + " " + subtrees.back() + " " + right + ")";
    } else {
      subtrees.push_back(token);
    }
  }
  return subtrees.empty() ? "" : subtrees.back();
}

// The value of an operation as the evaluation record writes it, worked
// out here: "3 * 4 = 12" holds when 3 * 4 gives 12 in 32 bits.
void checkOperation(const std::string& operation, std::int64_t left, std::int64_t right,
                    std::int64_t value) {
  std::ostringstream expected;
  expected << left << " ";
  std::istringstream words(operation);
  std::int64_t l = 0;
  std::int64_t r = 0;
  std::int64_t v = 0;
  std::string op;
  std::string equals;
  words >> l >> op >> r >> equals >> v;
  EXPECT_EQ(l, left) << operation;
  EXPECT_EQ(r, right) << operation;
  EXPECT_EQ(v, value) << operation;
  if (op == "+" || op == "-" || op == "*") {
    std::uint32_t a = static_cast<std::uint32_t>(l);
    std::uint32_t b = static_cast<std::uint32_t>(r);
    std::uint32_t bits = op == "+" ? a + b : op == "-" ? a - b : a * b;
    EXPECT_EQ(static_cast<std::int32_t>(bits), v) << operation;
  } else if (op == "/" && r != 0) {
    EXPECT_EQ(static_cast<std::int32_t>(static_cast<std::uint32_t>(l / r)), v) << operation;
  } else if (op == "~") {
    EXPECT_EQ(l, v) << operation;
  }
}

// Redoes an evaluation step on `values`: the values popped are the top
// ones, the result is what the operator makes of them in 32 bits.
void replayEvaluation(const Json& record, std::vector<std::int64_t>& values) {
  std::vector<std::int64_t> popped;
  for (const Json& pop : record["popped"].items) {
    EXPECT_TRUE(!values.empty() && std::to_string(values.back()) == pop["item"].text);
    if (!values.empty()) {
      popped.push_back(values.back());
      values.pop_back();
    }
  }
  if (record["rule"].text == "apply" && popped.size() == 2) {
    EXPECT_EQ(record["right"].number, popped[0]);
    EXPECT_EQ(record["left"].number, popped[1]);
    std::ostringstream operation;
    operation << popped[1] << " " << record["token"].text << " " << popped[0] << " = "
              << record["result"].number;
    checkOperation(operation.str(), popped[1], popped[0], record["result"].number);
    EXPECT_EQ(record["pushed"].text, std::to_string(record["result"].number));
  }
  if (record["pushed"].kind != Json::Kind::null) {
    values.push_back(std::atoll(record["pushed"].text.c_str()));
  }
}

// Replays one word's records: the conversion's stack and output, then the
// evaluation's values; checks them against the end record.
void replayCalculatorTrace(const Trace& trace, const std::string& operators) {
  const Json& end = trace.records.back();
  ASSERT_EQ(end["type"].text, "end");
  SCOPED_TRACE(end["expression"].text);
  std::vector<std::string> stack;
  std::vector<std::string> output;
  std::vector<std::int64_t> values;
  int faults = 0;
  for (const Json& record : trace.records) {
    checkVersion(record);
    faults += record["type"].text == "fault" ? 1 : 0;
    if (record["type"].text != "step" || record.has("fault")) {
      continue;
    }
    const std::string& phase = record["phase"].text;
    if (phase == "conversion") {
      replayStep(record, stack, output);
      EXPECT_EQ(stack, texts(record["stack"]));
      EXPECT_EQ(output, texts(record["output"]));
    } else if (phase == "evaluation") {
      replayEvaluation(record, values);
      std::vector<std::int64_t> now;
      for (const std::string& item : texts(record["stack"])) {
        now.push_back(std::atoll(item.c_str()));
      }
      EXPECT_EQ(values, now);
    }
  }
  if (end.has("postfix")) {
    EXPECT_EQ(output, texts(end["postfix"]));
  }
  if (end.has("value")) {
    EXPECT_EQ(faults, 0);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), end["value"].number);
    EXPECT_EQ(treeText(end["tree"]), postfixTree(output, operators));
  } else {
    // The fault is recorded at its step, where the end says it is.
    EXPECT_EQ(faults, 1);
    EXPECT_TRUE(end.has("error"));
    // A failed evaluation still has the postfix form's tree; a word the
    // check or the conversion refused has none.
    if (end.has("tree")) {
      EXPECT_EQ(treeText(end["tree"]), postfixTree(output, operators));
    } else {
      EXPECT_FALSE(end.has("postfix"));
    }
  }
}

std::string linesOf(const std::vector<std::string>& words) {
  std::string all;
  for (const std::string& word : words) {
    all += word + "\n";
  }
  return all;
}

TEST(TraceReplay, CalculatorRecordsReplayToThePostfixFormValueAndTree) {
  std::mt19937 random(17);
  std::vector<std::string> words;
  for (int k = 0; k < 3000; ++k) {
    words.push_back(randomExpression(random, "+-*/%^~", "0123456789", 1));
  }
  ScratchFolder folder;
  std::string file = folder.write("words", linesOf(words));
  for (const char* path : {RECKONER_PATH, RECKONER_BASIC_PATH}) {
    SCOPED_TRACE(path);
    Outcome outcome = run(path, {"-s", "-j", "-t", "-f", file});
    std::vector<Trace> traces = readTraces(outcome.out);
    ASSERT_EQ(traces.size(), words.size());
    int answered = 0;
    for (const Trace& trace : traces) {
      replayCalculatorTrace(trace, "+-*/%^~");
      answered += trace.records.back().has("value") ? 1 : 0;
    }
    // Enough of them have a value for the replay to mean something.
    EXPECT_GT(answered, 1500);
  }
}

// Redoes a rebuild step: an operator takes the two fragments on top, which
// become its left and right operands in brackets, as the result reads.
void replayRebuild(const Json& record, std::vector<std::string>& fragments) {
  std::vector<std::string> popped;
  for (const Json& pop : record["popped"].items) {
    EXPECT_TRUE(!fragments.empty() && fragments.back() == pop["item"].text);
    if (!fragments.empty()) {
      popped.push_back(fragments.back());
      fragments.pop_back();
    }
  }
  if (record["rule"].text == "combine") {
    const std::string& left = record["left_fragment"].text;
    const std::string& right = record["right_fragment"].text;
    EXPECT_EQ(popped.size(), 2U);
    EXPECT_TRUE(popped.size() == 2 && ((popped[0] == left && popped[1] == right) ||
                                       (popped[0] == right && popped[1] == left)));
    EXPECT_EQ(record["pushed"].text, "(" + left + record["token"].text + right + ")");
  }
  if (record["pushed"].kind != Json::Kind::null) {
    fragments.push_back(record["pushed"].text);
  }
}

// Replays one line's records in a transcriber mode: the scans' stack and
// output, the rebuilds' fragments; checks the result.
void replayConverterTrace(const Trace& trace) {
  const Json& end = trace.records.back();
  ASSERT_EQ(end["type"].text, "end");
  SCOPED_TRACE(end["expression"].text);
  std::vector<std::string> stack;
  std::vector<std::string> output;
  std::string phase;
  std::string last;
  for (const Json& record : trace.records) {
    checkVersion(record);
    const std::string& type = record["type"].text;
    if (type == "phase") {
      // Each phase starts afresh on the text it names.
      phase = record["phase"].text;
      stack.clear();
      output.clear();
      last.clear();
    } else if (type == "step" && !record.has("fault")) {
      if (phase.ends_with("scan")) {
        replayStep(record, stack, output);
        EXPECT_EQ(output, texts(record["output"]));
        std::string joined;
        for (const std::string& piece : output) {
          joined += piece;
        }
        last = phase == "mirrored-scan" ? std::string(joined.rbegin(), joined.rend()) : joined;
      } else {
        replayRebuild(record, stack);
        last = stack.empty() ? "" : stack.back();
      }
      EXPECT_EQ(stack, texts(record["stack"]));
    }
  }
  if (end.has("result")) {
    EXPECT_EQ(last, end["result"].text);
  }
}

TEST(TraceReplay, ConverterRecordsReplayToTheResult) {
  std::mt19937 random(16);
  std::vector<std::string> infix;
  for (int k = 0; k < 3000; ++k) {
    infix.push_back(randomExpression(random, "+-*/%^", "abcxyz019", 0));
  }
  ScratchFolder folder;
  std::string infixFile = folder.write("infix", linesOf(infix));
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("mode ") + mode);
    Outcome outcome = run(TRANSCRIBER_PATH, {"-m", mode, "-s", "-j", "-f", infixFile});
    std::vector<Trace> traces = readTraces(outcome.out);
    ASSERT_EQ(traces.size(), infix.size());
    for (const Trace& trace : traces) {
      replayConverterTrace(trace);
    }
  }
  // The postfix forms of the lines that had one, rebuilt; their trees are
  // those of the postfix forms.
  Outcome postfix = run(TRANSCRIBER_PATH, {"-m", "2", "-f", infixFile});
  std::string postfixFile = folder.write("postfix", postfix.out);
  Outcome rebuilt = run(TRANSCRIBER_PATH, {"-m", "3", "-s", "-j", "-t", "-f", postfixFile});
  std::vector<Trace> traces = readTraces(rebuilt.out);
  std::istringstream lines(postfix.out);
  std::string line;
  for (const Trace& trace : traces) {
    replayConverterTrace(trace);
    ASSERT_TRUE(std::getline(lines, line));
    const Json& end = trace.records.back();
    std::vector<std::string> characters;
    for (char c : line) {
      characters.emplace_back(1, c);
    }
    if (end.has("tree")) {
      EXPECT_EQ(treeText(end["tree"]), postfixTree(characters, "+-*/%^")) << line;
    }
  }
  EXPECT_GT(traces.size(), 1500U);
  // The other rebuilding modes, on the prefix and postfix forms.
  Outcome prefix = run(TRANSCRIBER_PATH, {"-m", "1", "-f", infixFile});
  std::string prefixFile = folder.write("prefix", prefix.out);
  const std::vector<std::vector<std::string>> runs = {
      {"-m", "4", "-s", "-j", "-f", prefixFile},
      {"-m", "5", "-s", "-j", "-f", prefixFile},
      {"-m", "6", "-s", "-j", "-f", postfixFile},
  };
  for (const std::vector<std::string>& arguments : runs) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    std::vector<Trace> others = readTraces(run(TRANSCRIBER_PATH, arguments).out);
    EXPECT_GT(others.size(), 1500U);
    for (const Trace& trace : others) {
      replayConverterTrace(trace);
    }
  }
}

// Every digraph of the expressions that have a tree is read by dot.
TEST(TraceReplay, GraphvizReadsEveryDigraph) {
  if (std::system("command -v dot >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "Graphviz's dot is not installed";
  }
  std::mt19937 random(18);
  std::vector<std::string> words;
  std::vector<std::string> lines;
  for (int k = 0; k < 2000; ++k) {
    words.push_back(randomExpression(random, "+-*/%^~", "0123456789", 1));
    lines.push_back(randomExpression(random, "+-*/%^", "abc09", 0));
  }
  ScratchFolder folder;
  std::string wordFile = folder.write("words", linesOf(words));
  std::string lineFile = folder.write("lines", linesOf(lines));
  const std::vector<std::vector<std::string>> runs = {
      {RECKONER_PATH, "--dot", "-f", wordFile},
      {RECKONER_BASIC_PATH, "--dot", "-f", wordFile},
      {TRANSCRIBER_PATH, "-m", "1", "--dot", "-f", lineFile},
      {TRANSCRIBER_PATH, "-m", "2", "--dot", "-f", lineFile},
  };
  for (const std::vector<std::string>& command : runs) {
    SCOPED_TRACE(testing::PrintToString(command));
    Outcome drawn = run(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
    std::string digraphs = folder.write("digraphs", drawn.out);
    std::size_t count = 0;
    for (std::size_t at = drawn.out.find("digraph "); at != std::string::npos;
         at = drawn.out.find("digraph ", at + 1)) {
      ++count;
    }
    EXPECT_GT(count, 1000U);
    Outcome checked =
        run("/bin/sh", {"-c", "dot -Tplain \"$1\" | grep -c '^graph '", "sh", digraphs});
    EXPECT_EQ(checked.exitStatus, 0) << checked.err;
    EXPECT_EQ(checked.out, std::to_string(count) + "\n") << checked.err;
  }
}

}  // namespace
}  // namespace script
