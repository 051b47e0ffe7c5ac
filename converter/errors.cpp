#include "converter/errors.h"

namespace converter {
namespace {

struct ErrorEntry {
  Error error;
  const char* text;
};

// Every reason the converter gives, in one place.
constexpr ErrorEntry errorTable[] = {
    {Error::none, ""},
    {Error::invalidCharacter, "invalid character"},
    {Error::missingOperand, "missing operand"},
    {Error::missingOperator, "missing operator"},
    {Error::unbalancedBrackets, "unbalanced brackets"},
    {Error::expressionTooLong, "expression too long"},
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

}  // namespace converter
