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

class Recorder : public Observer {
 public:
  std::vector<std::string> rows;

  void begin(const PhaseStart& start) override {
    rows.push_back(std::string(phaseName(start.phase)) + " " + std::string(start.text) + " of " +
                   std::string(start.original));
  }
  void scan(const ScanStep& step) override {
    std::string character = step.character == '\0' ? "end" : std::string(1, step.character);
    rows.push_back(character + " " + std::to_string(step.column) + " " + actionName(step.action) +
                   " popped[" + std::string(step.popped) + "]" +
                   (step.poppedEqual == 1 ? "=" : "") + " " + reasonName(step) + " stack[" +
                   std::string(step.stack) + "] out[" + std::string(step.output) + "]");
  }
  void rebuild(const RebuildStep& step) override {
    std::string fragments;
    for (const char* fragment : step.fragments) {
      fragments += std::string(fragment) + " ";
    }
    std::string character = step.character == '\0' ? "end" : std::string(1, step.character);
    rows.push_back(character + " " + std::to_string(step.column) + " [" + fragments + "]");
  }
  void fault(const FaultStep& step) override {
    rows.push_back(std::string("fault ") + std::string(phaseName(step.phase)) + " " +
                   errorText(step.error) + " at " + std::to_string(step.column));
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
         {"scan a+b*c of a+b*c", "a 0 output popped[] operand stack[] out[a]",
          "+ 1 push popped[] empty stack[+] out[a]", "b 2 output popped[] operand stack[+] out[ab]",
          "* 3 push popped[] above stack[+*] out[ab]",
          "c 4 output popped[] operand stack[+*] out[abc]",
          "end 5 end popped[*+] end stack[] out[abc*+]"}},
        // Equal levels: the forward scan pops, the mirrored one lets them stay.
        {'2',
         "a-b -c",
         {"scan a-b -c of a-b -c", "a 0 output popped[] operand stack[] out[a]",
          "- 1 push popped[] empty stack[-] out[a]", "b 2 output popped[] operand stack[-] out[ab]",
          "  3 skip popped[] blank stack[-] out[ab]", "- 4 push popped[-]= empty stack[-] out[ab-]",
          "c 5 output popped[] operand stack[-] out[ab-c]",
          "end 6 end popped[-] end stack[] out[ab-c-]"}},
        {'1',
         "a-(b)-c",
         {"mirrored-scan c-)b(-a of a-(b)-c", "c 6 output popped[] operand stack[] out[c]",
          "- 5 push popped[] empty stack[-] out[c]", ") 4 push popped[] waits stack[-)] out[c]",
          "b 3 output popped[] operand stack[-)] out[cb]",
          "( 2 close popped[] closes stack[-] out[cb]",
          "- 1 push popped[] equal-stays stack[--] out[cb]",
          "a 0 output popped[] operand stack[--] out[cba]",
          "end -1 end popped[--] end stack[] out[cba--]"}},
        // A mirrored scan that fails is followed by the forward one, whose fault counts.
        {'1',
         "a b+",
         {"mirrored-scan +b a of a b+", "fault mirrored-scan missing operand at 3",
          "scan a b+ of a b+", "a 0 output popped[] operand stack[] out[a]",
          "  1 skip popped[] blank stack[] out[a]", "fault scan missing operator at 2"}},
        {'3',
         "ab+c*",
         {"rebuild ab+c* of ab+c*", "a 0 [a ]", "b 1 [a b ]", "+ 2 [(a+b) ]", "c 3 [(a+b) c ]",
          "* 4 [((a+b)*c) ]", "end 5 [((a+b)*c) ]"}},
        {'4',
         "+a",
         {"mirrored-rebuild a+ of +a", "a 1 [a ]", "fault mirrored-rebuild missing operand at 0"}},
        {'2',
         "a+#",
         {"scan a+# of a+#", "a 0 output popped[] operand stack[] out[a]",
          "+ 1 push popped[] empty stack[+] out[a]", "fault scan invalid character at 2"}},
    }));

// Watched or not, every line comes to the same result in every mode, and
// every record's column lies within the text its phase reads, or at its end.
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
      class Columns : public Observer {
       public:
        std::int32_t length = 0;
        int outside = 0;
        void begin(const PhaseStart& start) override {
          length = static_cast<std::int32_t>(start.text.size());
        }
        void scan(const ScanStep& step) override {
          note(step.column);
        }
        void rebuild(const RebuildStep& step) override {
          note(step.column);
        }
        void fault(const FaultStep& step) override {
          note(step.column);
        }
        void note(std::int32_t column) {
          outside += column < -1 || column > length ? 1 : 0;
        }
      } columns;
      std::memcpy(state.inputLine, line.c_str(), line.size() + 1);
      Conversion watched = convertLine(key, Error::none, sink, &columns);
      ASSERT_EQ(watched.error, plain.error);
      ASSERT_EQ(std::string(watched.result), plainResult);
      ASSERT_EQ(columns.outside, 0);
    }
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
  EXPECT_EQ(recorder.rows, std::vector<std::string>{"fault reading invalid character at 2"});
}

}  // namespace
}  // namespace converter
