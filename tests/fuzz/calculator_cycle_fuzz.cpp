// One calculator cycle on arbitrary bytes: tokenize, check, convert and
// evaluate, through the same code as the program. For every input the state
// stays within its bounds; for every accepted input an evaluator of its own
// here gives the printed postfix form the same value or the same error.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/edition.h"
#include "calculator/errors.h"
#include "calculator/working_stack.h"
#include "calculator_bounds.h"
#include "fuzz_support.h"

namespace {

using calculator::cycle;

const std::string valueLabel = "\nNatije .......................... : ";
const std::string errorLabel = "\nError ........................... : ";
const std::string postfixLabel = "\nPostfix Form ......... : ";
const std::string continuePrompt = "\n continue(y/n):";

struct Result {
  std::optional<std::int32_t> value;
  std::string error;
};

// Wrapping in 64 bits, then keeping the low 32 bits.
std::int32_t low32(std::int64_t wide) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

// The power by multiplying from the exponent's highest bit down: another
// route to the low 32 bits than the calculator's.
Result power(std::int64_t base, std::int64_t exponent) {
  if (exponent < 0) {
    if (base == 0) {
      return {std::nullopt, "division by zero"};
    }
    if (base == 1 || (base == -1 && exponent % 2 == 0)) {
      return {1, ""};
    }
    return {base == -1 ? -1 : 0, ""};
  }
  std::uint64_t result = 1;
  for (int bit = 31; bit >= 0; --bit) {
    result = (result * result) & 0xffffffffU;
    if (((exponent >> bit) & 1) != 0) {
      result = (result * (static_cast<std::uint64_t>(base) & 0xffffffffU)) & 0xffffffffU;
    }
  }
  return {low32(static_cast<std::int64_t>(result)), ""};
}

Result apply(std::int64_t left, char op, std::int64_t right) {
  switch (op) {
    case '+':
      return {low32(left + right), ""};
    case '-':
      return {low32(left - right), ""};
    case '*':
      return {low32(left * right), ""};
    case '/':
      return right == 0 ? Result{std::nullopt, "division by zero"}
                        : Result{low32(left / right), ""};
    case '%':
      if (calculator::basicEdition) {
        return power(left, right);
      }
      return right == 0 ? Result{std::nullopt, "division by zero"}
                        : Result{low32(left % right), ""};
    case '^':
      return power(left, right);
    default:
      return {low32(left), ""};
  }
}

// Evaluates postfix tokens the textbook way: they must leave one value.
Result evaluateTokens(const std::vector<std::string>& tokens) {
  std::vector<std::int64_t> values;
  for (const std::string& token : tokens) {
    if (token[0] >= '0' && token[0] <= '9') {
      values.push_back(std::stoll(token));
      continue;
    }
    FUZZ_CHECK(token.size() == 1 && values.size() >= 2);
    std::int64_t right = values.back();
    values.pop_back();
    std::int64_t left = values.back();
    values.pop_back();
    Result step = apply(left, token[0], right);
    if (!step.value) {
      return step;
    }
    values.push_back(*step.value);
  }
  FUZZ_CHECK(values.size() == 1);
  return {low32(values[0]), ""};
}

bool isKnownError(const std::string& text) {
  for (const char* known : {"missing operand", "missing operator", "unbalanced brackets",
                            "number too long", "expression too long", "division by zero"}) {
    if (text == known) {
      return true;
    }
  }
  return false;
}

void checkCycle(const std::string& written) {
  std::string prompt = calculator::expressionPrompt();
  FUZZ_CHECK(written.starts_with(prompt) && written.ends_with(continuePrompt));
  std::string body =
      written.substr(prompt.size(), written.size() - prompt.size() - continuePrompt.size());
  if (!body.starts_with(postfixLabel)) {
    // Rejected before conversion: an error line and nothing else.
    FUZZ_CHECK(body.starts_with(errorLabel));
    FUZZ_CHECK(isKnownError(body.substr(errorLabel.size())));
    FUZZ_CHECK(body.substr(errorLabel.size()) != "division by zero");
    return;
  }
  std::vector<std::string> tokens;
  std::string printed;
  for (int k = 0; k < cycle.postfixCount; ++k) {
    if (cycle.postfixTable.slot[k][0] != '\0') {
      tokens.emplace_back(cycle.postfixTable.slot[k]);
      printed += cycle.postfixTable.slot[k];
    }
  }
  std::string afterLabel = body.substr(postfixLabel.size());
  FUZZ_CHECK(afterLabel.starts_with(printed));
  std::string outcome = afterLabel.substr(printed.size());
  Result expected = evaluateTokens(tokens);
  if (expected.value) {
    FUZZ_CHECK(outcome == valueLabel + std::to_string(*expected.value));
  } else {
    FUZZ_CHECK(outcome == errorLabel + expected.error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > longestFuzzInput) {
    return -1;
  }
  support::PipedInput in(std::string(reinterpret_cast<const char*>(data), size));
  calculator::CycleEnd end = calculator::CycleEnd::answered;
  std::string written =
      support::written([&](std::FILE* out) { end = calculator::runCycle(*in.stream, out, {}); });
  checkCycleBounds();
  if (end == calculator::CycleEnd::inputEnded) {
    // Only white space came: the prompt and nothing after it.
    FUZZ_CHECK(calculator::cycle.expressionLength == 0);
    FUZZ_CHECK(written == calculator::expressionPrompt());
  } else {
    FUZZ_CHECK(end == calculator::CycleEnd::answered);
    checkCycle(written);
  }
  calculator::clearStack();
  return 0;
}
