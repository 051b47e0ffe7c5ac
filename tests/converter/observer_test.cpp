// The steps the converter's stages report, recorded by a test observer as
// text rows and compared whole, for a few lines in the modes that show them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "converter/converter_state.h"
#include "converter/flow.h"
#include "converter/watch.h"
#include "trace/record.h"
#include "trace/rules.h"

namespace converter {
namespace {

// What a scan step did, read back from its record.
std::string actionName(const trace::Step& step) {
  if (step.faulted == 1) {
    return "fault";
  }
  if (step.rule == trace::Rule::skipped || step.rule == trace::Rule::end) {
    return step.rule == trace::Rule::end ? "end" : "skip";
  }
  if (!step.dropped.empty()) {
    return "close";
  }
  return step.pushed.empty() ? "output" : "push";
}

// The step's rule, or for an operator pushed the rule that stopped the
// popping, by a short name; a faulted step's sentence.
std::string reasonName(const trace::Step& step) {
  if (step.faulted == 1) {
    return std::string(step.why);
  }
  switch (step.rule) {
    case trace::Rule::operand:
      return "operand";
    case trace::Rule::openingBracket:
      return "waits";
    case trace::Rule::closingBracket:
      return "closes";
    case trace::Rule::skipped:
      return "blank";
    case trace::Rule::end:
      return "end";
    default:
      break;
  }
  switch (step.stop) {
    case trace::Rule::stackEmpty:
      return "empty";
    case trace::Rule::ranksAbove:
      return "above";
    case trace::Rule::equalStays:
      return "equal-stays";
    case trace::Rule::openingBracket:
      return "on-opening";
    default:
      return "?";
  }
}

std::string joinedText(std::span<const std::string_view> items, const char* between) {
  std::string text;
  for (std::string_view item : items) {
    text += std::string(item) + between;
  }
  return text;
}

// The token, its column in the line and its place in the phase's text.
std::string placeText(const trace::Step& step) {
  std::string token = step.end == 1 ? "end" : std::string(step.token);
  return token + " " + std::to_string(step.column) + "/" + std::to_string(step.phaseColumn);
}

// A scan step: what it did, what it popped (= when the first of them went
// as equal, left to right), why, and the stack and output after it.
std::string scanRow(const trace::Step& step) {
  std::string popped;
  for (const trace::Pop& pop : step.pops) {
    popped += pop.item;
  }
  int equal = !step.pops.empty() && step.pops[0].rule == trace::Rule::equalLeftToRight ? 1 : 0;
  return placeText(step) + " " + actionName(step) + " popped[" + popped + "]" +
         (equal == 1 ? "=" : "") + " " + reasonName(step) + " stack[" + joinedText(step.stack, "") +
         "] out[" + joinedText(step.output, "") + "]";
}

// A rebuild step: the fragments after it, and for a combining step the two
// it joined, as they read in the result.
std::string rebuildRow(const trace::Step& step) {
  std::string row = placeText(step) + " [" + joinedText(step.stack, " ") + "]";
  if (step.faulted == 1) {
    row += " " + std::string(step.why) + " out[" + joinedText(step.output, "") + "]";
  }
  if (step.rule == trace::Rule::combine) {
    row += " " + std::string(step.leftFragment) + " with " + std::string(step.rightFragment) +
           ", pushed " + std::string(step.pushed);
  }
  return row;
}

class Recorder : public trace::Observer {
 public:
  std::vector<std::string> rows;

