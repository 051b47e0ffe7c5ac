#include "converter/converter_state.h"

#include <cstdio>
#include <cstring>

#include "cli/command_line.h"

namespace converter {

ConverterState state;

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
  unsigned char byte = static_cast<unsigned char>(state.operators.entry[state.operators.top]);
  --state.operators.top;
  return byte;
}

const char* makeFragment(const char* text) {
  std::size_t length = std::strlen(text);
  if (length > static_cast<std::size_t>(longestText) || state.fragmentsMade == bufferSize) {
    return nullptr;
  }
  char* fragment = state.fragmentStore[state.fragmentsMade];
  ++state.fragmentsMade;
  std::memcpy(fragment, text, length + 1);
  return fragment;
}

int pushFragment(const char* fragment) {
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
