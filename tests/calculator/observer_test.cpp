// The records the stages make, written by a test observer as text rows and
// compared whole: what the trace of a few telling words must say.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/edition.h"
#include "calculator/watch.h"
#include "trace/record.h"
#include "trace/rules.h"

namespace calculator {
namespace {

// Puts a space after each item, the last one too, so "2" and "+" give "2 + " and no items give an
// empty text. That is why the expected rows hold a space before each closing bracket of a filled
// list.
std::string listText(std::span<const std::string_view> items) {
  std::string text;
  for (std::string_view item : items) {
    text += std::string(item) + " ";
  }
  return text;
}

// The operators popped, each with the code of the rule that popped it.
std::string popsText(std::span<const trace::Pop> pops) {
  std::string text;
  // Pops keep the order in which they were made, top of the stack first. Applying "*" to 3 and 4
  // therefore gives "4:apply 3:apply ", the right operand before the left.
  for (const trace::Pop& pop : pops) {
    text += std::string(pop.item) + ":" + std::string(trace::ruleCode(pop.rule)) + " ";
  }
  return text;
}

// Each text brings its own leading space, so the caller can append it straight after the result:
// 5/2 gives "5/2=2 truncated", while a plain 3*4 stays "3*4=12".
std::string noteText(trace::Note note) {
  switch (note) {
    case trace::Note::wrapped:
      return " wrapped";
    case trace::Note::truncated:
      return " truncated";
    case trace::Note::keepsLeft:
      return " keeps-left";
    case trace::Note::powerInEdition:
      return " power-in-edition";
    case trace::Note::none:
      break;
  }
  // Reached for Note::none. The switch has no default label, so a compiler that warns about
  // unhandled enumerators can point here when a new note is added.
  return "";
}

// Writes every record as one row of text: a step's phase, column, token
// and rules, what it pushed and popped, and the stack and output after it.
class Recorder : public trace::Observer {
 public:
  // One row per callback, in the order the callbacks arrive, so phase starts, steps and faults
  // stand interleaved as they happened.
  std::vector<std::string> rows;
  int tokensConverted = 0;  // the conversion's steps but the dropped bytes'

