/*
 * Runs a program under a test, either on a pseudo-terminal or with plain pipes. start forks the
 * program and returns a Session that the other functions share: keys go in at the master side, and
 * the waits read from it into the session's output, moving paste switches to a log. The awaited
 * mark divides output already waited for from what is new. finish comes last, since settings and
 * unread bytes are read through the slave side that it closes. runWithoutConsole needs no Session
 * and collects its own result.
 */
#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace dialogue {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as waiting without end. A rest of less than
// a millisecond rounds down to 0, which callers treat as expired.
int millisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads what `fd` has within `timeoutMs`; false when nothing came.
bool readAvailable(int fd, std::string& into, int timeoutMs) {
  pollfd watch = {fd, POLLIN, 0};
  if (poll(&watch, 1, timeoutMs) != 1 || (watch.revents & POLLIN) == 0) {
    return false;
  }
  char chunk[4096];
  ssize_t got = read(fd, chunk, sizeof chunk);
  if (got <= 0) {
    return false;
  }
  into.append(chunk, static_cast<std::size_t>(got));
  return true;
}

// The switches of bracketed paste, which a terminal shows as nothing.
constexpr std::string_view pasteOn = "\x1b[?2004h";
// Both switches are 8 bytes long and readOutput relies on it: the length of pasteOn serves for the
// look-back and for erasing either one.
constexpr std::string_view pasteOff = "\x1b[?2004l";

// Reads what the terminal has within `timeoutMs` into the session: the
// switches of bracketed paste go to their log, the rest to the output.
bool readOutput(Session& session, int timeoutMs) {
  std::size_t from = session.output.size();
  if (!readAvailable(session.master, session.output, timeoutMs)) {
    return false;
  }
  // A switch may have come in two reads: look a little before the new bytes.
  std::size_t at = from >= pasteOn.size() ? from - pasteOn.size() : 0;
  for (;;) {
    std::size_t on = session.output.find(pasteOn, at);
    std::size_t off = session.output.find(pasteOff, at);
    at = std::min(on, off);
    if (at == std::string::npos) {
      return true;
    }
    session.pasteLog += at == on ? '+' : '-';
    session.output.erase(at, pasteOn.size());
  }
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// putenv keeps the pointer it is given, so the entries must stay alive until execv. When execv
// fails, _exit ends the child with 127, without running exit handlers or flushing stdio buffers
// copied from the test process.
[[noreturn]] void execute(const Launch& launch) {
  for (const std::string& entry : launch.environment) {
    putenv(const_cast<char*>(entry.c_str()));
  }
  std::vector<char*> argv = {const_cast<char*>(launch.program.c_str())};
  for (const std::string& argument : launch.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  execv(launch.program.c_str(), argv.data());
  _exit(127);
}

bool reapIfEnded(pid_t pid, int& status, rusage& usage) {
  return wait4(pid, &status, WNOHANG, &usage) == pid;
}

// Writes `count` bytes of `pattern` repeated, or forever when `count` < 0.
[[noreturn]] void generate(int fd, const std::string& pattern, long long count) {
  // Holds whole patterns only, so that one chunk follows another without a seam: a pattern of 3
  // bytes grows to 65538. An empty pattern leaves the chunk empty, write returns 0 and the process
  // exits.
  std::string chunk;
  while (!pattern.empty() && chunk.size() < 65536) {
    chunk += pattern;
  }
  for (long long left = count; count < 0 || left > 0;) {
    std::size_t size = count < 0 || left >= static_cast<long long>(chunk.size())
                           ? chunk.size()
                           : static_cast<std::size_t>(left);
    ssize_t put = write(fd, chunk.data(), size);
    if (put <= 0) {
      _exit(0);  // the program stopped reading
    }
    left -= put;
  }
  _exit(0);
}

// The read end of a pipe that a child process fills as the launch says, or
// -1 when standard input is not piped.
int pipeInput(const Launch& launch, pid_t& writer) {
  if (!launch.standardInput && !launch.generatedInput) {
    return -1;
  }
  int ends[2];
  if (pipe(ends) != 0) {
    return -1;
  }
  writer = fork();
  if (writer == 0) {
    close(ends[0]);
    signal(SIGPIPE, SIG_DFL);
    if (launch.generatedInput) {
      generate(ends[1], launch.generatedInput->pattern, launch.generatedInput->bytes);
    }
    // The string is its own pattern and its length the count: "a+b*c\n" is repeated to fill the
    // chunk, but only 6 bytes are left to write, so one copy goes out.
    generate(ends[1], *launch.standardInput, static_cast<long long>(launch.standardInput->size()));
  }
  // The reader gets no end of input while a copy of the write end is open, so the parent gives up
  // its own.
  close(ends[1]);
  return ends[0];
}

void reapWriter(pid_t& writer) {
  if (writer > 0) {
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    writer = -1;
  }
}

}  // namespace

Session start(const Launch& launch) {
  Session session;
  winsize size = {24, launch.columns, 0, 0};
  if (openpty(&session.master, &session.slave, nullptr, nullptr, &size) != 0) {
    return session;
  }
  if (launch.settings) {
    termios chosen{};
    tcgetattr(session.slave, &chosen);
    launch.settings(chosen);
    tcsetattr(session.slave, TCSANOW, &chosen);
  }
  // Taken after the launch's own changes, so that later comparisons are with the settings the
  // program found.
  tcgetattr(session.slave, &session.before);

  // Forked before the gate exists: a writer that held the gate's write end would keep the program
  // waiting after the parent closed its copy.
  int input = pipeInput(launch, session.writer);
  // The program waits at this gate until the type-ahead is on the terminal.
  int gate[2];
  if (pipe(gate) != 0) {
    return session;
  }

  session.pid = fork();
  if (session.pid == 0) {
    close(gate[1]);
    char go;
    while (read(gate[0], &go, 1) < 0 && errno == EINTR) {
    }
    setsid();
    ioctl(session.slave, TIOCSCTTY, 0);
    dup2(input >= 0 ? input : session.slave, 0);
    dup2(session.slave, 1);
    dup2(session.slave, 2);
    closefrom(3);
    execute(launch);
  }
  close(gate[0]);
  if (input >= 0) {
    close(input);
  }
  writeAll(session.master, launch.typeAhead);
  // Let the line discipline take the typed bytes before the program runs.
  if (!launch.typeAhead.empty()) {
    while (readOutput(session, 100)) {
    }
  }
  // Nothing is ever written to the gate: closing its last write end makes the child's read return
  // 0, which lets it go on.
  close(gate[1]);
  return session;
}

bool waitUntil(Session& session, const std::function<bool(const std::string&)>& done,
               int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done(session.output)) {
    int left = millisecondsLeft(deadline);
    if (left == 0) {
      return false;
    }
    readOutput(session, left);
  }
  session.awaited = session.output.size();
  return true;
}

