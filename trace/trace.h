#pragma once

// What the traces of both programs have in common: the settings of a run,
// the columns and first cells of a step's row, the parts of the records,
// and the pictures of one expression put together.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "trace/json.h"
#include "trace/output.h"
#include "trace/table.h"
#include "trace/tree.h"

namespace trace {

// What a run shows of each expression besides its answer; set once from
// the command line, before the first expression.
struct Trace {
  int on = 0;  // 1 when any trace option is given
  Show show;
  Look look;
};

// The settings for `show` with the output on descriptor `fd`.
Trace traceFor(const Show& show, int fd);

// The columns of a table of steps that stack and write: "step", "column",
// `tokenHeading`, "done", "why", "stack" and "output".
constexpr std::array<Column, 7> stepColumns(std::string_view tokenHeading) {
  return {{
      {"step", 1, 0, Mark::bold},
      {"column", 1, 0, Mark::bold},
      {tokenHeading, 0, 0, Mark::reverse},
      {"done", 0, 0, Mark::bold},
      {"why", 0, 0, Mark::bold},
      {"stack", 0, 1, Mark::bold},
      {"output", 0, 1, Mark::bold},
  }};
}

// A row's first three cells: the step's number, its column (1 for the
// first byte) and its token, marked as the current one.
Row stepRow(std::size_t step, std::int64_t column, std::string_view token);

// The parts of the records. Their keys and marks go as JSON put together
// beforehand: a program writes tens of them for every expression.

// {"type":"begin","expression":...,"source":...} and its line break.
void writeBeginRecord(JsonLines& out, std::string_view expression, std::string_view source);

// For these, `plain` 1 says that the token or the characters need no
// escape (see jsonPlain).

// Opens a step's record with `opening`, such as {"type":"scan","char":,
// then its token (null for the end) and ,"column":COLUMN.
void openStepRecord(JsonLines& out, std::string_view opening, std::string_view token, int end,
                    int plain, std::int64_t column);

// ,"actions":[...],"why":WHY. With `plain` 1 the texts need no escape
// (see jsonPlain): they are the program's own words and operators.
void writeReasons(JsonLines& out, std::span<const std::string_view> actions, std::string_view why,
                  int plain);

// `key`, such as ,"stack": then a string for each character of
// `characters` in a list.
void writeCharacters(JsonLines& out, std::string_view key, std::string_view characters, int plain);

// `key`, such as ,"fragments": then the strings of `texts` in a list.
void writeTexts(JsonLines& out, std::string_view key, std::span<const std::string> texts);

// Opens an expression's own record: {"type":"end", (with --steps only)
// "expression":EXPRESSION.
void openEndRecord(JsonLines& out, const Trace& trace, std::string_view expression);

// ,"error":REASON, and ,"column":COLUMN (1 for the first byte) when `placed`.
void writeError(JsonLines& out, std::string_view reason, int placed, std::int64_t column);

// What the text options show of one expression: with --dot the digraph of
// the tree alone; else `steps` with --steps, then the tree with --tree,
// headed "tree:" after the steps. `root` is noNode when there is no tree.
void writePictures(std::string& out, const Trace& trace, std::string_view steps, const Tree& tree,
                   int root);

}  // namespace trace
