#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "console/input.h"

namespace console {

// How the dialogue reports a file it reads for itself that it cannot use
// (the line editor's settings, ~/.editrc): the file's name, the number of
// the line refused (0 for the whole file) and why.
using FileComplaint = void (*)(const char* file, std::uint64_t line, const char* reason);

// From now on reads the lines of `in` through the line editor (moving with
// the arrows, by words with Ctrl-Left and Ctrl-Right, Home and End,
// deleting, the shell's Ctrl keys, Up and Down through the lines entered in
// this run, a paste taken as text), when standard input and standard
// output are both the console and `out` is standard output; otherwise
// changes nothing. `program` names the program to the editor and to the
// user's settings file, which it reads (a file that cannot be used goes to
// `complain`, once). Returns 1 when the editor reads the lines. The editor
// is never ended: ending it sets the terminal with TCSAFLUSH, which would
// throw away what the user typed ahead for the shell, and what it holds is
// the program's until it ends.
int startLineEditor(InputStream& in, std::FILE* out, const char* program, FileComplaint complain);

// Everything a dialogue does before its first prompt, in this order: `in`
// reads standard input with `out` flushed before every wait, the terminal
// is guarded (guardTerminal), and the line editor reads the lines when it
// can (startLineEditor, named `program`, complaining to `complain`).
void startDialogue(InputStream& in, std::FILE* out, const char* program, FileComplaint complain);

// Shows `prompt` for the line to come: written to `out` at once, unless the
// editor will read that line (`lineNeeded` 1); then the editor shows it
// itself, after `lead`, the text its screen line shows already, which it
// must know to place the cursor and to draw the line again.
void showPrompt(InputStream& in, std::FILE* out, std::string_view lead, std::string_view prompt,
                int lineNeeded);

}  // namespace console