bool waitForOutput(Session& session, std::string_view ending, int timeoutMs) {
  // With awaited at 20 and an ending of 5 bytes, the output must reach 25 bytes, so the match lies
  // wholly in what is new. Output that already runs on past the ending does not match.
  std::size_t from = session.awaited;
  return waitUntil(
      session,
      [from, ending](const std::string& output) {
        return output.size() >= from + ending.size() && output.ends_with(ending);
      },
      timeoutMs);
}

void type(Session& session, std::string_view keys) {
  writeAll(session.master, keys);
}

bool waitForEnd(Session& session, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!session.ended) {
    if (reapIfEnded(session.pid, session.status, session.usage)) {
      session.ended = true;
      break;
    }
    if (millisecondsLeft(deadline) == 0) {
      return false;
    }
    // Reading goes on during the wait, since a full terminal buffer would block the program's
    // writes and keep it from ending.
    readOutput(session, 10);
  }
  while (readOutput(session, 50)) {
  }
  return true;
}

void resize(Session& session, unsigned short rows, unsigned short columns) {
  winsize size = {rows, columns, 0, 0};
  ioctl(session.master, TIOCSWINSZ, &size);
}

// Each step checks its own state first, so this may be called twice, or after a start that made no
// program. The pid check matters: kill with -1 would signal every process it may reach.
void finish(Session& session) {
  if (session.pid > 0 && !session.ended) {
    kill(session.pid, SIGKILL);
    waitpid(session.pid, &session.status, 0);
    session.ended = true;
  }
  // The writer inherited copies of both terminal descriptors, so it has to go before closing them
  // here can really close the terminal.
  reapWriter(session.writer);
  hangUp(session);
  if (session.slave >= 0) {
    close(session.slave);
    session.slave = -1;
  }
}

void hangUp(Session& session) {
  if (session.master >= 0) {
    close(session.master);
    session.master = -1;
  }
}

termios currentSettings(const Session& session) {
  termios now{};
  tcgetattr(session.slave, &now);
  return now;
}

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_line == b.c_line &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

// Takes the bytes off the terminal and leaves its settings changed, so compare settings before
// calling this.
int unreadBytes(Session& session) {
  // Without line editing every pending byte becomes readable at once.
  termios raw = currentSettings(session);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // With both at 0, read returns 0 at once when nothing is pending, instead of blocking.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(session.slave, TCSANOW, &raw);
  int count = 0;
  char byte;
  while (read(session.slave, &byte, 1) == 1) {
    ++count;
  }
  return count;
}

std::string onTerminal(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) {
    if (c == '\n') {
      shown += '\r';
    }
    shown += c;
  }
  return shown;
}

std::size_t displayColumns(std::string_view text) {
  std::size_t columns = 0;
  for (char c : text) {
    // Bytes of the form 10xxxxxx continue a character: in the pair C3 A9, which is one letter, C3
    // adds 1 and A9 adds 0.
    columns += (static_cast<unsigned char>(c) & 0xC0U) == 0x80U ? 0 : 1;
  }
  return columns;
}

Outcome runWithoutConsole(const Launch& launch, int timeoutMs) {
  Outcome run;
  pid_t writer = -1;
  int input = pipeInput(launch, writer);
  int output[2];
  if (pipe(output) != 0) {
    return run;
  }
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // a new session has no controlling terminal
    dup2(input >= 0 ? input : open("/dev/null", O_RDONLY), 0);
    dup2(output[1], 1);
    dup2(output[1], 2);
    closefrom(3);
    execute(launch);
  }
  close(output[1]);
  if (input >= 0) {
    close(input);
  }
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char chunk[4096];
  while (millisecondsLeft(deadline) > 0) {
    pollfd watch = {output[0], POLLIN, 0};
    if (poll(&watch, 1, millisecondsLeft(deadline)) <= 0) {
      break;
    }
    ssize_t got = read(output[0], chunk, sizeof chunk);
    if (got <= 0) {
      break;
    }
    run.output.append(chunk, static_cast<std::size_t>(got));
  }
  close(output[0]);
  // Output can close before the process has ended, so its end is checked every 5 ms up to the same
  // deadline. After that it is killed, and ended stays false.
  while (millisecondsLeft(deadline) > 0 && !run.ended) {
    run.ended = reapIfEnded(pid, run.status, run.usage);
    if (!run.ended) {
      usleep(5000);
    }
  }
  if (!run.ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &run.status, 0);
  }
  reapWriter(writer);
  return run;
}

bool exitedWithZero(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace dialogue
