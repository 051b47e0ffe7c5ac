#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "console/paste.h"

namespace console {
namespace {

int consoleFd = -2;  // not opened yet
// The user's settings, read afresh by every read as it takes the console
// and after every stop: what the console is put back to, and nothing else.
termios inForce;
// 1 while a read has the console in its own mode: then, and only then, an
// ending or a stop must put inForce back.
volatile std::sig_atomic_t readModeOn = 0;
// 1 while bracketed paste is on, which must be switched off likewise.
volatile std::sig_atomic_t pasteOn = 0;
// 1 while a full screen is up, and the bytes that leave it.
volatile std::sig_atomic_t screenOn = 0;
char screenLeaving[256];
std::size_t screenLeavingLength = 0;
volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t resized = 0;

// Puts inForce back and bracketed paste off, from a handler or not.
void restoreInForce() {
  if (screenOn == 1) {
    ssize_t written = write(consoleFd, screenLeaving, screenLeavingLength);
    static_cast<void>(written);  // as below
    screenOn = 0;
  }
  if (pasteOn == 1) {
    std::string_view off = pasteSwitches().off;
    ssize_t written = write(consoleFd, off.data(), off.size());
    static_cast<void>(written);  // nothing better to do in a dying program
    pasteOn = 0;
  }
  if (readModeOn == 1) {
    tcsetattr(consoleFd, TCSANOW, &inForce);
    readModeOn = 0;
  }
}

// Puts the terminal back and dies of the same signal, as if it had never
// been caught: SA_RESETHAND has made the default action current, and the
// signal raised here is delivered as soon as the handler returns.
void restoreAndDie(int signal) {
  restoreInForce();
  raise(signal);
}

void installHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags | static_cast<int>(SA_RESTART);
  sigfillset(&action.sa_mask);
  sigdelset(&action.sa_mask, SIGCONT);
  sigaction(signal, &action, nullptr);
}

// Stops with the settings in force, touching nothing on continuing: the
// program may be continued in the background (`bg`), where the terminal is
// the shell's. The read that waits takes the console again once it is in
// the foreground, from the settings in force then (the user may have
// changed them meanwhile).
void suspend(int) {
  int savedErrno = errno;
  restoreInForce();
  struct sigaction stopping {};
  stopping.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stopping, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Stopped here until SIGCONT; with no shell to continue it (an orphaned
  // process group) the system does not stop it at all, and the read takes
  // the console again all the same.
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  installHandler(SIGTSTP, suspend, 0);
  resumed = 1;
  errno = savedErrno;
}

// A stop that was not ours (SIGTTOU, SIGSTOP) ends here too.
void noteContinue(int) {
  resumed = 1;
}

void noteResize(int) {
  resized = 1;
}

// 1 for the signals whose default action ends the process; the others stop
// it, continue it or are ignored, and SIGKILL cannot be caught.
int endsTheProcess(int signal) {
  switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return 0;
    default:
      return 1;
  }
}

// A signal the user asked us to ignore (nohup, say) stays ignored.
int wasIgnored(int signal) {
  struct sigaction current = {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN ? 1 : 0;
}

// Holds SIGTSTP back while the settings in force and the mode change
// together, so that a stop never finds one without the other.
void holdStops(int how) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(how, &stop, nullptr);
}

// Waits a little, for a foreground that a stop cannot wait for.
void pause100ms() {
  poll(nullptr, 0, 100);
}

}  // namespace

int consoleDescriptor() {
  if (consoleFd == -2) {
    consoleFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  return consoleFd;
}

int guardTerminal() {
  if (consoleDescriptor() < 0) {
    return 0;
  }
  // Up to the last real-time signal; those the C library keeps for itself
  // refuse a handler, which is as it should be.
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    if (endsTheProcess(signal) == 1 && wasIgnored(signal) != 1) {
      installHandler(signal, restoreAndDie, static_cast<int>(SA_RESETHAND));
    }
  }
  if (wasIgnored(SIGTSTP) != 1) {
    installHandler(SIGCONT, noteContinue, 0);
    installHandler(SIGTSTP, suspend, 0);
  }
  installHandler(SIGWINCH, noteResize, 0);
  return 1;
}

