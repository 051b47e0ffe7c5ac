#pragma once

// One writer a format, chosen once at start from the table of writers: each
// turns the records (record.h) into its format, in a buffer that the
// program hands over after each expression. No stage and no record knows
// which writer is at work.

#include <memory>
#include <string>
#include <string_view>

#include "trace/output.h"
#include "trace/record.h"
#include "trace/table.h"

namespace trace {

// What makes a run's tables a worksheet: the line that heads it (its
// program, level and seed), written before the first expression, and the
// cells its tables leave for the learner (Blank bits). With blanks the
// lines that give an answer away are left for the learner too (steps.h);
// 0 fills every cell, as the sheet's answers do.
struct Sheet {
  std::string heading;  // empty for no sheet
  unsigned blanks = 0;
};

// What a run shows of each expression besides its answer, and how; set
// once from the command line, before the first expression.
struct Settings {
  int on = 0;  // 1 when anything but the plain answers is asked for
  Show show;
  Look look;
  Sheet sheet{};
};

// The settings for `show` with the output on descriptor `fd`.
Settings settingsFor(const Show& show, int fd);

class Writer : public Observer {
 public:
  explicit Writer(const Settings& settings) : settings_(settings) {}
  // The run ends: whatever closes the whole output.
  virtual void close() {}
  // What is written and not yet handed over.
  virtual std::string_view written() const {
    return text_;
  }
  // Empties the buffer, keeping its room.
  virtual void clear() {
    text_.clear();
  }
  // 1 when the program still writes each answer's line after the records:
  // with --tree alone in text.
  int answerLineFollows() const;

 protected:
  const Settings& settings_;
  std::string text_;
};

// A row of the table of writers: the format's name, and how to make its writer.
struct WriterRow {
  Format format;
  std::string_view name;
  std::unique_ptr<Writer> (*make)(const Settings& settings);
};

// The writer that `settings` asks for.
std::unique_ptr<Writer> makeWriter(const Settings& settings);

std::unique_ptr<Writer> makeTextWriter(const Settings& settings);
std::unique_ptr<Writer> makeJsonWriter(const Settings& settings);
std::unique_ptr<Writer> makeDotWriter(const Settings& settings);
std::unique_ptr<Writer> makeMarkdownWriter(const Settings& settings);
std::unique_ptr<Writer> makeLatexWriter(const Settings& settings);
std::unique_ptr<Writer> makeHtmlWriter(const Settings& settings);

}  // namespace trace
