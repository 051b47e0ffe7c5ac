#pragma once

namespace calculator {

// Why an expression gets no value. The texts are in errorText, in this order.
enum class Error {
  none,
  missingOperand,
  missingOperator,
  unbalancedBrackets,
  numberTooLong,
  expressionTooLong,
  divisionByZero,
};

// The text shown after the error label; empty for Error::none.
const char* errorText(Error error);

}  // namespace calculator
