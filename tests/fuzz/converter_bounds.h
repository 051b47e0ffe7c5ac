#pragma once

// What every converter target checks of the converter state after a line.

#include <cstring>

#include "converter/converter_state.h"
#include "fuzz_support.h"

// The stacks and the write position within their buffers, and every line
// buffer NUL-terminated, so that no later scan reads past one.
inline void checkConverterBounds() {
  using converter::state;
  FUZZ_CHECK(state.operators.top >= -1 && state.operators.top < converter::bufferSize);
  FUZZ_CHECK(state.fragments.index >= 0 && state.fragments.index < converter::bufferSize);
  FUZZ_CHECK(state.fragmentsMade >= 0 && state.fragmentsMade <= converter::bufferSize);
  FUZZ_CHECK(state.writePos >= state.resultLine &&
             state.writePos < state.resultLine + converter::bufferSize);
  for (const char* buffer :
       {state.inputLine, state.resultLine, state.fragmentLine, state.spareLine}) {
    FUZZ_CHECK(std::memchr(buffer, '\0', converter::bufferSize) != nullptr);
  }
}
