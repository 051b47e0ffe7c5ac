#include "converter/flow.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

#include "cli/command_line.h"
#include "console/clear.h"
#include "console/key.h"
#include "console/line_editor.h"
#include "converter/converter_state.h"
#include "converter/infix_scan.h"
#include "converter/rebuild.h"
#include "converter/watch.h"

namespace converter {
namespace {

constexpr char expressionPrompt[] = "\nEnter an expression: ";

// Puts the intermediate infix of modes 5 and 6 where the second scan reads
// it: behind the input, where scanPos stands, when it fits there, and in a
// buffer of its own when it does not. Its columns go with it when traced.
void placeIntermediate(const Watch* watch) {
  std::size_t length = std::strlen(state.fragmentLine);
  std::size_t used = static_cast<std::size_t>(state.scanPos - state.inputLine);
  if (used + length + 1 > sizeof state.inputLine) {
    state.scanPos = state.spareLine;
  }
  std::memcpy(state.scanPos, state.fragmentLine, length + 1);
  if (watch != nullptr) {
    std::memcpy(columnsBeside(state.scanPos), columnTables.fragmentLine, length + 1);
  }
}

// Reverses the columns beside `text`, as the text has been. Kept out of
// line: the untraced conversions that pass by it pay nothing for its code.
[[gnu::noinline]] void reverseColumns(const char* text) {
  Column* columns = columnsBeside(text);
  std::reverse(columns, columns + std::strlen(text));
}

// Reverses `text` and, when traced, the columns beside it.
void reverseWatched(char* text, const Watch* watch) {
  reverseText(text);
  if (watch != nullptr) {
    reverseColumns(text);
  }
}

// What a line read whole, of `length` bytes, is before any conversion: a
// NUL byte would end the text the scans see, so it must not pass unnoticed.
Error nulByteError(std::size_t length) {
  return std::memchr(state.inputLine, '\0', length) != nullptr ? Error::invalidCharacter
                                                               : Error::none;
}

// The prefix form of the infix `text`, into resultLine: the mirrored scan
// of the text reversed, its output reversed. Where it finds a fault, the
// text is scanned again the right way round, for the first fault reading
// left to right. Built into each mode that uses it: a call of its own
// would cost mode 1 more than its watching does.
[[gnu::always_inline]] inline Error infixToPrefix(char* text, Watch* watch) {
  reverseWatched(text, watch);
  state.scanPos = text;
  Error error = reversedInfixToPrefix(watch);
  if (error == Error::none) {
    reverseText(state.resultLine);
    return error;
  }
  reverseWatched(text, watch);
  state.scanPos = text;
  state.writePos = state.resultLine;
  state.operators.top = -1;
  return infixToPostfix(watch);
}

Error infixToPrefixMode(Watch* watch) {
  return infixToPrefix(state.inputLine, watch);
}

Error prefixToInfixMode(Watch* watch) {
  reverseWatched(state.inputLine, watch);
  Error error = reversedPrefixToInfix(watch);
  reverseWatched(state.fragmentLine, watch);
  return error;
}

Error prefixToPostfixMode(Watch* watch) {
  Error error = prefixToInfixMode(watch);
  if (error == Error::none) {
    placeIntermediate(watch);
    error = infixToPostfix(watch);
  }
  return error;
}

Error postfixToPrefixMode(Watch* watch) {
  Error error = postfixToInfix(watch);
  if (error == Error::none) {
    placeIntermediate(watch);
    error = infixToPrefix(state.scanPos, watch);
  }
  return error;
}

// Every mode, once, in the order of the menu.
constexpr Mode modeTable[] = {
    {'1', "infix-to-prefix", "Infix to Prefix ",
     "\nThe Prefix expression is: ", ResultIn::resultLine, infixToPrefixMode},
    {'2', "infix-to-postfix", "Infix to Postfix ",
     "\nThe Postfix expression is: ", ResultIn::resultLine, infixToPostfix},
    {'3', "postfix-to-infix", "Postfix to Infix ",
     "\nThe infix expression is :", ResultIn::fragmentLine, postfixToInfix},
    {'4', "prefix-to-infix", "Prefix to Infix ",
     "\nThe infix expression is :", ResultIn::fragmentLine, prefixToInfixMode},
    {'5', "prefix-to-postfix", "Prefix to Postfix ",
     "\nThe Postfix expression is :", ResultIn::resultLine, prefixToPostfixMode},
    {'6', "postfix-to-prefix", "Postfix to Prefix",
     "\nThe Prefix expression is :", ResultIn::resultLine, postfixToPrefixMode},
};

constexpr char menuHead[] = "\nSpecify output expression type, ";

// The menu: its head, then "\nN)" and the text of every mode.
constexpr std::size_t menuLength = [] {
  std::size_t length = std::char_traits<char>::length(menuHead);
  for (const Mode& mode : modeTable) {
    length += 3 + std::char_traits<char>::length(mode.menuText);
  }
  return length;
}();

constexpr std::array<char, menuLength + 1> menu = [] {
  std::array<char, menuLength + 1> text{};
  std::size_t at = 0;
  auto append = [&](const char* piece) {
    for (; *piece != '\0'; ++piece) {
      text[at++] = *piece;
    }
  };
  append(menuHead);
  for (const Mode& mode : modeTable) {
    const char item[] = {'\n', mode.digit, ')', '\0'};
    append(item);
    append(mode.menuText);
  }
  return text;
}();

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

namespace {

// Adds to `kept` what it has room for of `bytes`, which follow the first
// `before` bytes of the line.
void keepLineBytes(KeptLine* kept, std::size_t before, std::span<const unsigned char> bytes) {
  if (kept != nullptr && before == 0) {
    kept->text.clear();
  }
  if (kept != nullptr && kept->text.size() < kept->room) {
    std::size_t taken = std::min(bytes.size(), kept->room - kept->text.size());
    kept->text.append(reinterpret_cast<const char*>(bytes.data()), taken);
  }
}

// Ends `kept` on the line's whole length, `whole`.
void endKeptLine(KeptLine* kept, std::size_t whole) {
  if (kept != nullptr) {
    kept->text.resize(std::min(kept->text.size(), whole));  // without a "\r" dropped
    kept->length = whole;
  }
}

}  // namespace

int readScriptLine(console::InputStream& in, Error& error, std::size_t& length, KeptLine* kept) {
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
      std::size_t fits = std::min(taken, static_cast<std::size_t>(longestText) - whole);
      std::memcpy(state.inputLine + whole, bytes.data(), fits);
    }
    keepLineBytes(kept, whole, bytes.first(taken));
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
  endKeptLine(kept, whole);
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

Conversion convertLine(char key, Error lineError, std::FILE* out, Watch* watch) {
  return convertMeasuredLine(key, lineError, std::strlen(state.inputLine), out, watch);
}

std::span<const Mode> modes() {
  return modeTable;
}

// The digits run from the first mode's on, one a mode, so that a digit
// finds its mode by its place.
static_assert(
    [] {
      for (std::size_t k = 0; k < std::size(modeTable); ++k) {
        if (modeTable[k].digit != static_cast<char>(modeTable[0].digit + k)) {
          return false;
        }
      }
      return true;
    }(),
    "the modes' digits follow each other in the table's order");

const Mode* findMode(char digit) {
  auto place = static_cast<unsigned char>(digit - modeTable[0].digit);
  return place < std::size(modeTable) ? &modeTable[place] : nullptr;
}

Conversion convertMeasuredLine(char key, Error lineError, std::size_t length, std::FILE* out,
                               Watch* watch) {
  const Mode* mode = findMode(key);
  if (mode == nullptr) {
    return {Error::none, nullptr, ""};
  }
  resetConverter();
  state.messages = out;
  bindMeasuredInput(state.inputLine, length);
  if (lineError != Error::none) {
    if (watch != nullptr) {
      watch->refuse(lineError, length);
    }
    return {lineError, "", ""};
  }
  const char* result =
      mode->resultIn == ResultIn::resultLine ? state.resultLine : state.fragmentLine;
  if (watch != nullptr) {
    numberLineColumns(length);
  }
  return {mode->chain(watch), mode->label, result};
}

int runMode(char key, Error lineError, std::FILE* out) {
  Conversion conversion = convertLine(key, lineError, out);
  if (conversion.label == nullptr) {
    return 0;
  }
  if (conversion.error != Error::none) {
    cli::writeText(out, "\nError: ");
    cli::writeText(out, errorText(conversion.error));
  } else {
    cli::writeText(out, conversion.label);
    cli::writeText(out, conversion.result);
  }
  cli::writeText(out, "\n");
  return 1;
}

int runConverter(console::InputStream& in, std::FILE* out) {
  resetConverter();
  // The prompt's own line starts after its line break, where the editor
  // starts the line it reads.
  cli::writeText(out, std::string_view(expressionPrompt, 1));
  console::showPrompt(in, out, {}, expressionPrompt + 1, 1);
  Error lineError = readExpressionLine(in);
  if (in.readError != 0) {
    cli::writeText(out, "\n");  // the prompt's line ends before the message
    return cli::statusTrouble;
  }
  std::fwrite(menu.data(), 1, menuLength, out);
  // Shown again after a stop, on the line the shell leaves.
  int key = console::readKey(out, std::string_view(menu.data() + 1, menuLength - 1));
  if (cli::outputFailed(out) == 1) {
    return cli::statusTrouble;
  }
  if (console::isInterruptKey(key) == 1) {
    cli::writeText(out, "\n");
    return cli::outputFailed(out) == 1 ? cli::statusTrouble : cli::statusAnswered;
  }
  state.modeKey = key == console::noKey ? '\0' : static_cast<char>(key);
  int lineEnded = runMode(state.modeKey, lineError, out);
  console::readKey(out, {});
  // The output's last line ends, so that the shell's prompt starts on its
  // own: after the menu, when no result line follows it.
  if (lineEnded != 1) {
    cli::writeText(out, "\n");
  }
  return cli::outputFailed(out) == 1 ? cli::statusTrouble : cli::statusAnswered;
}

}  // namespace converter
