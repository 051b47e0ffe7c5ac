#include "calculator/errors.h"

#include <iterator>

namespace calculator {
namespace {

// Every reason the calculator gives, in one place, in the order of Error.
constexpr const char* errorTexts[] = {
    "",
    "missing operand",
    "missing operator",
    "unbalanced brackets",
    "number too long",
    "expression too long",
    "division by zero",
};

static_assert(std::size(errorTexts) == static_cast<std::size_t>(Error::divisionByZero) + 1,
              "one text for each Error");

}  // namespace

const char* errorText(Error error) {
  return errorTexts[static_cast<std::size_t>(error)];
}

}  // namespace calculator
