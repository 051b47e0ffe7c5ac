#pragma once

// Runs a built program as a person would: on a real pseudo-terminal that is
// its console, or with no console at all.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogue {

// Standard input made on the fly: `pattern` over and over, `bytes` in all,
// or without end when `bytes` is negative.
struct GeneratedInput {
  std::string pattern;
  long long bytes = -1;
};

struct Launch {
  std::string program;
  // Piped to standard input; without it standard input is the terminal.
  std::optional<std::string> standardInput;
  // Typed on the terminal before the program starts.
  std::string typeAhead;
  // "NAME=value" entries set for the program.
  std::vector<std::string> environment;
  // Piped to standard input in place of standardInput.
  std::optional<GeneratedInput> generatedInput;
  // Given to the program after its name.
  std::vector<std::string> arguments = {};
  // Changes the terminal's settings before the program starts, as the
  // user's `stty` would.
  std::function<void(termios&)> settings = {};
  // The width of the terminal's window from the start, in columns.
  unsigned short columns = 80;
};

struct Session {
  pid_t pid = -1;
  int master = -1;
  // The terminal's own side, kept open here to read its settings and what is
  // left unread on it once the program has ended.
  int slave = -1;
  termios before{};
  std::string output;  // all the terminal showed: the program's bytes and the echo
  // The switches of bracketed paste, in the order they came: "+" for on,
  // "-" for off. A terminal shows them as nothing, so they are not output.
  std::string pasteLog;
  std::size_t awaited = 0;  // output up to here has been waited for already
  pid_t writer = -1;        // the process feeding a piped standard input
  int status = 0;
  rusage usage{};  // the program's resources, once it has ended
  bool ended = false;
};

// Starts `launch.program` as the session leader of a new pseudo-terminal.
Session start(const Launch& launch);

// Reads output until it ends with `ending`, which must be new since the last
// wait, so that an answer never goes to an earlier prompt; false after
// `timeoutMs`.
bool waitForOutput(Session& session, std::string_view ending, int timeoutMs = 5000);

// Reads output until `done` holds for it; false after `timeoutMs`.
bool waitUntil(Session& session, const std::function<bool(const std::string&)>& done,
               int timeoutMs = 5000);

// Sends bytes as if typed on the keyboard.
void type(Session& session, std::string_view keys);

// Waits for the program to end and reads the rest of its output.
bool waitForEnd(Session& session, int timeoutMs = 5000);

// Ends the program if it still runs and closes the terminal.
void finish(Session& session);

// Hangs the terminal up, as when its window is closed.
void hangUp(Session& session);

// Gives the terminal's window a new size, as when the user drags its
// corner: the program in the foreground gets SIGWINCH.
void resize(Session& session, unsigned short rows, unsigned short columns);

// The terminal's settings now.
termios currentSettings(const Session& session);

// The whole of two settings alike: every flag, every control character,
// the line discipline and both speeds.
bool sameSettings(const termios& a, const termios& b);

// Bytes typed on the terminal that nobody read; only once the program ended.
int unreadBytes(Session& session);

// What a program's bytes look like on a terminal: "\n" shows as "\r\n".
std::string onTerminal(std::string_view bytes);

// How many columns a terminal gives `text`, UTF-8 without escape
// sequences: a character each, its bytes after the first not counted.
std::size_t displayColumns(std::string_view text);

struct Outcome {
  std::string output;
  int status = 0;
  rusage usage{};
  bool ended = false;
};

// Runs the program with no controlling terminal, standard input piped as
// the launch says (or /dev/null), and output to a pipe.
Outcome runWithoutConsole(const Launch& launch, int timeoutMs = 10000);

// True when the status says the program exited normally with 0.
bool exitedWithZero(int status);

}  // namespace dialogue
