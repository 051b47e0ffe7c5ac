// The screen module's code: the only code that calls ncurses' screen
// functions. The program keeps the terminal's settings and its signals: by
// the time the screen starts, the program's guard has a handler for every
// signal ncurses would catch, so ncurses installs none of its own.

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/screen/screen_module.h"

// Last: its macros would rename functions of the headers above.
#include <curses.h>
#include <term.h>

namespace {

SCREEN* screen = nullptr;
int inColour = 0;

// The sequences that leave the whole screen, as the terminal database
// gives them: attributes off, the cursor shown, the shell's lines back.
char leaving[256] = "";

// The terminal's sequence `name`, or null when it has none: tigetstr
// says "absent" and "not a string" with two values.
const char* capability(const char* name) {
  char* sequence = tigetstr(name);
  return sequence == reinterpret_cast<char*>(-1) ? nullptr : sequence;
}

void appendCapability(const char* name) {
  const char* sequence = capability(name);
  if (sequence == nullptr) {
    return;
  }
  std::size_t used = std::strlen(leaving);
  std::size_t length = std::strlen(sequence);
  if (used + length < sizeof leaving) {
    std::memcpy(leaving + used, sequence, length + 1);
  }
}

// The colour pairs, one an ink that has a colour.
constexpr short headingPair = 1;
constexpr short currentPair = 2;
constexpr short topPair = 3;
constexpr short faultPair = 4;

void startColours() {
  start_color();
  // The terminal's own background stays, rather than black.
  use_default_colors();
  init_pair(headingPair, COLOR_CYAN, -1);
  init_pair(currentPair, COLOR_YELLOW, -1);
  init_pair(topPair, COLOR_GREEN, -1);
  init_pair(faultPair, COLOR_RED, -1);
}

attr_t attributesOf(console::Ink ink) {
  using console::Ink;
  switch (ink) {
    case Ink::heading:
      return A_BOLD | (inColour == 1 ? COLOR_PAIR(headingPair) : 0);
    case Ink::current:
      return A_REVERSE | (inColour == 1 ? COLOR_PAIR(currentPair) : 0);
    case Ink::top:
      return A_BOLD | (inColour == 1 ? COLOR_PAIR(topPair) : 0);
    case Ink::fault:
      return A_BOLD | (inColour == 1 ? COLOR_PAIR(faultPair) : 0);
    case Ink::faint:
      return inColour == 1 ? A_DIM : A_NORMAL;
    case Ink::plain:
      break;
  }
  return A_NORMAL;
}

void endScreen() {
  if (screen == nullptr) {
    return;
  }
  curs_set(1);
  endwin();
  delscreen(screen);
  screen = nullptr;
}

// 1 when the terminal database knows the terminal of `fd` and it can put
// the cursor anywhere; a dumb one would get the screens as lines run
// together. Asked before the screen starts, as a screen that fails to start
// keeps what it took.
int canDrawOn(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) {
    return 0;
  }
  int canMove = capability("cup") != nullptr ? 1 : 0;
  del_curterm(cur_term);  // the screen reads the database for itself
  return canMove;
}

int startScreen(std::FILE* out, int colour) {
  // Keys are the program's to read: ncurses is handed standard input only
  // because it asks for a stream, and never looks at it for typed-ahead
  // keys (typeahead(-1)).
  if (canDrawOn(fileno(out)) != 1) {
    return 0;
  }
  screen = newterm(nullptr, out, stdin);
  if (screen == nullptr) {
    return 0;
  }
  typeahead(-1);
  leaveok(stdscr, TRUE);
  curs_set(0);
  inColour = colour == 1 && has_colors() == TRUE ? 1 : 0;
  if (inColour == 1) {
    startColours();
  }
  leaving[0] = '\0';
  appendCapability("sgr0");
  appendCapability("cnorm");
  appendCapability("rmcup");
  return 1;
}

const char* leavingSequence() {
  return leaving;
}

console::ScreenSize takeWindowSize() {
  winsize size{};
  int fd = fileno(stdout);
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  return {LINES, COLS};
}

void drawScreen(const console::ScreenText* texts, std::size_t count) {
  erase();
  for (std::size_t k = 0; k < count; ++k) {
    const console::ScreenText& text = texts[k];
    if (text.row < 0 || text.row >= LINES || text.column < 0 || text.column >= COLS) {
      continue;
    }
    std::size_t room = static_cast<std::size_t>(COLS - text.column);
    attrset(static_cast<int>(attributesOf(text.ink)));
    mvaddnstr(text.row, text.column, text.text,
              static_cast<int>(text.length < room ? text.length : room));
  }
  attrset(A_NORMAL);
  refresh();
}

// Writes the terminal's sequence `name` at once, between two drawings,
// when ncurses has nothing of its own waiting to go out.
void sendCapability(const char* name) {
  const char* sequence = capability(name);
  if (sequence == nullptr) {
    return;
  }
  std::fputs(sequence, stdout);
  std::fflush(stdout);
}

void resumeScreen() {
  // The guard wrote the leaving sequences on the stop; ncurses still
  // believes the screen is its, with the cursor hidden, so the entering
  // ones are sent here, and every cell is drawn again.
  sendCapability("smcup");
  sendCapability("civis");
  clearok(curscr, TRUE);
}

// The text of the stream holdText gave out last.
char* heldText = nullptr;
std::size_t heldLength = 0;

std::FILE* holdText() {
  return open_memstream(&heldText, &heldLength);
}

void sayHeldText(std::FILE* held, std::FILE* to) {
  if (std::fclose(held) == 0 && heldText != nullptr) {
    std::fwrite(heldText, 1, heldLength, to);
    std::fflush(to);
  }
  std::free(heldText);
  heldText = nullptr;
}

}  // namespace

extern "C" {
[[gnu::visibility("default")]] extern const console::ScreenModule reckonerScreenModule;
const console::ScreenModule reckonerScreenModule = {
    {console::screenInterface, sizeof(console::ScreenModule)},
    &startScreen,
    &leavingSequence,
    &takeWindowSize,
    &drawScreen,
    &resumeScreen,
    &endScreen,
    &holdText,
    &sayHeldText,
};
}
