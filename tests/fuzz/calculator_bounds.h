#pragma once

// What every calculator target checks of the cycle state after a word.

#include <cstring>

#include "calculator/cycle_state.h"
#include "fuzz_support.h"

// The counters within their tables and every slot NUL-terminated, so that
// no later stage reads past a slot.
inline void checkCycleBounds() {
  using calculator::cycle;
  FUZZ_CHECK(cycle.expressionLength >= 0 &&
             cycle.expressionLength <= calculator::longestExpression);
  FUZZ_CHECK(cycle.tokenCount >= 0 && cycle.tokenCount <= calculator::slotCount);
  FUZZ_CHECK(cycle.digitCount >= 0 && cycle.digitCount <= calculator::longestNumber);
  FUZZ_CHECK(cycle.postfixCount >= 0 && cycle.postfixCount <= calculator::slotCount);
  for (int i = 0; i < calculator::slotCount; ++i) {
    FUZZ_CHECK(std::memchr(cycle.tokenTable.slot[i], '\0', calculator::slotSize) != nullptr);
    FUZZ_CHECK(std::memchr(cycle.postfixTable.slot[i], '\0', calculator::slotSize) != nullptr);
  }
}