  void phase(const trace::PhaseStart& start) override {
    // The text is what the stage reads: the word itself for the check and the conversion, the
    // spaced postfix form for the evaluation, as in "phase evaluation 2 3 4 * +".
    rows.push_back("phase " + std::string(trace::phaseName(start.phase)) + " " +
                   std::string(start.text));
  }
  void step(const trace::Step& step) override {
    // The closing step, whose rule is "end", passes this condition and is counted as well. The
    // random test's expected count adds one for it.
    if (step.phase == trace::Phase::conversion && step.rule != trace::Rule::dropped) {
      ++tokensConverted;
    }
    // The end of the word has no token and shows column 0. Its empty text still stands between two
    // spaces, so the row reads "conversion 6 0  end", and the expected rows must keep that double
    // space.
    std::string row = std::string(trace::phaseName(step.phase)) + " " +
                      std::to_string(step.number) + " " + std::to_string(step.column) + " " +
                      std::string(step.token) + " " + std::string(trace::ruleCode(step.rule));
    // The stop rule says why popping ended before the push. In 2+3*4 the "*" leaves "+" on the
    // stack and shows "stop:ranks-above"; a step without such a reason gets no stop text.
    if (step.stop != trace::Rule::none) {
      row += " stop:" + std::string(trace::ruleCode(step.stop));
    }
    // Both values describe the check before this token takes effect. For "(1" the bracket's own
    // row still says depth:0 and want:operand, and only the row of the 1 says depth:1.
    if (step.phase == trace::Phase::check) {
      row += std::string(step.expected == trace::Expect::operand ? " want:operand"
                                                                 : " want:operator") +
             " depth:" + std::to_string(step.depth);
    }
    // Written only when an operator was really worked out. In 8/(1-1) the division faults, so its
    // row has no arithmetic and goes on with "faulted". The left operand is the deeper one on the
    // stack, as in 7-2=5.
    if (step.applied == 1) {
      row += " " + std::to_string(step.left) + std::string(step.token) +
             std::to_string(step.right) + "=" + std::to_string(step.result) + noteText(step.note);
    }
    // The conditional yields a plain character pointer, and two of those cannot be added, so "
    // push[" is made a std::string first. The stack and output lists show the state after the
    // step, not before it.
    row += (step.faulted == 1 ? " faulted" : "") + std::string(" push[") +
           std::string(step.pushed) + "] pops[" + popsText(step.pops) + "] out+[" +
           listText(step.written) + "] stack[" + listText(step.stack) + "] out[" +
           listText(step.output) + "]";
    rows.push_back(row);
  }
  // Comes after the row of the step marked "faulted" and repeats its number. The column can differ
  // from that row's: for "(1" the step shows 0, the end having no token, while the fault shows 3,
  // one past the last character.
  void fault(const trace::Fault& fault) override {
    rows.push_back("fault " + std::string(trace::phaseName(fault.phase)) + " step " +
                   std::to_string(fault.step) + " at " + std::to_string(fault.column) + " " +
                   std::string(fault.code));
  }
};

// Answers `word` watched by `recorder`.
Answer answerWatched(const std::string& word, Recorder& recorder) {
  // The word has to be taken first, because the watch is given a view of the cycle's own
  // expression and its length, not of `word`.
  takeExpression(word);
  // One Watch serves all calls, so it is started anew each time with the caller's recorder and the
  // current expression before the answer begins.
  static Watch watch;
  watch.start(recorder, {cycle.expression, static_cast<std::size_t>(cycle.expressionLength)},
              nullptr);
  return answerExpression(&watch);
}

// Answers the word twice, watched and then plain, and returns the rows of the watched run. Both
// runs work on the shared cycle, so the word is taken again before the second.
std::vector<std::string> recorded(const std::string& word) {
  Recorder recorder;
  Answer watched = answerWatched(word, recorder);
  takeExpression(word);
  Answer plain = answerExpression();
  // Watching changes nothing of the answer.
  EXPECT_EQ(watched.error, plain.error);
  // Compared even when both runs fail, so a faulted word must also leave the same value either
  // way.
  EXPECT_EQ(watched.value, plain.value);
  return recorder.rows;
}

// A word that passes the token check has no check rows and starts at "phase conversion". A word
// that fails it has check rows alone, closed by the fault.
struct TraceCase {
  std::string word;
  std::vector<std::string> rows;  // for this edition
};

// The instantiation puts these cases in a suite named with the prefix "Words/", so the plain TEST
// further down can use the name ObserverTest without sharing this fixture.
class ObserverTest : public testing::TestWithParam<TraceCase> {};

TEST_P(ObserverTest, RecordsEveryStepWithItsReasonStackAndOutput) {
  const TraceCase& c = GetParam();
  // Comparing the whole vector makes a missing, extra or reordered row fail, as well as a changed
  // one.
  EXPECT_EQ(recorded(c.word), c.rows);
}

// Builds the words whose rows are the same in both editions, then adds 2*3^2 with the rows of the
// edition being built.
std::vector<TraceCase> traceCases() {
  std::vector<TraceCase> cases = {
      {"2+3*4",
       {"phase conversion 2+3*4", "conversion 1 1 2 operand push[] pops[] out+[2 ] stack[] out[2 ]",
        "conversion 2 2 + operator stop:stack-empty push[+] pops[] out+[] stack[+ ] out[2 ]",
        "conversion 3 3 3 operand push[] pops[] out+[3 ] stack[+ ] out[2 3 ]",
        "conversion 4 4 * operator stop:ranks-above push[*] pops[] out+[] stack[+ * ] out[2 3 ]",
        "conversion 5 5 4 operand push[] pops[] out+[4 ] stack[+ * ] out[2 3 4 ]",
        "conversion 6 0  end push[] pops[*:end +:end ] out+[* + ] stack[] out[2 3 4 * + ]",
        "phase evaluation 2 3 4 * +",
        "evaluation 1 1 2 operand push[2] pops[] out+[] stack[2 ] out[]",
        "evaluation 2 3 3 operand push[3] pops[] out+[] stack[2 3 ] out[]",
        "evaluation 3 5 4 operand push[4] pops[] out+[] stack[2 3 4 ] out[]",
        "evaluation 4 4 * apply 3*4=12 push[12] pops[4:apply 3:apply ] out+[] stack[2 12 ] out[]",
        "evaluation 5 2 + apply 2+12=14 push[14] pops[12:apply 2:apply ] out+[] stack[14 ] out[]"}},
      {"7-2-1",
       {"phase conversion 7-2-1", "conversion 1 1 7 operand push[] pops[] out+[7 ] stack[] out[7 ]",
        "conversion 2 2 - operator stop:stack-empty push[-] pops[] out+[] stack[- ] out[7 ]",
        "conversion 3 3 2 operand push[] pops[] out+[2 ] stack[- ] out[7 2 ]",
        "conversion 4 4 - operator stop:stack-empty push[-] pops[-:equal-left-to-right ] out+[- ] "
        "stack[- ] out[7 2 - ]",
        "conversion 5 5 1 operand push[] pops[] out+[1 ] stack[- ] out[7 2 - 1 ]",
        "conversion 6 0  end push[] pops[-:end ] out+[- ] stack[] out[7 2 - 1 - ]",
        "phase evaluation 7 2 - 1 -",
        "evaluation 1 1 7 operand push[7] pops[] out+[] stack[7 ] out[]",
        "evaluation 2 3 2 operand push[2] pops[] out+[] stack[7 2 ] out[]",
        "evaluation 3 2 - apply 7-2=5 push[5] pops[2:apply 7:apply ] out+[] stack[5 ] out[]",
        "evaluation 4 5 1 operand push[1] pops[] out+[] stack[5 1 ] out[]",
        "evaluation 5 4 - apply 5-1=4 push[4] pops[1:apply 5:apply ] out+[] stack[4 ] out[]"}},
      // Brackets around one number. The walk of the values goes as far as the
      // tokens did, so it takes the empty slot after the last operator.
      {"(5)/2",
       {"phase conversion (5)/2",
        "conversion 1 1 ( opening-bracket push[(] pops[] out+[] stack[( ] out[]",
        "conversion 2 2 5 operand push[] pops[] out+[5 ] stack[( ] out[5 ]",
        "conversion 3 3 ) closing-bracket push[] pops[] out+[] stack[] out[5 ]",
        "conversion 4 4 / operator stop:stack-empty push[/] pops[] out+[] stack[/ ] out[5 ]",
        "conversion 5 5 2 operand push[] pops[] out+[2 ] stack[/ ] out[5 2 ]",
        "conversion 6 0  end push[] pops[/:end ] out+[/ ] stack[] out[5 2 / ]",
        "phase evaluation 5 2 /", "evaluation 1 2 5 operand push[5] pops[] out+[] stack[5 ] out[]",
        "evaluation 2 5 2 operand push[2] pops[] out+[] stack[5 2 ] out[]",
        "evaluation 3 4 / apply 5/2=2 truncated push[2] pops[2:apply 5:apply ] out+[] stack[2 ] "
        "out[]",
        "evaluation 4 0  end push[] pops[] out+[] stack[2 ] out[]"}},
      // A fault in each stage, at the step where it is found: the token check's
      // steps lead up to it, with what the check expected and the bracket depth.
      {"1+a*",
       {"phase check 1+a*",
        "check 1 1 1 operand want:operand depth:0 push[] pops[] out+[] stack[] out[]",
        "check 2 2 + operator want:operator depth:0 push[] pops[] out+[] stack[] out[]",
        "check 3 3 a dropped want:operand depth:0 push[] pops[] out+[] stack[] out[]",
        "check 4 4 * none want:operand depth:0 faulted push[] pops[] out+[] stack[] out[]",
        "fault check step 4 at 4 missing-operand"}},
      {"2)",
       {"phase check 2)",
        "check 1 1 2 operand want:operand depth:0 push[] pops[] out+[] stack[] out[]",
        "check 2 2 ) none want:operator depth:0 faulted push[] pops[] out+[] stack[] out[]",
        "fault check step 2 at 2 unbalanced-brackets"}},
      {"(1",
       {"phase check (1",
        "check 1 1 ( opening-bracket want:operand depth:0 push[] pops[] out+[] stack[] out[]",
        "check 2 2 1 operand want:operand depth:1 push[] pops[] out+[] stack[] out[]",
        "check 3 0  none want:operator depth:1 faulted push[] pops[] out+[] stack[] out[]",
        "fault check step 3 at 3 unbalanced-brackets"}},
      {"1234567890",
       {"phase check 1234567890",
        "check 1 10 0 none want:operand depth:0 faulted push[] pops[] out+[] stack[] out[]",
        "fault check step 1 at 10 number-too-long"}},
      // The empty slot after a closing ")" ends the postfix form, and prints as
      // nothing in it.
      {"8/(1-1)",
       {"phase conversion 8/(1-1)",
        "conversion 1 1 8 operand push[] pops[] out+[8 ] stack[] out[8 ]",
        "conversion 2 2 / operator stop:stack-empty push[/] pops[] out+[] stack[/ ] out[8 ]",
        "conversion 3 3 ( opening-bracket push[(] pops[] out+[] stack[/ ( ] out[8 ]",
        "conversion 4 4 1 operand push[] pops[] out+[1 ] stack[/ ( ] out[8 1 ]",
        "conversion 5 5 - operator stop:opening-bracket push[-] pops[] out+[] stack[/ ( - ] out[8 "
        "1 ]",
        "conversion 6 6 1 operand push[] pops[] out+[1 ] stack[/ ( - ] out[8 1 1 ]",
        "conversion 7 7 ) closing-bracket push[] pops[-:closing-bracket ] out+[- ] stack[/ ] out[8 "
        "1 1 - ]",
        "conversion 8 0  end push[] pops[/:end ] out+[/ ] stack[] out[8 1 1 - / ]",
        "phase evaluation 8 1 1 - /",
        "evaluation 1 1 8 operand push[8] pops[] out+[] stack[8 ] out[]",
        "evaluation 2 4 1 operand push[1] pops[] out+[] stack[8 1 ] out[]",
        "evaluation 3 6 1 operand push[1] pops[] out+[] stack[8 1 1 ] out[]",
        "evaluation 4 5 - apply 1-1=0 push[0] pops[1:apply 1:apply ] out+[] stack[8 0 ] out[]",
        "evaluation 5 2 / apply faulted push[] pops[] out+[] stack[8 0 ] out[]",
        "fault evaluation step 5 at 2 division-by-zero"}},
      {"65536*65536",
       {"phase conversion 65536*65536",
        "conversion 1 1 65536 operand push[] pops[] out+[65536 ] stack[] out[65536 ]",
        "conversion 2 6 * operator stop:stack-empty push[*] pops[] out+[] stack[* ] out[65536 ]",
        "conversion 3 7 65536 operand push[] pops[] out+[65536 ] stack[* ] out[65536 65536 ]",
        "conversion 4 0  end push[] pops[*:end ] out+[* ] stack[] out[65536 65536 * ]",
        "phase evaluation 65536 65536 *",
        "evaluation 1 1 65536 operand push[65536] pops[] out+[] stack[65536 ] out[]",
        "evaluation 2 7 65536 operand push[65536] pops[] out+[] stack[65536 65536 ] out[]",
        "evaluation 3 6 * apply 65536*65536=0 wrapped push[0] pops[65536:apply 65536:apply ] "
        "out+[] stack[0 ] out[]"}},
  };
  // The editions part at "^": above "*" in the full one, unranked in the basic.
  if constexpr (basicEdition) {
    // With "^" unranked, the waiting "*" is popped before "^" is pushed, so the word groups as
    // (2*3)^2 and comes to 36.
    cases.push_back(
        {"2*3^2",
         {"phase conversion 2*3^2",
          "conversion 1 1 2 operand push[] pops[] out+[2 ] stack[] out[2 ]",
          "conversion 2 2 * operator stop:stack-empty push[*] pops[] out+[] stack[* ] out[2 ]",
          "conversion 3 3 3 operand push[] pops[] out+[3 ] stack[* ] out[2 3 ]",
          "conversion 4 4 ^ operator stop:stack-empty push[^] pops[*:no-rank-in-edition ] out+[* ] "
          "stack[^ ] out[2 3 * ]",
          "conversion 5 5 2 operand push[] pops[] out+[2 ] stack[^ ] out[2 3 * 2 ]",
          "conversion 6 0  end push[] pops[^:end ] out+[^ ] stack[] out[2 3 * 2 ^ ]",
          "phase evaluation 2 3 * 2 ^",
          "evaluation 1 1 2 operand push[2] pops[] out+[] stack[2 ] out[]",
          "evaluation 2 3 3 operand push[3] pops[] out+[] stack[2 3 ] out[]",
          "evaluation 3 2 * apply 2*3=6 push[6] pops[3:apply 2:apply ] out+[] stack[6 ] out[]",
          "evaluation 4 5 2 operand push[2] pops[] out+[] stack[6 2 ] out[]",
          "evaluation 5 4 ^ apply 6^2=36 push[36] pops[2:apply 6:apply ] out+[] stack[36 ] "
          "out[]"}});
  } else {
    // Here "^" ranks above "*" and is stacked on it. The end pops "^" first, which gives 2*(3^2),
    // or 18.
    cases.push_back(
        {"2*3^2",
         {"phase conversion 2*3^2",
          "conversion 1 1 2 operand push[] pops[] out+[2 ] stack[] out[2 ]",
          "conversion 2 2 * operator stop:stack-empty push[*] pops[] out+[] stack[* ] out[2 ]",
          "conversion 3 3 3 operand push[] pops[] out+[3 ] stack[* ] out[2 3 ]",
          "conversion 4 4 ^ operator stop:ranks-above push[^] pops[] out+[] stack[* ^ ] out[2 3 ]",
          "conversion 5 5 2 operand push[] pops[] out+[2 ] stack[* ^ ] out[2 3 2 ]",
          "conversion 6 0  end push[] pops[^:end *:end ] out+[^ * ] stack[] out[2 3 2 ^ * ]",
          "phase evaluation 2 3 2 ^ *",
          "evaluation 1 1 2 operand push[2] pops[] out+[] stack[2 ] out[]",
          "evaluation 2 3 3 operand push[3] pops[] out+[] stack[2 3 ] out[]",
          "evaluation 3 5 2 operand push[2] pops[] out+[] stack[2 3 2 ] out[]",
          "evaluation 4 4 ^ apply 3^2=9 push[9] pops[2:apply 3:apply ] out+[] stack[2 9 ] out[]",
          "evaluation 5 2 * apply 2*9=18 push[18] pops[9:apply 2:apply ] out+[] stack[18 ] "
          "out[]"}});
  }
  return cases;
}

// traceCases runs while the tests are being registered, before any test body, so it should only
// build text and not rely on the cycle.
INSTANTIATE_TEST_SUITE_P(Words, ObserverTest, testing::ValuesIn(traceCases()));

// Watched or not, every word comes to the same answer and postfix form, and
// the records keep to what the stages did: one conversion step per token
// besides the dropped bytes', and one for the end, once the tokens pass.
TEST(ObserverTest, WatchingChangesNoAnswerOfRandomWords) {
  // The "a" and the space bring in bytes that are no token, and runs of digits can grow too long,
  // so faulty words turn up beside valid ones.
  const std::string alphabet = "0123456789+-*/%^~()a ";
  // The standard fixes the output of mt19937, and the remainders below use no library
  // distribution, so a fixed seed gives the same words on every platform.
  std::mt19937 random(20261222);
  for (int i = 0; i < 5000; ++i) {
    // Lengths run from 0 to 69, which takes in the empty word and words with more tokens than the
    // table has slots.
    std::string word(random() % 70, ' ');
    for (char& c : word) {
      c = alphabet[random() % alphabet.size()];
    }
    SCOPED_TRACE(word);
    takeExpression(word);
    Answer plain = answerExpression();
    // The watched run writes into the same cycle, so the plain run's table and count are copied
    // before it starts.
    PostfixTable form = cycle.postfixTable;
    std::int32_t formCount = cycle.postfixCount;
    Recorder recorder;
    Answer watched = answerWatched(word, recorder);
    ASSERT_EQ(watched.error, plain.error);
    ASSERT_EQ(watched.value, plain.value);
    ASSERT_EQ(cycle.postfixCount, formCount);
    // Compares every byte of the table, so a difference in slots past the count or behind a slot's
    // text fails too.
    ASSERT_EQ(std::memcmp(&form, &cycle.postfixTable, sizeof form), 0);
    // A word stopped by the token check is never converted, so there are no conversion steps to
    // count.
    if (plain.hasPostfix == 1) {
      // Every slot walked but the empty one after the last token, whose pops
      // count to the end, and the end itself.
      const int last = std::min(cycle.tokenCount, slotCount - 1);
      // The token count is the last token's index after a final number, but the index of the empty
      // slot after a final bracket: 2 for "12+3", 5 for "12+(3)".
      const int walkedEmpty = cycle.tokenTable.slot[last][0] == '\0' ? 1 : 0;
      // For "12+3" this is 2+1-0+1 = 4, three tokens and the end. For "12+(3)" it is 5+1-1+1 = 6,
      // five tokens and the end.
      ASSERT_EQ(recorder.tokensConverted, last + 1 - walkedEmpty + 1);
    }
  }
}

}  // namespace
}  // namespace calculator
