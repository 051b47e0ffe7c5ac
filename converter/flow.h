#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "console/input.h"
#include "converter/errors.h"

namespace converter {

// Reads one line of standard input into inputLine, without its line break.
// Reading stops at the 50th character, which does not fit: then the rest of
// the line stays unread and the result is Error::expressionTooLong. A NUL
// byte in a line that fits is Error::invalidCharacter.
Error readExpressionLine(console::InputStream& in);

// Reads the next line of `in` into inputLine for scripted use: as
// readExpressionLine, but without the "\r" of a "\r\n" line end, and a line
// that is too long is read to its end. Returns 0 when the input has ended
// before the line, else 1 with `error` set to what the line is and `length`
// to the length of the text in inputLine, up to its first NUL. A trace
// keeps more of the line than inputLine can: with `kept`, its first
// `kept->room` bytes go to `kept->text` and its whole length to
// `kept->length`.
struct KeptLine {
  std::size_t room;
  std::string text;
  std::uint64_t length;
};
int readScriptLine(console::InputStream& in, Error& error, std::size_t& length,
                   KeptLine* kept = nullptr);

// Reverses a NUL-terminated string in place.
void reverseText(char* text);

// What a line comes to in one mode: an error, or the label the dialogue
// shows and the result. The label is nullptr for a key that is no mode.
struct Conversion {
  Error error;
  const char* label;
  const char* result;
};

class Watch;

// Where a mode leaves its result.
enum class ResultIn : unsigned char { resultLine, fragmentLine };

// One mode of the converter, and everything about it: its menu digit, its
// name for -m, its text in the menu (after "N)"), the label of its result,
// where the result lies, and its chain of stages. Adding a mode is a row
// of the table in flow.cpp (and its tests, help and manual page).
struct Mode {
  char digit;
  const char* name;
  const char* menuText;
  const char* label;
  ResultIn resultIn;
  Error (*chain)(Watch* watch);
};

// Every mode, in the order of the menu.
std::span<const Mode> modes();

// The mode of menu digit `digit`, or nullptr.
const Mode* findMode(char digit);

// Converts inputLine in the mode of digit `key`, where `lineError` is what
// reading the line found: resets the converter state, binds the line and
// runs the mode's chain. Every caller that converts a line comes through
// here. A full operator stack says so on `out`. When `watch` is given,
// every step of every stage is told to it as it is taken (watch.h), and
// it has been started on the line.
Conversion convertLine(char key, Error lineError, std::FILE* out, Watch* watch = nullptr);

// convertLine for a line whose reader has measured it: `length` is
// strlen(inputLine). convertLine measures the line and comes here.
Conversion convertMeasuredLine(char key, Error lineError, std::size_t length, std::FILE* out,
                               Watch* watch = nullptr);

// Converts as convertLine and writes the label and result line, or
// "\nError: " and the reason. Other keys write nothing. Returns 1 when it
// wrote a line, else 0.
int runMode(char key, Error lineError, std::FILE* out);

// The whole dialogue, on the console cleared already: reads the expression and the mode
// key, prints the result and waits for a last key. Ctrl-C (or the quit or
// suspend key) at the menu ends it at once. Returns a cli status: trouble
// when standard input cannot be read or `out` written.
int runConverter(console::InputStream& in, std::FILE* out);

}  // namespace converter
