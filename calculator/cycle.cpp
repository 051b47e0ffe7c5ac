#include "calculator/cycle.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "calculator/edition.h"
#include "calculator/evaluate.h"
#include "calculator/postfix.h"
#include "calculator/tokenizer.h"
#include "calculator/working_stack.h"

namespace calculator {

CycleState cycle;

namespace {

constexpr char postfixLabel[] = "\nPostfix Form ......... : ";
constexpr char valueLabel[] = "\nNatije .......................... : ";
// Its colon lines up with the value label's.
constexpr char errorLabel[] = "\nError ........................... : ";
constexpr char continuePrompt[] = "\n continue(y/n):";

int isWhiteSpace(int byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r') ? 1 : 0;
}

void writeError(Error error, std::FILE* out) {
  std::fputs(errorLabel, out);
  std::fputs(errorText(error), out);
}

void writeValue(std::int32_t value, std::FILE* out) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::fputs(valueLabel, out);
  std::fwrite(digits, 1, static_cast<std::size_t>(end - digits), out);
}

// Tokenizes and checks the word read; Error::none when it can be evaluated.
Error prepareTokens() {
  if (cycle.expressionOverlong == 1) {
    return Error::expressionTooLong;
  }
  std::string_view word(cycle.expression, static_cast<std::size_t>(cycle.expressionLength));
  Error error = tokenize(cycle.tokenTable, word);
  return error != Error::none ? error : checkTokens(cycle.tokenTable);
}

}  // namespace

void resetCycle() {
  clearStack();
  std::memset(&cycle, 0, sizeof cycle);
}

const char* expressionPrompt() {
  if constexpr (basicEdition) {
    return "Ebarat riazi ra vared konid ...................... : ";
  } else {
    return "Ebarat riazi ra vared konid ( * / % + - ^) ...................... : ";
  }
}

void readExpression(console::InputStream& in) {
  int byte = console::readInputByte(in);
  while (byte != console::endOfInput && isWhiteSpace(byte) == 1) {
    byte = console::readInputByte(in);
  }
  while (byte != console::endOfInput && isWhiteSpace(byte) != 1) {
    if (cycle.expressionLength < longestExpression) {
      cycle.expression[cycle.expressionLength] = static_cast<char>(byte);
      ++cycle.expressionLength;
    } else {
      cycle.expressionOverlong = 1;
    }
    byte = console::readInputByte(in);
  }
}

void runCycle(console::InputStream& in, std::FILE* out) {
  resetCycle();
  std::fputs(expressionPrompt(), out);
  readExpression(in);

  Error error = prepareTokens();
  if (error == Error::none) {
    toPostfix(cycle.tokenTable, cycle.postfixTable);
    std::fputs(postfixLabel, out);
    printPostfix(cycle.postfixTable, out);
    Evaluation result = evaluatePostfix(cycle.postfixTable);
    error = result.error;
    if (error == Error::none) {
      writeValue(result.value, out);
    }
  }
  if (error != Error::none) {
    writeError(error, out);
  }
  std::fputs(continuePrompt, out);
}

}  // namespace calculator
