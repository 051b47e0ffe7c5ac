// The steps the converter's stages report, recorded by a test observer as
// text rows and compared whole, for a few lines in the modes that show them.

#include "converter/observer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "converter/converter_state.h"
#include "converter/flow.h"

namespace converter {
namespace {

const char* actionName(ScanAction action) {
  switch (action) {
    case ScanAction::output:
      return "output";
    case ScanAction::push:
      return "push";
    case ScanAction::closeBracket:
      return "close";
    case ScanAction::skip:
      return "skip";
    case ScanAction::end:
      return "end";
  }
  return "?";
}

// The step's rule, or for an operator pushed the rule that stopped the
// popping, by a short name.
const char* reasonName(const ScanStep& step) {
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

// The character, its column in the line and its place in the phase's text.
std::string placeText(const StepPlace& place) {
  std::string character = place.character == '\0' ? "end" : std::string(1, place.character);
  return character + " " + std::to_string(place.column) + "/" + std::to_string(place.phaseColumn);
}

class Recorder : public Observer {
 public:
  std::vector<std::string> rows;

  void begin(const PhaseStart& start) override {
    rows.push_back(std::string(phaseName(start.phase)) + " " + std::string(start.text) +
                   (start.ownText == 1 ? " own" : ""));
  }
  void scan(const ScanStep& step) override {
    rows.push_back(placeText(step.place) + " " + actionName(step.action) + " popped[" +
                   std::string(step.popped) + "]" + (step.poppedEqual == 1 ? "=" : "") + " " +
                   reasonName(step) + " stack[" + std::string(step.stack) + "] out[" +
                   std::string(step.output) + "]");
  }
  void rebuild(const RebuildStep& step) override {
    std::string fragments;
    for (const char* fragment : step.fragments) {
      fragments += std::string(fragment) + " ";
    }
    rows.push_back(placeText(step.place) + " [" + fragments + "]");
  }
  void fault(const FaultStep& step) override {
    rows.push_back(std::string("fault ") + std::string(phaseName(step.phase)) + " " +
                   errorText(step.error) + " at " + placeText(step.place));
  }
};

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
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  std::memcpy(state.inputLine, c.line.c_str(), c.line.size() + 1);
  Conversion plain = convertLine(c.key, Error::none, sink);
  std::string plainResult = plain.result;
  Recorder recorder;
  std::memcpy(state.inputLine, c.line.c_str(), c.line.size() + 1);
  Conversion watched = convertLine(c.key, Error::none, sink, &recorder);
  state.messages = nullptr;  // the sink is closed next
  std::fclose(sink);
  // Watching changes nothing of the conversion.
  EXPECT_EQ(watched.error, plain.error);
  EXPECT_EQ(std::string(watched.result), plainResult);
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
         {"mirrored-scan +b a own", "fault mirrored-scan missing operand at + 4/1", "scan a b+",
          "a 1/1 output popped[] operand stack[] out[a]",
          "  2/2 skip popped[] blank stack[] out[a]", "fault scan missing operator at b 3/3"}},
        {'3',
         "ab+c*",
         {"rebuild ab+c*", "a 1/1 [a ]", "b 2/2 [a b ]", "+ 3/3 [(a+b) ]", "c 4/4 [(a+b) c ]",
          "* 5/5 [((a+b)*c) ]", "end 0/6 [((a+b)*c) ]"}},
        {'4',
         "+a",
         {"mirrored-rebuild a+ own", "a 2/1 [a ]",
          "fault mirrored-rebuild missing operand at + 1/2"}},
        {'2',
         "a+#",
         {"scan a+#", "a 1/1 output popped[] operand stack[] out[a]",
          "+ 2/2 push popped[] empty stack[+] out[a]", "fault scan invalid character at # 3/3"}},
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
          "+ 2/6 [c )b+a( ]",
          "* 1/7 [)c*)b+a(( ]",
          "end 0/8 [)c*)b+a(( ]",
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
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  for (int i = 0; i < 3000; ++i) {
    std::string line(random() % 50, ' ');
    for (char& c : line) {
      c = alphabet[random() % alphabet.size()];
    }
    for (char key : std::string("123456")) {
      SCOPED_TRACE(std::string(1, key) + ": " + line);
      std::memcpy(state.inputLine, line.c_str(), line.size() + 1);
      Conversion plain = convertLine(key, Error::none, sink);
      std::string plainResult = plain.result;
      // Each character stands where its place in the phase's text says, and
      // came from where its column in the line says, if from anywhere.
      class Columns : public Observer {
       public:
        std::string line;
        std::string text;
        int misplaced = 0;
        void begin(const PhaseStart& start) override {
          text = start.text;
        }
        void scan(const ScanStep& step) override {
          note(step.place);
        }
        void rebuild(const RebuildStep& step) override {
          note(step.place);
        }
        void fault(const FaultStep& step) override {
          note(step.place);
        }
        void note(const StepPlace& place) {
          auto at = static_cast<std::size_t>(place.phaseColumn - 1);
          misplaced +=
              place.phaseColumn < 1 || at > text.size() || text.c_str()[at] != place.character;
          auto from = static_cast<std::size_t>(place.column - 1);
          misplaced += place.column < 0 ||
                       (place.column > 0 && (from >= line.size() || line[from] != place.character));
          misplaced += place.column == 0 && place.character != '\0' && place.character != '(' &&
                       place.character != ')';
        }
      } columns;
      columns.line = line;
      std::memcpy(state.inputLine, line.c_str(), line.size() + 1);
      Conversion watched = convertLine(key, Error::none, sink, &columns);
      ASSERT_EQ(watched.error, plain.error);
      ASSERT_EQ(std::string(watched.result), plainResult);
      ASSERT_EQ(columns.misplaced, 0);
    }
  }
  state.messages = nullptr;  // the sink is closed next
  std::fclose(sink);
}

// A blank line rebuilds to an empty infix, whose end came from nowhere,
// whatever the line before it left in the tables.
TEST(ConverterObserverTest, TheEmptyInfixOfABlankLineHasNoColumns) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  for (char key : std::string("56")) {
    SCOPED_TRACE(key);
    Recorder before;
    std::memcpy(state.inputLine, "ab+c*", 6);
    convertLine('6', Error::none, sink, &before);
    Recorder recorder;
    std::memcpy(state.inputLine, "  ", 3);
    convertLine(key, Error::none, sink, &recorder);
    ASSERT_EQ(recorder.rows.size(), 6U);
    EXPECT_EQ(recorder.rows[4], key == '5' ? "scan " : "mirrored-scan  own");
    EXPECT_EQ(recorder.rows[5].substr(0, 8), "end 0/1 ");
  }
  state.messages = nullptr;  // the sink is closed next
  std::fclose(sink);
}

TEST(ConverterObserverTest, ALineRefusedAsReadIsAFaultOfTheReading) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  Recorder recorder;
  std::memcpy(state.inputLine, "ab", 3);
  convertLine('2', Error::invalidCharacter, sink, &recorder);
  state.messages = nullptr;  // the sink is closed next
  std::fclose(sink);
  EXPECT_EQ(recorder.rows, std::vector<std::string>{"fault reading invalid character at end 3/3"});
}

}  // namespace
}  // namespace converter
