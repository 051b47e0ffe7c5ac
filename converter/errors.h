#pragma once

namespace converter {

// Why an input cannot be converted. The texts are in errorText, in this order.
enum class Error {
  none,
  invalidCharacter,
  missingOperand,
  missingOperator,
  unbalancedBrackets,
  expressionTooLong,
};

// The text shown after "Error: "; empty for Error::none.
const char* errorText(Error error);

}  // namespace converter
