#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace console {
namespace {

int consoleFd = -2;  // not opened yet
termios foundSettings;
volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

// Puts the terminal back and dies of the same signal, as if it had never
// been caught: SA_RESETHAND has made the default action current, and the
// signal raised here is delivered as soon as the handler returns.
void restoreAndDie(int signal) {
  tcsetattr(consoleFd, TCSANOW, &foundSettings);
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

// Stops with the terminal as it was found, and puts back on continuing the
// mode that was in force: key mode or the line editor's. Before `fg` the
// shell owns the terminal, and after it the program must read as before.
void suspend(int) {
  int savedErrno = errno;
  termios inForce;
  int haveMode = tcgetattr(consoleFd, &inForce) == 0 ? 1 : 0;
  tcsetattr(consoleFd, TCSANOW, &foundSettings);

  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  continued = 0;
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Stopped here until SIGCONT; with no shell to continue it (an orphaned
  // process group) the system does not stop it at all.
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  installHandler(SIGTSTP, suspend, 0);

  if (haveMode == 1) {
    // Resumed in the background, this waits (SIGTTOU) for the foreground.
    tcsetattr(consoleFd, TCSANOW, &inForce);
  }
  if (continued == 1) {
    resumed = 1;
  }
  errno = savedErrno;
}

// Tells a stop that ended from one that never happened. SIGCONT is not
// blocked while suspend runs, so this comes in as soon as it is sent.
void noteContinue(int) {
  continued = 1;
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

}  // namespace

int consoleDescriptor() {
  if (consoleFd == -2) {
    consoleFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  return consoleFd;
}

int guardTerminal() {
  int fd = consoleDescriptor();
  if (fd < 0 || tcgetattr(fd, &foundSettings) != 0) {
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

int waitForInput(int fd) {
  pollfd watch = {fd, POLLIN, 0};
  if (poll(&watch, 1, -1) < 0 && errno == EINTR) {
    return 0;
  }
  return 1;
}

}  // namespace console
