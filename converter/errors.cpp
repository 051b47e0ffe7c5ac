#include "converter/errors.h"

#include <iterator>

namespace converter {
namespace {

// Every reason the converter gives, in one place, in the order of Error.
constexpr const char* errorTexts[] = {
    "",
    "invalid character",
    "missing operand",
    "missing operator",
    "unbalanced brackets",
    "expression too long",
};

static_assert(std::size(errorTexts) == static_cast<std::size_t>(Error::expressionTooLong) + 1,
              "one text for each Error");

}  // namespace

const char* errorText(Error error) {
  return errorTexts[static_cast<std::size_t>(error)];
}

}  // namespace converter