  void phase(const trace::PhaseStart& start) override {
    rows.push_back(std::string(trace::phaseName(start.phase)) + " " + std::string(start.text) +
                   (start.ownText == 1 ? " own" : ""));
  }
  void step(const trace::Step& step) override {
    int rebuild =
        step.phase == trace::Phase::rebuild || step.phase == trace::Phase::mirroredRebuild ? 1 : 0;
    rows.push_back(rebuild == 1 ? rebuildRow(step) : scanRow(step));
  }
  void fault(const trace::Fault& fault) override {
    rows.push_back("fault " + std::string(trace::phaseName(fault.phase)) + " " +
                   std::string(fault.code) + " at step " + std::to_string(fault.step) + " " +
                   std::to_string(fault.column) + "/" + std::to_string(fault.phaseColumn));
  }
};

// Converts `line` in the mode of `key` as the plain conversion does, then
// watched by `observer`: the watched conversion comes to the same.
void convertBoth(char key, const std::string& line, trace::Observer& observer) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  std::memcpy(state.inputLine, line.c_str(), line.size() + 1);
  Conversion plain = convertLine(key, Error::none, sink);
  std::string plainResult = plain.result;
  Watch watch(observer, nullptr);
  watch.start(line.size());
  std::memcpy(state.inputLine, line.c_str(), line.size() + 1);
  Conversion watched = convertLine(key, Error::none, sink, &watch);
  state.messages = nullptr;  // the sink is closed next
  std::fclose(sink);
  // Watching changes nothing of the conversion.
  EXPECT_EQ(watched.error, plain.error);
  EXPECT_EQ(std::string(watched.result), plainResult);
}

struct TraceCase {
  char key;
  std::string line;
  std::vector<std::string> rows;
};

void PrintTo(const TraceCase& c, std::ostream* os) {
  *os << "mode " << c.key << " on \"" << c.line << "\"";
}

class ConverterObserverTest : public testing::TestWithParam<TraceCase> {};

TEST_P(ConverterObserverTest, RecordsEveryCharacterWithItsReasonStackAndOutput) {
  const TraceCase& c = GetParam();
  Recorder recorder;
  convertBoth(c.key, c.line, recorder);
  EXPECT_EQ(recorder.rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConverterObserverTest,
    testing::ValuesIn(std::vector<TraceCase>{
        {'2',
         "a+b*c",
         {"scan a+b*c", "a 1/1 output popped[] operand stack[] out[a]",
          "+ 2/2 push popped[] empty stack[+] out[a]",
          "b 3/3 output popped[] operand stack[+] out[ab]",
          "* 4/4 push popped[] above stack[+*] out[ab]",
          "c 5/5 output popped[] operand stack[+*] out[abc]",
          "end 0/6 end popped[*+] end stack[] out[abc*+]"}},
        // Equal levels: the forward scan pops, the mirrored one lets them stay.
        {'2',
         "a-b -c",
         {"scan a-b -c", "a 1/1 output popped[] operand stack[] out[a]",
          "- 2/2 push popped[] empty stack[-] out[a]",
          "b 3/3 output popped[] operand stack[-] out[ab]",
          "  4/4 skip popped[] blank stack[-] out[ab]",
          "- 5/5 push popped[-]= empty stack[-] out[ab-]",
          "c 6/6 output popped[] operand stack[-] out[ab-c]",
          "end 0/7 end popped[-] end stack[] out[ab-c-]"}},
        {'1',
         "a-(b)-c",
         {"mirrored-scan c-)b(-a own", "c 7/1 output popped[] operand stack[] out[c]",
          "- 6/2 push popped[] empty stack[-] out[c]", ") 5/3 push popped[] waits stack[-)] out[c]",
          "b 4/4 output popped[] operand stack[-)] out[cb]",
          "( 3/5 close popped[] closes stack[-] out[cb]",
          "- 2/6 push popped[] equal-stays stack[--] out[cb]",
          "a 1/7 output popped[] operand stack[--] out[cba]",
          "end 0/8 end popped[--] end stack[] out[cba--]"}},
        // A mirrored scan that fails is followed by the forward one, whose fault counts.
        {'1',
         "a b+",
         {"mirrored-scan +b a own", "+ 4/1 fault popped[] missing operand stack[] out[]",
          "fault mirrored-scan missing-operand at step 1 4/1", "scan a b+",
          "a 1/1 output popped[] operand stack[] out[a]",
          "  2/2 skip popped[] blank stack[] out[a]",
          "b 3/3 fault popped[] missing operator stack[] out[a]",
          "fault scan missing-operator at step 3 3/3"}},
        {'3',
         "ab+c*",
         {"rebuild ab+c*", "a 1/1 [a ]", "b 2/2 [a b ]", "+ 3/3 [(a+b) ] a with b, pushed (a+b)",
          "c 4/4 [(a+b) c ]", "* 5/5 [((a+b)*c) ] (a+b) with c, pushed ((a+b)*c)",
          "end 0/6 [((a+b)*c) ]"}},
        {'4',
         "+a",
         {"mirrored-rebuild a+ own", "a 2/1 [a ]", "+ 1/2 [a ] missing operand out[]",
          "fault mirrored-rebuild missing-operand at step 2 1/2"}},
        {'2',
         "a+#",
         {"scan a+#", "a 1/1 output popped[] operand stack[] out[a]",
          "+ 2/2 push popped[] empty stack[+] out[a]",
          "# 3/3 fault popped[] invalid character stack[+] out[a]",
          "fault scan invalid-character at step 3 3/3"}},
        // The scan of the infix that the rebuild made: each character's column
        // is where it came from in the line, none for the brackets made.
        {'5',
         "*+a b c",
         {"mirrored-rebuild c b a+* own",
          "c 7/1 [c ]",
          "  6/2 [c ]",
          "b 5/3 [c b ]",
          "  4/4 [c b ]",
          "a 3/5 [c b a ]",
          "+ 2/6 [c (a+b) ] a with b, pushed (a+b)",
          "* 1/7 [((a+b)*c) ] (a+b) with c, pushed ((a+b)*c)",
          "end 0/8 [((a+b)*c) ]",
          "scan ((a+b)*c) own",
          "( 0/1 push popped[] waits stack[(] out[]",
          "( 0/2 push popped[] waits stack[((] out[]",
          "a 3/3 output popped[] operand stack[((] out[a]",
          "+ 2/4 push popped[] on-opening stack[((+] out[a]",
          "b 5/5 output popped[] operand stack[((+] out[ab]",
          ") 0/6 close popped[+] closes stack[(] out[ab+]",
          "* 1/7 push popped[] on-opening stack[(*] out[ab+]",
          "c 7/8 output popped[] operand stack[(*] out[ab+c]",
          ") 0/9 close popped[*] closes stack[] out[ab+c*]",
          "end 0/10 end popped[] end stack[] out[ab+c*]"}},
    }));

// Watched or not, every line comes to the same result in every mode, and
// every record's columns name its character in the phase's text and in the
// line.
TEST(ConverterObserverTest, WatchingChangesNoResultOfRandomLines) {
  const std::string alphabet = "ab1Z9+-*/%^() \t#";
  std::mt19937 random(20261222);
  for (int i = 0; i < 3000; ++i) {
    std::string line(random() % 50, ' ');
    for (char& c : line) {
      c = alphabet[random() % alphabet.size()];
    }
    for (char key : std::string("123456")) {
      SCOPED_TRACE(std::string(1, key) + ": " + line);
      // Each token stands where its place in the phase's text says, and
      // came from where its column in the line says, if from anywhere.
      class Columns : public trace::Observer {
       public:
        std::string line;
        std::string text;
        int misplaced = 0;
        void phase(const trace::PhaseStart& start) override {
          text = start.text;
        }
        void step(const trace::Step& step) override {
          char c = step.end == 1 ? '\0' : step.token[0];
          auto at = static_cast<std::size_t>(step.phaseColumn - 1);
          misplaced += step.phaseColumn < 1 || at > text.size() || text.c_str()[at] != c;
          if (step.faulted == 1 && step.end == 1) {
            misplaced += step.column != static_cast<std::int32_t>(line.size()) + 1;
            return;
          }
          auto from = static_cast<std::size_t>(step.column - 1);
          misplaced +=
              step.column < 0 || (step.column > 0 && (from >= line.size() || line[from] != c));
          misplaced += step.column == 0 && c != '\0' && c != '(' && c != ')';
        }
      } columns;
      columns.line = line;
      convertBoth(key, line, columns);
      ASSERT_EQ(columns.misplaced, 0);
    }
  }
}

TEST(ConverterObserverTest, TheEmptyInfixOfABlankLineHasNoColumns) {
  for (char key : std::string("56")) {
    SCOPED_TRACE(key);
    Recorder before;
    convertBoth('6', "ab+c*", before);
    Recorder recorder;
    convertBoth(key, "  ", recorder);
    ASSERT_EQ(recorder.rows.size(), 6U);
    EXPECT_EQ(recorder.rows[4], key == '5' ? "scan " : "mirrored-scan  own");
    EXPECT_EQ(recorder.rows[5].substr(0, 8), "end 0/1 ");
  }
}

// A fault's step shows the stack and output as the stage has them, not as
// an earlier line or phase left them.
TEST(ConverterObserverTest, AFaultShowsTheStacksOfItsOwnLine) {
  Recorder before;
  convertBoth('5', "+ab", before);
  Recorder recorder;
  convertBoth('5', "+a", recorder);
  EXPECT_EQ(recorder.rows,
            (std::vector<std::string>{"mirrored-rebuild a+ own", "a 2/1 [a ]",
                                      "+ 1/2 [a ] missing operand out[]",
                                      "fault mirrored-rebuild missing-operand at step 2 1/2"}));
  convertBoth('2', "ab/", before);
  recorder.rows.clear();
  convertBoth('2', "/a", recorder);
  EXPECT_EQ(recorder.rows, (std::vector<std::string>{
                               "scan /a", "/ 1/1 fault popped[] missing operand stack[] out[]",
                               "fault scan missing-operand at step 1 1/1"}));
}

// A rebuild that would pass the limit says that the limit is the rebuilt
// infix's, not the line's, which is shorter; the fault's message stays.
TEST(ConverterObserverTest, ARebuildTooLongNamesTheRebuiltInfix) {
  for (char key : std::string("34")) {
    SCOPED_TRACE(key);
    Recorder recorder;
    convertBoth(key,
                key == '3' ? "ab+cd+*ef+gh+*+ij+kl+*mn+op+*++" : "++*+ab+cd*+ef+gh+*+ij+kl*+mn+op",
                recorder);
    ASSERT_GE(recorder.rows.size(), 2U);
    const std::string& faulted = recorder.rows[recorder.rows.size() - 2];
    EXPECT_NE(faulted.find("expression too long: the rebuilt infix would pass 49 characters"),
              std::string::npos)
        << faulted;
    EXPECT_NE(recorder.rows.back().find("expression-too-long"), std::string::npos);
  }
}

TEST(ConverterObserverTest, ALineRefusedAsReadIsAFaultOfTheReading) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  Recorder recorder;
  Watch watch(recorder, nullptr);
  watch.start(2);
  std::memcpy(state.inputLine, "ab", 3);
  convertLine('2', Error::invalidCharacter, sink, &watch);
  state.messages = nullptr;  // the sink is closed next
  std::fclose(sink);
  EXPECT_EQ(recorder.rows,
            std::vector<std::string>{"fault reading invalid-character at step 0 3/3"});
  EXPECT_EQ(watch.faultColumn(), 3);
}

}  // namespace
}  // namespace converter
