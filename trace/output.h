#pragma once

// What the options of the trace ask for, and what the place the output goes
// to allows: the width of a terminal, its character set, and escape codes.

#include <cstddef>

#include "trace/table.h"

namespace trace {

enum class ColorWhen : unsigned char { automatic, always, never };

// The options --steps, --tree, --dot, --json and --color.
struct Show {
  int steps = 0;
  int tree = 0;
  int dot = 0;
  int json = 0;
  ColorWhen color = ColorWhen::automatic;
};

// 1 when any of the trace's pictures is asked for.
inline int showsAnything(const Show& show) {
  return show.steps == 1 || show.tree == 1 || show.dot == 1 || show.json == 1 ? 1 : 0;
}

// "auto", "always" or "never" into `when`; returns 0 for anything else.
int parseColorWhen(const char* text, ColorWhen& when);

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
