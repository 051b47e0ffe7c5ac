#include "console/key.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "console/paste.h"
#include "console/terminal.h"

namespace console {
namespace {

// How long to wait for the rest of a key that sends several bytes. A
// terminal sends them in one go, so this only matters for a lone Escape.
constexpr int restOfKeyWaitMs = 30;

// Longest escape sequence we drain; a hostile stream cannot keep us here.
constexpr int longestSequence = 32;

// The settings in force at the last key read, for isInterruptKey.
termios foundSettings;

// Reads one more byte of the same key if it arrives promptly, else -1.
int readFollowingByte(int fd) {
  return readByteWithin(fd, restOfKeyWaitMs);
}

// Reads what follows an Escape: "[" parameters and a final byte (arrows,
// function keys, the start mark of a paste), "O" and one byte, or the one
// key pressed with Alt. Returns 1 when it was the start mark of a paste.
int readEscapeSequence(int fd) {
  char sequence[2 + longestSequence] = {'\x1b'};
  std::size_t length = 1;
  int next = readFollowingByte(fd);
  if (next < 0) {
    return 0;
  }
  sequence[length++] = static_cast<char>(next);
  if (next == 'O') {
    readFollowingByte(fd);
  } else if (next == '[') {
    for (int i = 0; i < longestSequence && length < sizeof sequence; ++i) {
      int byte = readFollowingByte(fd);
      if (byte < 0) {
        break;
      }
      sequence[length++] = static_cast<char>(byte);
      if (byte >= 0x40 && byte <= 0x7e) {
        break;
      }
    }
  }
  std::string_view start = pasteSwitches().start;
  return !start.empty() && std::string_view(sequence, length) == start ? 1 : 0;
}

// Drops the continuation bytes of a UTF-8 character whose first byte is `lead`.
void dropRestOfCharacter(int fd, int lead) {
  int rest = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
  for (int i = 0; i < rest; ++i) {
    if (readFollowingByte(fd) < 0) {
      break;
    }
  }
}

// The key mode, made from the settings in force, which isInterruptKey reads.
int applyKeyMode(int fd, const termios& inForce) {
  foundSettings = inForce;
  termios keyMode = inForce;
  // No line editing: a key is handed over as soon as it is pressed.
  keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // The key is an answer, not text: it must not appear on the screen.
  keyMode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Ctrl-S and Ctrl-Q are keys like any other, not a pause of the output.
  keyMode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  // Wait for exactly one byte, with no timer. ISIG stays as the user has
  // it: Ctrl-C, Ctrl-\ and Ctrl-Z are signals, or keys once the user has
  // turned the terminal's signals off.
  keyMode.c_cc[VMIN] = 1;
  keyMode.c_cc[VTIME] = 0;
  // TCSANOW, not TCSAFLUSH: keys typed ahead are answers the user meant.
  return tcsetattr(fd, TCSANOW, &keyMode) == 0 ? 1 : 0;
}

// Reads one key: its first byte, the rest of it read and dropped. A paste
// is no key: its text is kept for the next line, and the wait goes on.
// -1 when the console hung up or the read failed.
int readOneKey(int fd) {
  for (;;) {
    int key = readTerminalByte(fd);
    if (key == 0x1b) {
      if (readEscapeSequence(fd) != 1) {
        return key;
      }
      if (readPaste(fd) != 1) {
        return -1;
      }
      if (waitForInput(fd) != 1) {
        return -2;  // a signal came: the caller looks at it first
      }
      continue;
    }
    if (key >= 0xc2 && key <= 0xf4) {
      dropRestOfCharacter(fd, key);
    }
    return key;
  }
}

// Waits for the key, taking the console again and showing `again` once
// more each time the program comes back from a stop. -1 when there is no
// key to give.
int awaitKey(int fd, std::FILE* pending, std::string_view again) {
  for (;;) {
    if (takeResumed() == 1) {
      if (enterReadMode(fd, applyKeyMode, 1) != 1) {
        return -1;
      }
      std::fwrite(again.data(), 1, again.size(), pending);
      if (std::fflush(pending) != 0) {
        return -1;
      }
    }
    if (waitForInput(fd) == 1) {
      int key = readOneKey(fd);
      if (key != -2) {
        return key;
      }
    }
  }
}

}  // namespace

int readKey(std::FILE* pending, std::string_view again) {
  int fd = consoleDescriptor();
  // Switched before the prompt shows, so that no key is ever echoed.
  if (fd < 0 || enterReadMode(fd, applyKeyMode, 1) != 1) {
    std::fflush(pending);
    return noKey;
  }
  // A prompt that cannot be shown asks nothing: no key is waited for, and
  // the caller finds the failed write on the stream.
  int key = std::fflush(pending) == 0 ? awaitKey(fd, pending, again) : -1;
  leaveReadMode();
  return key < 0 ? noKey : key;
}

int isInterruptKey(int key) {
  if (key == noKey || key == _POSIX_VDISABLE) {
    return 0;
  }
  constexpr int endingKeys[] = {VINTR, VQUIT, VSUSP};
  for (int slot : endingKeys) {
    if (foundSettings.c_cc[slot] == key) {
      return 1;
    }
  }
  return 0;
}

}  // namespace console
