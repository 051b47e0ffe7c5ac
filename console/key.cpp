#include "console/key.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "console/terminal.h"

namespace console {
namespace {

// How long to wait for the rest of a key that sends several bytes. A
// terminal sends them in one go, so this only matters for a lone Escape.
constexpr int restOfKeyWaitMs = 30;

// Longest escape sequence we drain; a hostile stream cannot keep us here.
constexpr int longestSequence = 32;

// The settings found at the last key read, for isInterruptKey.
termios foundSettings;

// Reads one byte; -1 on end of input or failure, retrying only on EINTR.
int readByte(int fd) {
  unsigned char byte = 0;
  ssize_t got = 0;
  do {
    got = read(fd, &byte, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1 ? byte : -1;
}

// Reads one more byte of the same key if it arrives promptly, else -1.
int readFollowingByte(int fd) {
  pollfd watch = {fd, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&watch, 1, restOfKeyWaitMs);
  } while (ready < 0 && errno == EINTR);
  if (ready != 1 || (watch.revents & POLLIN) == 0) {
    return -1;
  }
  return readByte(fd);
}

// Drops what follows an Escape: "[" parameters and a final byte (arrows,
// function keys), "O" and one byte, or the one key pressed with Alt.
void dropEscapeSequence(int fd) {
  int next = readFollowingByte(fd);
  if (next == 'O') {
    readFollowingByte(fd);
  } else if (next == '[') {
    for (int i = 0; i < longestSequence; ++i) {
      int byte = readFollowingByte(fd);
      if (byte < 0 || (byte >= 0x40 && byte <= 0x7e)) {
        break;
      }
    }
  }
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

void dropRestOfKey(int fd, int key) {
  if (key == 0x1b) {
    dropEscapeSequence(fd);
  } else if (key >= 0xc2 && key <= 0xf4) {
    dropRestOfCharacter(fd, key);
  }
}

// Waits for the key, showing `again` once more each time the program comes
// back from a stop. -1 when it cannot be shown.
int awaitKey(int fd, std::FILE* pending, std::string_view again) {
  for (;;) {
    if (takeResumed() == 1) {
      std::fwrite(again.data(), 1, again.size(), pending);
      if (std::fflush(pending) != 0) {
        return -1;
      }
    }
    if (waitForInput(fd) == 1) {
      return readByte(fd);
    }
  }
}

}  // namespace

int readKey(std::FILE* pending, std::string_view again) {
  int fd = consoleDescriptor();
  termios saved;
  if (fd < 0 || tcgetattr(fd, &saved) != 0) {
    std::fflush(pending);
    return noKey;
  }
  foundSettings = saved;

  termios keyMode = saved;
  // No line editing: a key is handed over as soon as it is pressed.
  keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // The key is an answer, not text: it must not appear on the screen.
  keyMode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Ctrl-S and Ctrl-Q are keys like any other, not a pause of the output.
  keyMode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  // Wait for exactly one byte, with no timer. ISIG stays as it was: Ctrl-C,
  // Ctrl-\ and Ctrl-Z are signals here as everywhere.
  keyMode.c_cc[VMIN] = 1;
  keyMode.c_cc[VTIME] = 0;

  // TCSANOW, not TCSAFLUSH: keys typed ahead are answers the user meant.
  // Switching before the prompt shows means no key is ever echoed.
  if (tcsetattr(fd, TCSANOW, &keyMode) != 0) {
    std::fflush(pending);
    return noKey;
  }
  // A prompt that cannot be shown asks nothing: no key is waited for, and
  // the caller finds the failed write on the stream.
  int key = std::fflush(pending) == 0 ? awaitKey(fd, pending, again) : -1;
  if (key >= 0) {
    dropRestOfKey(fd, key);
  }

  tcsetattr(fd, TCSANOW, &saved);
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
