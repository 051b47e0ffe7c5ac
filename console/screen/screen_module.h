#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "console/module/terminal_module.h"

namespace console {

// The screen module: the code that draws whole screens with ncurses, built
// as a shared object of its own beside the terminal module and loaded by
// the same loader, only when a program draws a full screen (--walk) at a
// terminal, so that neither the dialogue nor a scripted run loads ncurses.
// It draws what it is handed and nothing else: the program lays out the
// screen, reads the keys and answers the signals (console/terminal.h),
// which is why it needs none of the program's functions.

// Raised whenever the table changes, or what one of its functions does.
inline constexpr std::uint32_t screenInterface = 1;

// How a piece of the screen is drawn.
enum class Ink : unsigned char {
  plain,
  heading,  // the top line and the labels
  current,  // the token being read, in reverse video
  top,      // the top of a stack
  fault,    // a fault and its message
  faint,    // the hints at the bottom
};

// One piece of text at a row and a column (both from 0), drawn as far as
// the window's right edge.
struct ScreenText {
  int row;
  int column;
  const char* text;
  std::size_t length;
  Ink ink;
};

// The window's size in character cells.
struct ScreenSize {
  int rows;
  int columns;
};

struct ScreenModule {
  TableHead head;
  // Takes the terminal of `out` (whose settings the program has set as the
  // screen needs) for the whole screen, in colour when `colour` is 1 and
  // the terminal has colours. Returns 1, or 0 when the terminal database
  // does not know the terminal or it cannot move its cursor.
  int (*startScreen)(std::FILE* out, int colour);
  // What puts the terminal back from the whole screen to the shell's lines:
  // the sequences the program's signal guard writes when the program dies
  // or stops meanwhile.
  const char* (*leavingSequence)();
  // Reads the window's size again (after SIGWINCH) and answers it.
  ScreenSize (*takeWindowSize)();
  // Blanks the screen and draws `count` pieces on it.
  void (*drawScreen)(const ScreenText* texts, std::size_t count);
  // After a stop, which left the whole screen: takes it again and draws
  // every cell anew at the next drawScreen.
  void (*resumeScreen)();
  // Gives the terminal back to the shell's lines.
  void (*endScreen)();
  // A stream that keeps what is written to it, for the messages said while
  // the screen is up, which they would be drawn over; null when there is no
  // room. Here rather than in the programs, whose every C library function
  // is bound at their start.
  std::FILE* (*holdText)();
  // Closes `held` and writes what it kept to `to`.
  void (*sayHeldText)(std::FILE* held, std::FILE* to);
};

// The name under which the module exports its ScreenModule.
inline constexpr char screenModuleSymbol[] = "reckonerScreenModule";

// The programs' side (console/terminal_loader.cpp): the screen module,
// loaded at the first call; null when it cannot be used, and then
// `path` and `reason` say where it was looked for and why not.
const ScreenModule* screenModule(const char*& path, const char*& reason);

}  // namespace console
