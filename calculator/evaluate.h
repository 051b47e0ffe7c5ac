#pragma once

#include <cstdint>

#include "calculator/cycle_state.h"
#include "calculator/errors.h"

namespace calculator {

// A value, or the reason there is none.
struct Evaluation {
  std::int32_t value;
  Error error;
};

// Applies one operator, by its action in operatorRows, with 32-bit wrapping
// arithmetic. A character of no row yields `left`.
// A zero divisor, and 0 to a negative power, give Error::divisionByZero.
Evaluation applyOperator(std::int32_t left, char op, std::int32_t right);

// Evaluates the postfix slots 0 to cycle.tokenCount with the working stack,
// of the cycle's postfix table, whose numbers' values lie beside its slots.
// An operator that finds a single value ends the walk with that value, which
// is how the empty slot after the last operator ends it. Returns
// missingOperand where no value is there to take, on any table.
// `watch`, when given, is told of every step and of the fault.
class Watch;
Evaluation evaluatePostfix(const PostfixTable& table, Watch* watch = nullptr);

}  // namespace calculator
