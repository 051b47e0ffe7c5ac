#include "converter/flow.h"

#include <cstring>

#include "console/clear.h"
#include "console/key.h"
#include "converter/converter_state.h"
#include "converter/infix_scan.h"
#include "converter/rebuild.h"

namespace converter {
namespace {

constexpr char expressionPrompt[] = "\nEnter an expression: ";
constexpr char menu[] =
    "\nSpecify output expression type, \n1)Infix to Prefix \n2)Infix to Postfix "
    "\n3)Postfix to Infix \n4)Prefix to Infix \n5)Prefix to Postfix \n6)Postfix to Prefix";

struct Outcome {
  Error error;
  const char* label;
  const char* result;
};

// Puts the intermediate infix of modes 5 and 6 where the second scan reads
// it: behind the input, where scanPos stands, when it fits there, and in a
// buffer of its own when it does not.
void placeIntermediate() {
  std::size_t length = std::strlen(state.fragmentLine);
  std::size_t used = static_cast<std::size_t>(state.scanPos - state.inputLine);
  if (used + length + 1 > sizeof state.inputLine) {
    state.scanPos = state.spareLine;
  }
  std::memcpy(state.scanPos, state.fragmentLine, length + 1);
}

Outcome infixToPrefixMode() {
  Error error = checkInfix(state.inputLine);
  if (error == Error::none) {
    reverseText(state.inputLine);
    error = reversedInfixToPrefix();
    reverseText(state.resultLine);
  }
  return {error, "\nThe Prefix expression is: ", state.resultLine};
}

Outcome infixToPostfixMode() {
  Error error = checkInfix(state.inputLine);
  if (error == Error::none) {
    error = infixToPostfix();
  }
  return {error, "\nThe Postfix expression is: ", state.resultLine};
}

Outcome postfixToInfixMode() {
  return {postfixToInfix(), "\nThe infix expression is :", state.fragmentLine};
}

Outcome prefixToInfixMode() {
  reverseText(state.inputLine);
  Error error = reversedPrefixToInfix();
  reverseText(state.fragmentLine);
  return {error, "\nThe infix expression is :", state.fragmentLine};
}

Outcome prefixToPostfixMode() {
  Outcome infix = prefixToInfixMode();
  Error error = infix.error != Error::none ? infix.error : checkInfix(state.fragmentLine);
  if (error == Error::none) {
    placeIntermediate();
    error = infixToPostfix();
  }
  return {error, "\nThe Postfix expression is :", state.resultLine};
}

Outcome postfixToPrefixMode() {
  Error error = postfixToInfix();
  if (error == Error::none) {
    error = checkInfix(state.fragmentLine);
  }
  if (error == Error::none) {
    placeIntermediate();
    reverseText(state.scanPos);
    error = reversedInfixToPrefix();
    reverseText(state.resultLine);
  }
  return {error, "\nThe Prefix expression is :", state.resultLine};
}

}  // namespace

Error readExpressionLine(console::InputStream& in) {
  int length = 0;
  for (int byte = console::readInputByte(in); byte != console::endOfInput && byte != '\n';
       byte = console::readInputByte(in)) {
    if (length == longestText) {
      state.inputLine[length] = '\0';
      return Error::expressionTooLong;
    }
    state.inputLine[length] = static_cast<char>(byte);
    ++length;
  }
  state.inputLine[length] = '\0';
  return Error::none;
}

void reverseText(char* text) {
  std::size_t length = std::strlen(text);
  for (std::size_t i = 0; i + 1 < length - i; ++i) {
    char kept = text[i];
    text[i] = text[length - 1 - i];
    text[length - 1 - i] = kept;
  }
}

void runMode(char key, Error lineError, std::FILE* out) {
  Outcome (*chain)() = nullptr;
  switch (key) {
    case '1':
      chain = infixToPrefixMode;
      break;
    case '2':
      chain = infixToPostfixMode;
      break;
    case '3':
      chain = postfixToInfixMode;
      break;
    case '4':
      chain = prefixToInfixMode;
      break;
    case '5':
      chain = prefixToPostfixMode;
      break;
    case '6':
      chain = postfixToPrefixMode;
      break;
    default:
      return;
  }
  Outcome outcome = lineError != Error::none ? Outcome{lineError, "", ""} : chain();
  if (outcome.error != Error::none) {
    std::fputs("\nError: ", out);
    std::fputs(errorText(outcome.error), out);
  } else {
    std::fputs(outcome.label, out);
    std::fputs(outcome.result, out);
  }
  std::fputc('\n', out);
}

void runConverter(console::InputStream& in, std::FILE* out) {
  console::clearConsole(out);
  resetConverter();
  std::fputs(expressionPrompt, out);
  Error lineError = readExpressionLine(in);
  std::fputs(menu, out);
  int key = console::readKey(out);
  if (console::isInterruptKey(key) == 1) {
    return;
  }
  state.modeKey = key == console::noKey ? '\0' : static_cast<char>(key);
  bindInput(state.inputLine);
  runMode(state.modeKey, lineError, out);
  console::readKey(out);
}

}  // namespace converter
