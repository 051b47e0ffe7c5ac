#pragma once

#include <termios.h>

namespace console {

// The console: the terminal the program was started from, opened once, or
// -1 when there is none. Keys come from it even when standard input is a
// pipe or a file.
int consoleDescriptor();

// From now on makes every signal that would end the program put the
// console's settings back before it dies of it, when a read has the console
// in a mode of its own; a signal ignored at start stays ignored. SIGTSTP
// (Ctrl-Z or from outside) puts them back, stops, and leaves the terminal
// alone on continuing: the read that was waiting takes it again (see
// takeResumed). Returns 1 with a console, else 0.
int guardTerminal();

// Waits, stopped by the terminal as any background reader is, until the
// program's process group is in the console's foreground. Returns 0 when it
// never can be: a hang-up, or a process group that no shell will continue.
int awaitForeground(int fd);

// How a read puts the console, given the settings in force, into its own
// mode; 0 when it cannot.
using ApplyMode = int (*)(int fd, const termios& inForce);

// Takes the console `fd` for a read: waits for the foreground, reads the
// settings in force (the user's, which are never changed for good), lets
// `apply` set the read's mode from them, and switches bracketed paste on
// when `paste` is 1 and the terminal knows it. Until leaveReadMode, an
// ending signal or a stop puts the settings in force back first. Returns 0,
// with the console as it was, when it cannot be taken.
int enterReadMode(int fd, ApplyMode apply, int paste);

// Puts the settings in force back exactly, and bracketed paste off; then
// says a paste too long for what a paste keeps (sayDroppedPaste).
void leaveReadMode();

// The settings in force at the last enterReadMode.
const termios& settingsInForce();

// While a full screen is up (from holdScreen to releaseScreen), a stop or
// an ending signal writes `leaving` to the console before it puts the
// settings back, so that the shell's lines come back with them; a stop
// releases the screen, which the program takes again on continuing.
// `leaving` is at most 255 bytes; more are not kept.
void holdScreen(const char* leaving);
void releaseScreen();

// 1 once when the program has come back from a stop since the last call
// (or since enterReadMode): the read that waits is to take the console
// again, and to show its question or prompt again.
int takeResumed();

// 1 once when the console window has changed its size since the last call.
int takeResized();

// Reads one byte of the terminal `fd`, those read ahead first; -1 at its
// end or on failure (errno says which: 0 at the end), retrying only on
// EINTR. The key reader and the line editor read the console through it,
// and share what either read ahead.
int readTerminalByte(int fd);

// As readTerminalByte, but reads a block at a time: for a paste, whose
// text comes in one go, where a read for each byte would cost more than
// all the rest.
int readTerminalBlock(int fd);

// The next byte of `fd` if one comes within `timeoutMs` (at once when one
// was read ahead), else -1: the rest of a key that sends several bytes.
int readByteWithin(int fd, int timeoutMs);

// Waits until a read of `fd` would not block (at once when bytes were read
// ahead), and returns 1; or returns 0 when a signal was handled meanwhile
// (a stop and continue, a resize), so that the caller can answer it with
// takeResumed and takeResized and wait again. The handlers run with
// SA_RESTART: only this wait, never a read or a write, is cut short by
// them.
int waitForInput(int fd);

}  // namespace console
