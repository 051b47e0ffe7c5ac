#pragma once

// What the options of the trace ask for, and what the place the output goes
// to allows: the width of a terminal, its character set, and escape codes.

#include <cstddef>

#include "trace/table.h"

namespace trace {

enum class ColorWhen : unsigned char { automatic, always, never };

// How the trace is written: --format=text|markdown|latex|html|json|dot.
enum class Format : unsigned char { text, markdown, latex, html, json, dot };

// The options --steps and --tree (what is shown), --format, --json and
// --dot (how) and --color.
struct Show {
  int steps = 0;
  int tree = 0;
  Format format = Format::text;
  ColorWhen color = ColorWhen::automatic;
};

// The cells of a worksheet's step tables that can be left for the learner,
// as bits: the stacks (a rebuild's fragments too), the outputs, what each
// step did, why, and the evaluation's values (its operations and stack).
enum Blank : unsigned {
  blankStack = 1,
  blankOutput = 2,
  blankAction = 4,
  blankWhy = 8,
  blankValue = 16,
};

// 1 when anything but the plain answers is asked for.
inline int showsAnything(const Show& show) {
  return show.steps == 1 || show.tree == 1 || show.format != Format::text ? 1 : 0;
}

// The format named `name` into `format`; returns 0 for a name it does not know.
int parseFormat(const char* name, Format& format);

// The width of the terminal on descriptor `fd`, or 0 when it is none or
// does not say.
std::size_t terminalWidth(int fd);

// 1 when the locale the environment names (LC_ALL, LC_CTYPE, LANG) has
// UTF-8 as its character set. The program's own locale is left as it was.
int localeIsUtf8();

// 1 when the table is to be marked: always, never, or for automatic when
// `fd` is a terminal whose TERM is set, not empty and not "dumb", and NO_COLOR is
// unset or empty.
int marksWanted(ColorWhen when, int fd);

// How the table and the tree are to look on descriptor `fd`.
Look lookAt(const Show& show, int fd);

}  // namespace trace
