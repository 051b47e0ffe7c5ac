#pragma once

namespace console {

// The console: the terminal the program was started from, opened once, or
// -1 when there is none. Keys come from it even when standard input is a
// pipe or a file.
int consoleDescriptor();

// Remembers the console's settings as the dialogue finds them and, from now
// on, makes every signal that would end the program put them back before it
// dies of it; a signal ignored at start stays ignored. SIGTSTP (Ctrl-Z or
// from outside) puts them back while the program is stopped and brings the
// mode in force back once it runs again. Returns 1 with a console, else 0.
int guardTerminal();

// 1 once when the program has come back from a stop since the last call:
// the question or prompt it waits at is to be shown again.
int takeResumed();

// 1 once when the console window has changed its size since the last call.
int takeResized();

// Waits until a read of `fd` would not block, and returns 1; or returns 0
// when a signal was handled meanwhile (a stop and continue, a resize), so
// that the caller can answer it with takeResumed and takeResized and wait
// again. The handlers run with SA_RESTART: only this wait, never a read or
// a write, is cut short by them.
int waitForInput(int fd);

}  // namespace console
