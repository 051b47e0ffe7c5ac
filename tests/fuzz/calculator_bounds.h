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
  // A loop rather than memchr, which the sanitizer would intercept at a
  // cost for each of the hundred slots after every word.
  auto terminated = [](const char* slot) {
    for (int at = 0; at < calculator::slotSize; ++at) {
      if (slot[at] == '\0') {
        return true;
      }
    }
    return false;
  };
  for (int i = 0; i < calculator::slotCount; ++i) {
    FUZZ_CHECK(terminated(cycle.tokenTable.slot[i]));
    FUZZ_CHECK(terminated(cycle.postfixTable.slot[i]));
  }
}
