/*
 * Holds the converter's shared working state: scan and write positions, an operator stack, and a
 * stack of pointers to fragment texts kept in a fixed store. A reset comes before binding a line,
 * because it zeroes the input length that binding sets. Column tables mirror the text buffers'
 * layout, so a character's address alone finds its column.
 */
#include "converter/converter_state.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "cli/command_line.h"

namespace converter {

ConverterState state;
ColumnTables columnTables;

namespace {

// 1 when `text` lies in the `size` bytes from `first`.
int isWithin(const char* text, const char* first, std::size_t size) {
  // std::less orders pointers into unrelated arrays too, where a bare < gives no dependable
  // answer.
  return std::less_equal<>{}(first, text) && std::less<>{}(text, first + size) ? 1 : 0;
}

}  // namespace

Column* columnsBeside(const char* text) {
  if (isWithin(text, state.spareLine, sizeof state.spareLine) == 1) {
    return columnTables.spareLine + (text - state.spareLine);
  }
  if (isWithin(text, state.fragmentLine, sizeof state.fragmentLine) == 1) {
    return columnTables.fragmentLine + (text - state.fragmentLine);
  }
  const char* store = &state.fragmentStore[0][0];
  if (isWithin(text, store, sizeof state.fragmentStore) == 1) {
    return &columnTables.fragmentStore[0][0] + (text - store);
  }
  // Nothing is checked here: text outside the other buffers must lie in inputLine.
  return columnTables.inputLine + (text - state.inputLine);
}

void numberLineColumns(std::size_t length) {
  for (std::size_t k = 0; k < length; ++k) {
    // Columns count from 1: length 3 gives 1, 2, 3, then 0 at the end.
    columnTables.inputLine[k] = static_cast<Column>(k + 1);
  }
  columnTables.inputLine[length] = 0;
}

void resetConverter() {
  state.operators.top = -1;
  state.operators.entry[0] = '\0';
  state.resultLine[0] = '\0';
  state.fragmentLine[0] = '\0';
  state.fragments.index = 0;
  state.fragmentsMade = 0;
  state.inputLength = 0;
}

void bindInput(char* text) {
  bindMeasuredInput(text, std::strlen(text));
}

void bindMeasuredInput(char* text, std::size_t length) {
  state.scanPos = text;
  state.inputLength = static_cast<std::int32_t>(
      length > static_cast<std::size_t>(longestText) ? longestText : length);
  state.resultLine[state.inputLength] = '\0';
  state.writePos = state.resultLine;
}

void pushOperator(char c) {
  if (state.operators.top == bufferSize - 1) {
    cli::writeText(state.messages != nullptr ? state.messages : stdout, "\nStack is full.\n");
    return;
  }
  ++state.operators.top;
  state.operators.entry[state.operators.top] = c;
}

int popOperator() {
  if (state.operators.top == -1) {
    return -1;
  }
  // Through unsigned char, so that byte 0xFF comes back as 255, not as the -1 of an empty stack.
  unsigned char byte = static_cast<unsigned char>(state.operators.entry[state.operators.top]);
  --state.operators.top;
  return byte;
}

const char* makeFragment(const char* text) {
  std::size_t length = std::strlen(text);
  // Popping frees no slot, so after bufferSize fragments this returns null until resetConverter
  // lets the old ones be overwritten.
  if (length > static_cast<std::size_t>(longestText) || state.fragmentsMade == bufferSize) {
    return nullptr;
  }
  char* fragment = state.fragmentStore[state.fragmentsMade];
  ++state.fragmentsMade;
  std::memcpy(fragment, text, length + 1);
  return fragment;
}

int pushFragment(const char* fragment) {
  // The index rises before the store, so entry 0 stays unused and bufferSize - 1 fragments fit.
  if (state.fragments.index == bufferSize - 1) {
    return 0;
  }
  ++state.fragments.index;
  state.fragments.entry[state.fragments.index] = fragment;
  return 1;
}

const char* popFragment() {
  if (state.fragments.index == 0) {
    return nullptr;
  }
  const char* fragment = state.fragments.entry[state.fragments.index];
  --state.fragments.index;
  return fragment;
}

}  // namespace converter
