// One converter chain, the mode given by FUZZ_MODE, on an arbitrary line.
// For every input the state stays within its bounds and the output is a
// labelled result or one of the error texts; for every accepted input the
// result converted back gives the input again.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "converter/converter_state.h"
#include "converter/errors.h"
#include "converter/flow.h"
#include "converter/infix_scan.h"
#include "converter_bounds.h"
#include "fuzz_support.h"

#ifndef FUZZ_MODE
#error "FUZZ_MODE must be the mode, 1 to 6"
#endif

namespace {

constexpr char fuzzMode = '0' + FUZZ_MODE;

using converter::state;

const char* labelOf(char mode) {
  switch (mode) {
    case '1':
      return "\nThe Prefix expression is: ";
    case '2':
      return "\nThe Postfix expression is: ";
    case '3':
    case '4':
      return "\nThe infix expression is :";
    case '5':
      return "\nThe Postfix expression is :";
    default:
      return "\nThe Prefix expression is :";
  }
}

struct Conversion {
  bool ok;
  std::string text;  // the result, or the error's reason
};

// Runs mode `key` on `line` as the program does after reading it.
Conversion convert(char key, const std::string& line) {
  std::memset(state.inputLine, 0, sizeof state.inputLine);
  std::memset(state.spareLine, 0, sizeof state.spareLine);
  support::PipedInput in(line);
  converter::Error lineError = converter::readExpressionLine(*in.stream);
  std::string written =
      support::written([&](std::FILE* out) { converter::runMode(key, lineError, out); });
  checkConverterBounds();

  const std::string errorPrefix = "\nError: ";
  FUZZ_CHECK(written.ends_with("\n"));
  written.pop_back();
  if (written.starts_with(errorPrefix)) {
    std::string reason = written.substr(errorPrefix.size());
    bool known = false;
    for (converter::Error error :
         {converter::Error::invalidCharacter, converter::Error::missingOperand,
          converter::Error::missingOperator, converter::Error::unbalancedBrackets,
          converter::Error::expressionTooLong}) {
      known = known || reason == converter::errorText(error);
    }
    FUZZ_CHECK(known);
    return {false, reason};
  }
  std::string label = labelOf(key);
  FUZZ_CHECK(written.starts_with(label));
  std::string result = written.substr(label.size());
  FUZZ_CHECK(result.size() <= 49);
  return {true, result};
}

std::string withoutBlanks(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '\t') {
      kept += c;
    }
  }
  return kept;
}

// Infix whose every operand is one character, so that postfix and prefix,
// where each letter or digit is an operand, read it back the same.
bool hasOnlySingleOperands(const std::string& infix) {
  for (std::size_t i = 0; i + 1 < infix.size(); ++i) {
    if (converter::isOperandChar(infix[i]) == 1 && converter::isOperandChar(infix[i + 1]) == 1) {
      return false;
    }
  }
  return true;
}

// Postfix or prefix whose operators are all infix operators, so that its
// infix can be scanned again.
bool hasOnlyInfixOperators(const std::string& text) {
  for (char c : withoutBlanks(text)) {
    if (converter::isOperandChar(c) == 0 && converter::isInfixOperator(c) == 0) {
      return false;
    }
  }
  return true;
}

// Mode `there` on `from` must give `expected`, unless the text it builds on
// the way grows past 49 characters.
void checkReturnsTo(const std::string& expected, char there, const std::string& from) {
  Conversion turned = convert(there, from);
  if (!turned.ok && turned.text == "expression too long") {
    return;
  }
  FUZZ_CHECK(turned.ok);
  FUZZ_CHECK(turned.text == expected);
}

void checkRoundTrip(const std::string& line, const std::string& result) {
  if (result.empty() || (fuzzMode >= '3' && !hasOnlyInfixOperators(line))) {
    return;
  }
  switch (fuzzMode) {
    case '1':
    case '2': {
      // Infix to postfix (prefix), back to infix, and once more to postfix
      // (prefix) gives the same.
      if (!hasOnlySingleOperands(withoutBlanks(line))) {
        return;
      }
      Conversion infix = convert(fuzzMode == '2' ? '3' : '4', result);
      if (!infix.ok && infix.text == "expression too long") {
        return;
      }
      FUZZ_CHECK(infix.ok);
      checkReturnsTo(result, fuzzMode, infix.text);
      break;
    }
    case '3':
    case '4':
      // Fully bracketed infix converts back to the postfix (prefix) it came from.
      checkReturnsTo(withoutBlanks(line), fuzzMode == '3' ? '2' : '1', result);
      break;
    case '5':
      checkReturnsTo(withoutBlanks(line), '6', result);
      break;
    default:
      checkReturnsTo(withoutBlanks(line), '5', result);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > longestFuzzInput) {
    return -1;
  }
  std::string line(reinterpret_cast<const char*>(data), size);
  Conversion first = convert(fuzzMode, line);
  if (first.ok) {
    // The same line gives the same result: nothing of one run leaks into the next.
    Conversion again = convert(fuzzMode, line);
    FUZZ_CHECK(again.ok && again.text == first.text);
    // The text converted is the first line, up to a NUL if it holds one.
    std::string kept = line.substr(0, line.find('\n'));
    checkRoundTrip(kept.substr(0, kept.find('\0')), first.text);
  }
  return 0;
}
