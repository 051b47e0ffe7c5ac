#pragma once

// The step records of one expression gathered into tables of cells, a
// table a phase, as every format that draws tables shows them: the text
// table, Markdown, LaTeX and HTML. The token check has a table only where
// it finds a fault, as only then are there records of it; the step where
// a fault is found is its phase's last row.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "trace/record.h"
#include "trace/table.h"
#include "trace/tree.h"

namespace trace {

struct PhaseTable {
  Phase phase;
  std::string text;  // the text the phase walks, as it walks it; a prefix rebuild's as given
  Table table;
  std::string closing;  // the line after the table: "postfix form: ..." or "reversed: ..."
  int failed = 0;       // 1 when the phase found a fault: it has no closing line
};

// The tables of an expression's phases, in order. Each keeps its room from
// one expression to the next: a phase takes the table that the phase at its
// place took before, whose every field it sets again.
class PhaseList {
 public:
  PhaseTable& add() {
    if (count_ == tables_.size()) {
      tables_.emplace_back();
    }
    return tables_[count_++];
  }
  void clear() {
    count_ = 0;
  }
  bool empty() const {
    return count_ == 0;
  }
  std::size_t size() const {
    return count_;
  }
  PhaseTable& back() {
    return tables_[count_ - 1];
  }
  const PhaseTable& back() const {
    return tables_[count_ - 1];
  }
  const PhaseTable* begin() const {
    return tables_.data();
  }
  const PhaseTable* end() const {
    return tables_.data() + count_;
  }

 private:
  std::vector<PhaseTable> tables_;
  std::size_t count_ = 0;
};

// One expression, begin to end.
struct Gathered {
  Program program = Program::reckoner;
  std::string place;  // where it comes from, as a person reads it
  std::string expression;
  std::string edition;  // or the mode's name
  char mode = '\0';
  PhaseList phases;
  std::string faultText;         // the text the last fault was found in, the right way round
  std::int32_t faultColumn = 0;  // in faultText; 0 for none
  int failed = 0;
  std::string message;
  std::string answer;  // the value or the result
  Tree tree;
  int root = noNode;
};

// A cell of the items of a stack or an output, joined by a separator,
// marked from the first item that differs from the row before's. The row
// before's items are kept as shown, so that the marks are found the same
// way for every format and a format may keep what it wrote of them.
class ListMemory {
 public:
  // Into `cells`, a Table or a RowStream. The row took away `removed` items
  // from the top of the row before's at the most and kept those below,
  // which are not compared again.
  template <class Cells>
  void addCell(Cells& cells, std::span<const std::string_view> items, std::size_t removed);
  // A new table starts: nothing came before. Its items are joined by
  // `separator`, a blank or nothing; with `printable` 1 every byte given is
  // printable ASCII.
  void forget(std::string_view separator, int printable);
  // The last row's items as its cell holds them.
  std::string_view text() const {
    return {joined_.data(), used_};
  }

 private:
  // Writes the items from `changed` on over the row before's, which are
  // the same below it, and keeps them for the next row.
  [[gnu::always_inline]] void keepFrom(std::size_t changed,
                                       std::span<const std::string_view> items);

  // The items, as shown, joined: the first used_ bytes; the rest is room,
  // with Table::slack bytes past the last.
  std::string joined_;
  std::size_t used_ = 0;
  // Where each of the first count_ items ends in joined_.
  std::vector<std::size_t> ends_;
  std::size_t count_ = 0;
  std::size_t separator_ = 1;
  int printable_ = 0;
};

// What a cell of a row drawn from its table's headings holds (steps.cpp).
enum class CellPart : unsigned char;

// A handout's rows, written as their steps come (handout.h).
class RowStream;

class StepTables {
 public:
  void begin(const Begin& begin, std::string_view place);
  void phase(const PhaseStart& start);
  void step(const Step& step);
  void fault(const Fault& fault);
  void end(const End& end);
  // With `rows`, each phase's rows go there as their steps come, and its
  // PhaseTable keeps no cells; with nullptr, into the PhaseTable.
  void streamTo(RowStream* rows) {
    rows_ = rows;
  }
  // A worksheet's tables: the cells of `blanks` (Blank bits, output.h) are
  // left empty, and so are the lines and the texts that give an answer
  // away: a closing line, the value or result, the tree, and a phase's
  // text and tokens where they read what an earlier phase made. 0 for
  // every other table. A row drawn from its table's headings (a fault's,
  // the token check's) is never left blank: a sheet's expressions have no
  // fault.
  void leaveBlank(unsigned blanks) {
    blanks_ = blanks;
  }
  // The table of the phase that ends is complete: its closing line. The
  // next phase and the end call it too; again, it makes the same line.
  void finishPhase();

  Gathered gathered;

 private:
  // The rows of a step go into `cells`: the phase's Table or rows_.
  template <class Cells>
  void addRow(const Step& step, const PhaseTable& table, Cells& cells);
  template <class Cells>
  void addScanRow(const Step& step, const PhaseTable& table, Cells& cells);
  template <class Cells>
  void addEvaluationRow(const Step& step, Cells& cells);
  template <class Cells>
  void addRebuildRow(const Step& step, const PhaseTable& table, Cells& cells);
  // A row whose cells follow its table's headings: the token check's, and
  // that of the step where a fault is found, in any table. Rare, and kept
  // out of the way of the other rows' code.
  template <class Cells>
  [[gnu::cold, gnu::noinline]] void addDrawnRow(const Step& step, const PhaseTable& table,
                                                Cells& cells);
  template <class Cells>
  void addDrawnCell(const Step& step, CellPart part, const PhaseTable& table, Cells& cells);
  template <class Cells>
  void finishPhase(PhaseTable& table, const Cells& cells);

  // 1 when this phase's rows leave the cell of `part` to the learner.
  bool blank(CellPart part) const;
  // `text`, or nothing where this phase's rows leave `part` to the learner.
  std::string_view shown(CellPart part, std::string_view text) const;
  // Where they leave it, adds the empty cell in its place and returns 1;
  // else 0, and the cell is the caller's to make.
  template <class Cells>
  int leftBlank(Cells& cells, CellPart part) const;

  unsigned blanks_ = 0;
  // The parts of this phase's rows left empty, a bit for each CellPart.
  unsigned blankParts_ = 0;
  ListMemory stacks_;
  ListMemory outputs_;
  // 1 when the whole expression is printable ASCII: so then is every text
  // the stages make of it, and every cell.
  int printable_ = 0;
  // The tables of the expressions before, emptied, kept for their room.
  RowStream* rows_ = nullptr;
};

// The words that head a phase's table in every format that draws tables:
// for transcriber's phases, what comes before the text the phase walks.
std::string_view phaseHeading(Phase phase);

// What a step did, as the table's "done" (or "operation") column says it:
// "pop * +, push -", "3 * 4 = 12", "left (a+b), right c: push ((a+b)*c)".
// Fragments are named as they read in the result, in both rebuilds.
// Writes it at `at`, which has room for it (steps.cpp gives the most it
// takes); returns the byte after it.
char* putDone(char* at, const Step& step);

// The same words as a string of their own.
std::string doneText(const Step& step);

// A character as a cell shows it: blanks and tabs by name.
std::string_view charText(std::string_view c);

// The column of the step in the phase's text the right way round, as the
// tables give it: for the end of a text read from right to left, 0.
std::int64_t tableColumn(const Step& step, std::size_t textLength);

}  // namespace trace
