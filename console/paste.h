#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// Bracketed paste: while it is on, the terminal sends what the user pastes
// between two marks, so that pasted text is never taken for keys. The
// sequences are those of the xterm family, which every terminal that
// brackets pastes takes, asked for wherever TERM names a terminal the
// terminal database knows; all are empty for TERM unset, empty, "dumb" or
// unknown, which must be sent nothing.
struct PasteSwitches {
  std::string_view on;     // switches it on
  std::string_view off;    // switches it off
  std::string_view start;  // what the terminal sends before pasted text
  std::string_view end;    // and after it
};

const PasteSwitches& pasteSwitches();

// From now on pasted text is kept for the line editor, which takes it as
// text: called when the editor reads the lines, for `program`. Until then
// a paste, which only the key reader meets, is read whole and dropped.
void acceptPastes(const char* program);

// Says on standard error, once, that text beyond the 1 MiB a paste keeps
// was dropped, if it was since the last call: after a read, once the
// terminal is the user's again.
void sayDroppedPaste();

// Reads from `fd`, after the start mark, the pasted text up to the end
// mark, and keeps it with what is kept already (once pastes are accepted,
// else drops it): it waits as text typed ahead for the next line read,
// never as a key. Returns 0 when the terminal hung up or the read failed
// before the end mark.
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
