#include "calculator/errors.h"

namespace calculator {
namespace {

struct ErrorEntry {
  Error error;
  const char* text;
};

// Every reason the calculator gives, in one place.
constexpr ErrorEntry errorTable[] = {
    {Error::none, ""},
    {Error::missingOperand, "missing operand"},
    {Error::missingOperator, "missing operator"},
    {Error::unbalancedBrackets, "unbalanced brackets"},
    {Error::numberTooLong, "number too long"},
    {Error::expressionTooLong, "expression too long"},
    {Error::divisionByZero, "division by zero"},
};

}  // namespace

const char* errorText(Error error) {
  for (const ErrorEntry& entry : errorTable) {
    if (entry.error == error) {
      return entry.text;
    }
  }
  return "";
}

}  // namespace calculator
