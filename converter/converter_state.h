#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "converter/operators.h"

namespace converter {

inline constexpr int bufferSize = 50;  // 49 characters and a NUL
inline constexpr int longestText = bufferSize - 1;

// Single characters waiting during the infix scans; -1 when empty.
struct OperatorStack {
  char entry[bufferSize];
  std::int32_t top;
};

// Infix fragments during the rebuild; positions 1 to 49 hold entries.
struct FragmentStack {
  const char* entry[bufferSize];
  std::int32_t index;
};

// Everything the converter works on, once per run.
struct ConverterState {
  char inputLine[bufferSize];
  char resultLine[bufferSize];
  OperatorStack operators;
  char fragmentLine[bufferSize];
  FragmentStack fragments;
  // Where the fragments live; each is made once and kept to the end.
  char fragmentStore[bufferSize][bufferSize];
  std::int32_t fragmentsMade;
  // The intermediate infix of modes 5 and 6 when it does not fit behind the
  // input in inputLine.
  char spareLine[bufferSize];
  char* scanPos;
  char* writePos;
  std::int32_t inputLength;
  char modeKey;
  // Where "\nStack is full.\n" goes: the stream the program writes to.
  std::FILE* messages;
};

extern ConverterState state;

// Where each character of a text a phase walks came from: its column in the
// line as read, from 1; 0 for none (the NUL that ends a text, a bracket the
// rebuild made). Each text has its table beside it, at the same offsets,
// written only while a conversion is traced, so that converting alone pays
// nothing for it.
using Column = std::uint8_t;
static_assert(bufferSize < 256, "every column of a line fits a Column");

struct ColumnTables {
  Column inputLine[bufferSize];
  Column spareLine[bufferSize];
  Column fragmentLine[bufferSize];
  Column fragmentStore[bufferSize][bufferSize];
};

extern ColumnTables columnTables;

// The table beside `text`, a place in inputLine, spareLine, fragmentLine or
// a fragment of the store.
Column* columnsBeside(const char* text);

// 1 when `text`, which a phase is about to walk, is a text of its own, not
// the line as read: the infix that modes 5 and 6 rebuild. An empty one is
// not, as none of its characters stands anywhere.
inline int isOwnText(const char* text) {
  return text != state.inputLine && *text != '\0' ? 1 : 0;
}

// Gives the line in inputLine, of `length` bytes, its own columns: 1 to
// `length`, and 0 for its end.
void numberLineColumns(std::size_t length);

// Empties both stacks, resultLine, fragmentLine and the fragment store.
void resetConverter();

// Makes `text` the text to scan: scanPos at its start, inputLength its
// length, resultLine ended at that length, writePos at resultLine's start.
void bindInput(char* text);

// bindInput for a text whose length its reader has measured already:
// `length` is strlen(text).
void bindMeasuredInput(char* text, std::size_t length);

// Pushes c; on a full stack writes "\nStack is full.\n" to state.messages
// (standard output when none is set) and drops c.
void pushOperator(char c);

// The top character as a byte value (0 to 255) after removing it, or -1.
int popOperator();

// The level of each byte: that of its row of operatorRows, 0 for anything
// else. Looked up: the scans ask it of every operator they pop.
inline constexpr std::array<signed char, 256> levels = [] {
  std::array<signed char, 256> table{};
  for (const OperatorRow& row : operatorRows) {
    table[static_cast<unsigned char>(row.character)] = row.level;
  }
  return table;
}();

static_assert(
    [] {
      for (const OperatorRow& row : operatorRows) {
        if (row.level <= 0) {
          return false;
        }
      }
      return true;
    }(),
    "every operator ranks above the brackets and the end, of level 0");

inline int precedenceOf(char c) {
  return levels[static_cast<unsigned char>(c)];
}

// A new fragment holding `text`, or nullptr when `text` has more than 49
// characters or the store is used up.
const char* makeFragment(const char* text);

// Pushes a fragment; 0 when all 49 positions are taken, else 1.
int pushFragment(const char* fragment);

// The top fragment after removing it, or nullptr when there is none.
const char* popFragment();

}  // namespace converter
