#pragma once

// The trace of both programs as records: one vocabulary, the same for an
// expression that reckoner evaluates and a line that transcriber converts.
// A run writes, for each file or for its arguments, one source; then for
// each expression a begin, a phase for each pass over a text, a step for
// each character or token the pass takes, a fault where one is found, and
// an end. The programs make them; a writer (writer.h) turns them into one
// format, and nothing that makes a record knows which one.
//
// Columns are 1-based byte columns of the expression as begin gives it, in
// every phase; 0 stands for none (null in JSON): an end step, a bracket the
// rebuild made. A fault found past the last character is at the length
// plus one. Stacks and outputs are given bottom first.

#include <cstdint>
#include <span>
#include <string_view>

#include "trace/rules.h"

namespace trace {

// The version of the records. Later additions only add fields; a change of
// a field's meaning raises it.
inline constexpr int recordVersion = 1;

enum class Program : unsigned char { reckoner, transcriber };

// The passes over a text: reckoner's token check, conversion and
// evaluation; transcriber's scans and rebuilds.
enum class Phase : unsigned char {
  check,
  conversion,
  evaluation,
  mirroredScan,
  scan,
  rebuild,
  mirroredRebuild,
  reading,  // transcriber's line as read: no steps, only a fault (too long, a NUL byte)
};

// The name a phase has in the records.
std::string_view phaseName(Phase phase);

// 1 for the phases that read their text from right to left.
int isMirrored(Phase phase);

// Where the expressions of the records that follow come from.
struct Source {
  int arguments;          // 1: the command line's arguments
  std::string_view file;  // the file's name as given ("-": standard input)
};

struct Begin {
  Program program;
  std::string_view expression;  // at most its first longestKept bytes
  std::uint64_t length;         // the whole expression's length
  std::uint64_t line;           // the line in the file, or the argument's number
  std::int64_t offset;          // reckoner: the word's byte offset in its line; -1 for none
  std::string_view edition;     // reckoner's edition, or transcriber's mode's name
  char mode;                    // transcriber's mode digit; NUL for reckoner
  std::string_view place;       // where it comes from, as the messages name it
};

// The most of an expression a begin record carries.
inline constexpr std::size_t longestKept = 4096;

struct PhaseStart {
  Phase phase;
  std::string_view text;  // what the phase walks, as it walks it
  int ownText;            // 1 when that is not the expression read from left to right
};

// One operator popped and the rule that popped it.
struct Pop {
  std::string_view item;
  Rule rule;
  std::string_view unranked;  // for noRank: the operator that has no rank
};

// What the check expected when it took a token.
enum class Expect : unsigned char { none, operand, operatorOrEnd };

// The name an expectation has in the records and the tables: "operand",
// "operator"; empty for none.
std::string_view expectName(Expect expected);

// What an evaluation step's result was, beyond its value.
// powerInEdition: the operator is a power in this edition, which its sign
// does not say (the basic edition's "%").
enum class Note : unsigned char { none, wrapped, truncated, keepsLeft, powerInEdition };

struct Step {
  Phase phase;
  std::int32_t number;  // from 1 in each phase
  std::string_view token;
  int end;              // 1 for the end of the text, which has no token
  std::int32_t column;  // see above
  // In the phase's own text as it walks it, the end at its length plus one;
  // 0 for the evaluation, which walks the postfix form.
  std::int32_t phaseColumn;
  std::string_view pushed;    // what went onto the stack; empty for nothing
  std::span<const Pop> pops;  // in the order popped
  Rule stop;                  // what stopped the popping; none when nothing was compared
  std::string_view dropped;   // a bracket that only went away
  std::span<const std::string_view> written;  // what went to the output
  Rule rule;                                  // the step's own rule
  int faulted;  // 1 for the step where the fault is found: nothing changes
  std::string_view why;
  std::span<const std::string_view> stack;
  std::span<const std::string_view> output;
  // An evaluation step that applies an operator.
  int applied;
  std::int64_t left;
  std::int64_t right;
  std::int64_t result;
  Note note;
  // A rebuild step that combines two fragments.
  std::string_view leftFragment;
  std::string_view rightFragment;
  // A step of the token check.
  Expect expected;
  std::int32_t depth;
};

struct Fault {
  Phase phase;
  std::int32_t step;  // the number of the step where it is found
  std::int32_t column;
  std::int32_t phaseColumn;  // as in Step
  std::string_view code;
  std::string_view message;
};

// An expression's tree, for the end record, the DOT digraph and the
// pictures: see tree.h.
struct Tree;

struct End {
  Program program;
  std::string_view expression;
  std::uint64_t line;
  std::span<const std::string_view> postfix;  // reckoner's postfix form, when it has one
  int hasPostfix;
  int hasValue;
  std::int64_t value;       // reckoner's value
  std::string_view result;  // transcriber's result
  int failed;
  std::string_view code;  // the fault's code and message, when failed
  std::string_view message;
  std::int32_t faultColumn;  // 0 when it has none
  const Tree* tree;          // nullptr when there is none
  int root;
};

// Receives the records in the order they are made. Views and spans are
// valid only during the call.
class Observer {
 public:
  Observer() = default;
  Observer(const Observer&) = default;
  Observer& operator=(const Observer&) = default;
  virtual ~Observer() = default;
  virtual void source(const Source& /*source*/) {}
  virtual void begin(const Begin& /*begin*/) {}
  virtual void phase(const PhaseStart& /*start*/) {}
  virtual void step(const Step& /*step*/) {}
  virtual void fault(const Fault& /*fault*/) {}
  virtual void end(const End& /*end*/) {}
};

}  // namespace trace
