#pragma once

// The records of one expression kept whole, for what goes through them at
// the learner's pace rather than as they come: the walk, the quiz and the
// worksheets. A record's views live only during its call, so everything is
// copied; nothing is worked out again from the expression.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "trace/record.h"
#include "trace/tree.h"

namespace trace {

struct KeptPop {
  std::string item;
  Rule rule;
  std::string unranked;
};

// A step record with its texts and lists of its own.
struct KeptStep {
  Phase phase;
  std::int32_t number;
  std::string token;
  int end;
  std::int32_t column;
  std::int32_t phaseColumn;
  std::string pushed;
  std::vector<KeptPop> pops;
  Rule stop;
  std::string dropped;
  std::vector<std::string> written;
  Rule rule;
  int faulted;
  std::string why;
  std::vector<std::string> stack;
  std::vector<std::string> output;
  int applied;
  std::int64_t left;
  std::int64_t right;
  std::int64_t result;
  Note note;
  std::string leftFragment;
  std::string rightFragment;
  Expect expected;
  std::int32_t depth;
};

struct KeptPhase {
  Phase phase;
  std::string text;
  int ownText;
  std::vector<KeptStep> steps;
};

struct KeptFault {
  Phase phase;
  std::int32_t step;
  std::int32_t column;
  std::int32_t phaseColumn;
  std::string code;
  std::string message;
};

// One expression's records, from its begin to its end.
struct Lesson {
  Program program = Program::reckoner;
  std::string expression;
  std::uint64_t length = 0;
  std::uint64_t line = 0;
  std::string edition;
  char mode = '\0';
  std::string place;
  std::vector<KeptPhase> phases;
  std::vector<KeptFault> faults;
  // From the end record.
  std::vector<std::string> postfix;
  int hasPostfix = 0;
  int hasValue = 0;
  std::int64_t value = 0;
  std::string result;
  int failed = 0;
  std::string code;
  std::string message;
  std::int32_t faultColumn = 0;
  int hasTree = 0;
  Tree tree;
  int root = noNode;
};

// Copies `step` into a step of its own.
KeptStep keep(const Step& step);

// Keeps the records of each expression as they come, and hands the whole
// lesson to `take` at its end record; the next begin starts a new one.
class LessonKeeper : public Observer {
 public:
  explicit LessonKeeper(std::function<void(const Lesson&)> take) : take_(std::move(take)) {}
  void begin(const Begin& begin) override;
  void phase(const PhaseStart& start) override;
  void step(const Step& step) override;
  void fault(const Fault& fault) override;
  void end(const End& end) override;

 private:
  std::function<void(const Lesson&)> take_;
  Lesson lesson_;
};

}  // namespace trace
