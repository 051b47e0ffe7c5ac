#include "converter/flow.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "cli/command_line.h"
#include "console/clear.h"
#include "console/key.h"
#include "console/line_editor.h"
#include "converter/converter_state.h"
#include "converter/infix_scan.h"
#include "converter/rebuild.h"

namespace converter {
namespace {

constexpr char expressionPrompt[] = "\nEnter an expression: ";
constexpr char menu[] =
    "\nSpecify output expression type, \n1)Infix to Prefix \n2)Infix to Postfix "
    "\n3)Postfix to Infix \n4)Prefix to Infix \n5)Prefix to Postfix \n6)Postfix to Prefix";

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

// What a line read whole, of `length` bytes, is before any conversion: a
// NUL byte would end the text the scans see, so it must not pass unnoticed.
Error nulByteError(std::size_t length) {
  return std::memchr(state.inputLine, '\0', length) != nullptr ? Error::invalidCharacter
                                                               : Error::none;
}

Conversion infixToPrefixMode() {
  Error error = checkInfix(state.inputLine);
  if (error == Error::none) {
    reverseText(state.inputLine);
    error = reversedInfixToPrefix();
    reverseText(state.resultLine);
  }
  return {error, "\nThe Prefix expression is: ", state.resultLine};
}

Conversion infixToPostfixMode() {
  Error error = checkedInfixToPostfix();
  return {error, "\nThe Postfix expression is: ", state.resultLine};
}

Conversion postfixToInfixMode() {
  return {postfixToInfix(), "\nThe infix expression is :", state.fragmentLine};
}

Conversion prefixToInfixMode() {
  reverseText(state.inputLine);
  Error error = reversedPrefixToInfix();
  reverseText(state.fragmentLine);
  return {error, "\nThe infix expression is :", state.fragmentLine};
}

Conversion prefixToPostfixMode() {
  Conversion infix = prefixToInfixMode();
  Error error = infix.error != Error::none ? infix.error : checkInfix(state.fragmentLine);
  if (error == Error::none) {
    placeIntermediate();
    error = infixToPostfix();
  }
  return {error, "\nThe Postfix expression is :", state.resultLine};
}

Conversion postfixToPrefixMode() {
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
  return nulByteError(static_cast<std::size_t>(length));
}

int readScriptLine(console::InputStream& in, Error& error, std::size_t& length) {
  std::size_t whole = 0;  // the length of the whole line, of which 49 bytes are kept
  unsigned char last = '\0';
  int found = 0;
  int ended = 0;  // 1 when a line feed ended the line, not the end of input
  for (std::span<const unsigned char> bytes = console::bufferedInput(in); !bytes.empty();
       bytes = console::bufferedInput(in)) {
    found = 1;
    const void* lineEnd = std::memchr(bytes.data(), '\n', bytes.size());
    std::size_t taken =
        lineEnd == nullptr
            ? bytes.size()
            : static_cast<std::size_t>(static_cast<const unsigned char*>(lineEnd) - bytes.data());
    if (whole < static_cast<std::size_t>(longestText)) {
      std::size_t kept = std::min(taken, static_cast<std::size_t>(longestText) - whole);
      std::memcpy(state.inputLine + whole, bytes.data(), kept);
    }
    if (taken > 0) {
      last = bytes[taken - 1];
    }
    whole += taken;
    if (lineEnd != nullptr) {
      console::consumeInput(in, taken + 1);
      ended = 1;
      break;
    }
    console::consumeInput(in, taken);
  }
  if (found == 0) {
    return 0;
  }
  if (ended == 1 && last == '\r' && whole > 0) {
    --whole;  // a "\r\n" line end
  }
  if (whole > static_cast<std::size_t>(longestText)) {
    state.inputLine[longestText] = '\0';
    length = std::strlen(state.inputLine);
    error = Error::expressionTooLong;
    return 1;
  }
  state.inputLine[whole] = '\0';
  // One measuring for both: a NUL byte makes the text shorter than the line.
  length = std::strlen(state.inputLine);
  error = length != whole ? Error::invalidCharacter : Error::none;
  return 1;
}

void reverseText(char* text) {
  std::size_t length = std::strlen(text);
  for (std::size_t i = 0; i + 1 < length - i; ++i) {
    char kept = text[i];
    text[i] = text[length - 1 - i];
    text[length - 1 - i] = kept;
  }
}

Conversion convertLine(char key, Error lineError, std::FILE* out) {
  return convertMeasuredLine(key, lineError, std::strlen(state.inputLine), out);
}

Conversion convertMeasuredLine(char key, Error lineError, std::size_t length, std::FILE* out) {
  if (key < '1' || key > '6') {
    return {Error::none, nullptr, ""};
  }
  resetConverter();
  state.messages = out;
  bindMeasuredInput(state.inputLine, length);
  if (lineError != Error::none) {
    return {lineError, "", ""};
  }
  // Called by name, not through a table, so that each chain can be built
  // into this one call.
  switch (key) {
    case '1':
      return infixToPrefixMode();
    case '2':
      return infixToPostfixMode();
    case '3':
      return postfixToInfixMode();
    case '4':
      return prefixToInfixMode();
    case '5':
      return prefixToPostfixMode();
    default:
      return postfixToPrefixMode();
  }
}

int runMode(char key, Error lineError, std::FILE* out) {
  Conversion conversion = convertLine(key, lineError, out);
  if (conversion.label == nullptr) {
    return 0;
  }
  if (conversion.error != Error::none) {
    std::fputs("\nError: ", out);
    std::fputs(errorText(conversion.error), out);
  } else {
    std::fputs(conversion.label, out);
    std::fputs(conversion.result, out);
  }
  std::fputc('\n', out);
  return 1;
}

int runConverter(console::InputStream& in, std::FILE* out) {
  console::clearConsole(out);
  resetConverter();
  // The prompt's own line starts after its line break, where the editor
  // starts the line it reads.
  std::fputc(expressionPrompt[0], out);
  console::showPrompt(in, out, {}, expressionPrompt + 1, 1);
  Error lineError = readExpressionLine(in);
  if (in.readError != 0) {
    std::fputc('\n', out);  // the prompt's line ends before the message
    return cli::statusTrouble;
  }
  std::fputs(menu, out);
  // Shown again after a stop, on the line the shell leaves.
  int key = console::readKey(out, menu + 1);
  if (cli::outputFailed(out) == 1) {
    return cli::statusTrouble;
  }
  if (console::isInterruptKey(key) == 1) {
    std::fputc('\n', out);
    return cli::outputFailed(out) == 1 ? cli::statusTrouble : cli::statusAnswered;
  }
  state.modeKey = key == console::noKey ? '\0' : static_cast<char>(key);
  int lineEnded = runMode(state.modeKey, lineError, out);
  console::readKey(out, {});
  // The output's last line ends, so that the shell's prompt starts on its
  // own: after the menu, when no result line follows it.
  if (lineEnded != 1) {
    std::fputc('\n', out);
  }
  return cli::outputFailed(out) == 1 ? cli::statusTrouble : cli::statusAnswered;
}

}  // namespace converter