int awaitForeground(int fd) {
  for (;;) {
    pid_t foreground = tcgetpgrp(fd);
    if (foreground < 0 || foreground == getpgrp()) {
      return 1;  // in the foreground, or a terminal without job control
    }
    // Asked from the background, tcdrain has the terminal stop the process
    // group (SIGTTOU), exactly as a read would, until `fg` continues it; it
    // fails for a process group no shell will continue.
    if (tcdrain(fd) != 0 && errno != EINTR) {
      return 0;
    }
    // SIGTTOU ignored or held by whoever started the program: nothing stops
    // it, so it looks again a little later.
    if (tcgetpgrp(fd) != getpgrp()) {
      pause100ms();
    }
  }
}

int enterReadMode(int fd, ApplyMode apply, int paste) {
  if (awaitForeground(fd) != 1) {
    return 0;
  }
  holdStops(SIG_BLOCK);
  // Still in the read's mode after a stop that was not ours (SIGSTOP),
  // which put nothing back: back to the settings in force first, so that
  // the mode is never taken for them.
  restoreInForce();
  int taken = tcgetattr(fd, &inForce) == 0 ? 1 : 0;
  if (taken == 1) {
    readModeOn = 1;
    if (apply(fd, inForce) != 1) {
      tcsetattr(fd, TCSANOW, &inForce);
      readModeOn = 0;
      taken = 0;
    }
  }
  if (taken == 1 && paste == 1 && !pasteSwitches().on.empty()) {
    std::string_view on = pasteSwitches().on;
    pasteOn = 1;
    if (write(fd, on.data(), on.size()) != static_cast<ssize_t>(on.size())) {
      pasteOn = 0;
    }
  }
  resumed = 0;
  holdStops(SIG_UNBLOCK);
  return taken;
}

void leaveReadMode() {
  holdStops(SIG_BLOCK);
  restoreInForce();
  holdStops(SIG_UNBLOCK);
  sayDroppedPaste();
}

void holdScreen(const char* leaving) {
  std::string_view bytes(leaving);
  holdStops(SIG_BLOCK);
  screenLeavingLength = std::min(bytes.size(), sizeof screenLeaving);
  std::memcpy(screenLeaving, bytes.data(), screenLeavingLength);
  screenOn = 1;
  holdStops(SIG_UNBLOCK);
}

void releaseScreen() {
  screenOn = 0;
}

const termios& settingsInForce() {
  return inForce;
}

int takeResumed() {
  if (resumed == 0) {
    return 0;
  }
  resumed = 0;
  return 1;
}

int takeResized() {
  if (resized == 0) {
    return 0;
  }
  resized = 0;
  return 1;
}

namespace {

// Bytes read from the console and not taken yet, shared by the key reader
// and the line editor, which read the same terminal: what one read ahead
// (the rest of a paste's block) the other gets first.
unsigned char aheadBytes[4096];
std::size_t aheadAt = 0;
std::size_t aheadEnd = 0;

// Reads at most `wanted` bytes of `fd` into the emptied read-ahead,
// retrying only on EINTR; 1 when any came, else -1 with errno set (0 at
// the terminal's end).
int fillAhead(int fd, std::size_t wanted) {
  ssize_t got = 0;
  do {
    got = read(fd, aheadBytes, wanted);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    if (got == 0) {
      errno = 0;
    }
    return -1;
  }
  aheadAt = 0;
  aheadEnd = static_cast<std::size_t>(got);
  return 1;
}

int takeAhead(int fd, std::size_t wanted) {
  if (aheadAt == aheadEnd && fillAhead(fd, wanted) != 1) {
    return -1;
  }
  return aheadBytes[aheadAt++];
}

}  // namespace

int readTerminalByte(int fd) {
  // A byte at a time, so that what the user types ahead after the key or
  // the line stays in the terminal for whoever reads next (the shell).
  return takeAhead(fd, 1);
}

int readTerminalBlock(int fd) {
  return takeAhead(fd, sizeof aheadBytes);
}

int readByteWithin(int fd, int timeoutMs) {
  if (aheadAt < aheadEnd) {
    return aheadBytes[aheadAt++];
  }
  pollfd watch = {fd, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&watch, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready != 1 || (watch.revents & POLLIN) == 0) {
    return -1;
  }
  return readTerminalByte(fd);
}

int waitForInput(int fd) {
  if (aheadAt < aheadEnd) {
    return 1;
  }
  pollfd watch = {fd, POLLIN, 0};
  if (poll(&watch, 1, -1) < 0 && errno == EINTR) {
    return 0;
  }
  return 1;
}

}  // namespace console
