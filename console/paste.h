#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// Bracketed paste: while it is on, the terminal sends what the user pastes
// between two marks, so that pasted text is never taken for keys. The
// sequences come from the terminal's terminfo entry (BE, BD, PS, PE), or
// are those of the xterm family for a terminal of that name; all are empty
// when the terminal knows none (TERM=dumb, an unknown terminal).
struct PasteSwitches {
  std::string_view on;     // switches it on
  std::string_view off;    // switches it off
  std::string_view start;  // what the terminal sends before pasted text
  std::string_view end;    // and after it
};

const PasteSwitches& pasteSwitches();

// From now on pasteSwitches gives the terminal's sequences: called when the
// lines are read by the line editor, which takes pasted text as text. Until
// then they are empty, and reading is as without bracketed paste.
void acceptPastes();

// Reads from `fd`, after the start mark, the pasted text up to the end
// mark, and keeps it with what is kept already: it waits as text typed
// ahead for the next line read, never as a key. Returns 0 when the
// terminal hung up or the read failed before the end mark.
int readPaste(int fd);

// The pasted text kept and not read yet; dropped when the program ends.
std::string_view pastedText();

// Marks the first `count` bytes of pastedText as read.
void consumePasted(std::size_t count);

// Takes the first line of the pasted text kept: returns its text, without
// its line end, and sets `lineEnded` to 1 when one followed it. The text
// stays valid until the next paste is read.
std::string_view takePastedLine(int& lineEnded);

}  // namespace console
