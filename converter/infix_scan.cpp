#include "converter/infix_scan.h"

#include <cstdint>
#include <string_view>

#include "converter/converter_state.h"
#include "converter/watch.h"

namespace converter {
namespace {

struct ScanRules {
  char opening;
  char closing;
  int strict;  // 1: pop only a higher level; 0: pop equal levels too
  trace::Phase phase;
};

constexpr ScanRules postfixRules{'(', ')', 0, trace::Phase::scan};
constexpr ScanRules mirroredRules{')', '(', 1, trace::Phase::mirroredScan};

// A scan under way. Its positions and the stack are kept here, in a local,
// while it runs, and go back into the state when it ends: every character
// stored into resultLine or the stack could otherwise alias them.
struct Scan {
  const char* read;
  char* write;
  char* writeEnd;    // resultLine's last byte, kept for the NUL
  char* bottom;      // the operator stack's first entry
  char* stacked;     // past its top entry
  const char* text;  // where the text starts
  // Beside the text when traced, where each character came from; nullptr
  // when not.
  const Column* columns;
  int openBrackets = 0;
  int ended = 0;  // 1 once the end is taken
};

// The stack's top as the state keeps it: -1 when empty.
std::int32_t topOf(const Scan& scan) {
  return static_cast<std::int32_t>(scan.stacked - scan.bottom) - 1;
}

// Writes `c` to the output; 0 when the output is full, which ends the scan.
[[gnu::always_inline]] inline int put(Scan& scan, char c) {
  if (scan.write == scan.writeEnd) {
    return 0;
  }
  *scan.write++ = c;
  return 1;
}

// Stacks `c`; a full stack refuses it, and says so.
// Part of every scan's way for each character, watched or not.
[[gnu::always_inline]] inline void stack(Scan& scan, char c) {
  if (scan.stacked == scan.bottom + bufferSize) {
    state.operators.top = topOf(scan);
    pushOperator(c);
    return;
  }
  *scan.stacked++ = c;
}

// Where the character at `read` stands.
inline StepPlace placeOf(const Scan& scan) {
  auto offset = scan.read - scan.text;
  return {*scan.read, scan.columns[offset], static_cast<std::int32_t>(offset + 1)};
}

// The operator stack, bottom first, and the output so far.
inline std::string_view stackOf(const Scan& scan) {
  return {scan.bottom, static_cast<std::size_t>(scan.stacked - scan.bottom)};
}

inline std::string_view outputOf(const Scan& scan) {
  return {state.resultLine, static_cast<std::size_t>(scan.write - state.resultLine)};
}

// Tells the watch of the step just taken, which wrote from `poppedFrom` on
// what it popped.
template <class W>
void report(const Scan& scan, ScanAction action, const char* poppedFrom, W& watch) {
  if constexpr (W::traced == 1) {
    watch.scanned(placeOf(scan), action,
                  {poppedFrom, static_cast<std::size_t>(scan.write - poppedFrom)}, stackOf(scan),
                  outputOf(scan));
  }
}

// The same for a step that popped nothing.
template <class W>
void report(const Scan& scan, ScanAction action, W& watch) {
  report(scan, action, scan.write, watch);
}

// Writes the stacked operators down to the first of a level below `level`,
// which is above 0: an opening bracket, of level 0, stays.
Error popFrom(Scan& scan, int level) {
  for (; scan.stacked != scan.bottom && precedenceOf(scan.stacked[-1]) >= level; --scan.stacked) {
    if (put(scan, scan.stacked[-1]) == 0) {
      return Error::expressionTooLong;
    }
  }
  return Error::none;
}

// Writes all that is stacked, at the end.
Error popAll(Scan& scan) {
  for (; scan.stacked != scan.bottom; --scan.stacked) {
    if (put(scan, scan.stacked[-1]) == 0) {
      return Error::expressionTooLong;
    }
  }
  return Error::none;
}

// Writes what the bracket held and drops the bracket that opened it.
Error popToOpening(Scan& scan, char opening) {
  for (; scan.stacked != scan.bottom && scan.stacked[-1] != opening; --scan.stacked) {
    if (put(scan, scan.stacked[-1]) == 0) {
      return Error::expressionTooLong;
    }
  }
  if (scan.stacked != scan.bottom) {
    --scan.stacked;
  }
  return Error::none;
}

// Where an operand is due: takes blanks and opening brackets up to the
// operand. The end, an operator or a closing bracket there lacks an
// operand; any other character is refused.
template <const ScanRules& rules, class W>
Error takeBeforeOperand(Scan& scan, W& watch) {
  for (CharClass kind = classOf(*scan.read); kind != CharClass::operand;
       kind = classOf(*++scan.read)) {
    if (*scan.read == rules.opening) {
      stack(scan, rules.opening);
      ++scan.openBrackets;
      report(scan, ScanAction::push, watch);
    } else if (kind == CharClass::blank) {
      report(scan, ScanAction::skip, watch);
    } else {
      return kind == CharClass::other ? Error::invalidCharacter : Error::missingOperand;
    }
  }
  return Error::none;
}

// The end, where an operator is due: every bracket must be closed; the
// stack is written out.
template <class W>
Error takeEnd(Scan& scan, W& watch) {
  if (scan.openBrackets != 0) {
    return Error::unbalancedBrackets;
  }
  const char* poppedFrom = scan.write;
  Error error = popAll(scan);
  report(scan, ScanAction::end, poppedFrom, watch);
  scan.ended = 1;
  return error;
}

// Where an operator is due: takes blanks and closing brackets up to the
// operator or the end. A closing bracket needs an open one; an operand or
// an opening bracket there lacks an operator; any other character is
// refused.
template <const ScanRules& rules, class W>
Error takeBeforeOperator(Scan& scan, W& watch) {
  for (CharClass kind = classOf(*scan.read); kind != CharClass::infixOperator;
       kind = classOf(*++scan.read)) {
    if (kind == CharClass::end) {
      return takeEnd(scan, watch);
    }
    if (*scan.read == rules.closing) {
      if (scan.openBrackets-- == 0) {
        return Error::unbalancedBrackets;
      }
      const char* poppedFrom = scan.write;
      Error error = popToOpening(scan, rules.opening);
      report(scan, ScanAction::closeBracket, poppedFrom, watch);
      if (error != Error::none) {
        return error;
      }
    } else if (kind == CharClass::blank) {
      report(scan, ScanAction::skip, watch);
    } else {
      return kind == CharClass::other ? Error::invalidCharacter : Error::missingOperator;
    }
  }
  return Error::none;
}

// Takes a run of operand characters, then what follows it up to an
// operator, which it stacks after writing what that operator does not
// outrank; or up to the end.
template <const ScanRules& rules, class W>
Error takeOperandAndOperator(Scan& scan, W& watch) {
  char c = *scan.read;
  do {
    if (put(scan, c) == 0) {
      return Error::expressionTooLong;
    }
    report(scan, ScanAction::output, watch);
    c = *++scan.read;
  } while (classOf(c) == CharClass::operand);
  if (classOf(c) != CharClass::infixOperator) {
    Error error = takeBeforeOperator<rules>(scan, watch);
    if (error != Error::none || scan.ended == 1) {
      return error;
    }
    c = *scan.read;
  }
  const char* poppedFrom = scan.write;
  Error error = popFrom(scan, precedenceOf(c) + rules.strict);
  if (error == Error::none) {
    stack(scan, c);
  }
  report(scan, ScanAction::push, poppedFrom, watch);
  ++scan.read;
  return error;
}

template <const ScanRules& rules, class W>
Error scanInfix(W& watch) {
  Scan scan{state.scanPos,
            state.writePos,
            state.resultLine + longestText,
            state.operators.entry,
            state.operators.entry + (state.operators.top + 1),
            state.scanPos,
            nullptr};
  if constexpr (W::traced == 1) {
    scan.columns = columnsBeside(scan.text);
    watch.begin(rules.phase, scan.text, isOwnText(scan.text));
  }
  Error error = Error::none;
  while (classOf(*scan.read) == CharClass::blank) {
    report(scan, ScanAction::skip, watch);
    ++scan.read;
  }
  if (classOf(*scan.read) == CharClass::end) {
    report(scan, ScanAction::end, watch);  // nothing but blanks: nothing to write
    scan.ended = 1;
  }
  while (scan.ended == 0) {
    if (classOf(*scan.read) != CharClass::operand) {
      error = takeBeforeOperand<rules>(scan, watch);
    }
    if (error == Error::none) {
      error = takeOperandAndOperator<rules>(scan, watch);
    }
    if (error != Error::none) {
      if constexpr (W::traced == 1) {
        watch.failed(error, placeOf(scan), stackOf(scan), outputOf(scan));
      }
      break;
    }
  }
  *scan.write = '\0';
  state.scanPos = const_cast<char*>(scan.read);
  state.writePos = scan.write;
  state.operators.top = topOf(scan);
  return error;
}

template <const ScanRules& rules>
Error scanWith(Watch* watch) {
  if (watch == nullptr) {
    NoWatch none;
    return scanInfix<rules>(none);
  }
  return scanInfix<rules>(*watch);
}

}  // namespace

Error infixToPostfix(Watch* watch) {
  return scanWith<postfixRules>(watch);
}

Error reversedInfixToPrefix(Watch* watch) {
  return scanWith<mirroredRules>(watch);
}

}  // namespace converter
