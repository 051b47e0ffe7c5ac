#include "converter/infix_scan.h"

#include <cstdint>

#include "converter/converter_state.h"
#include "converter/watch.h"

namespace converter {
namespace {

struct ScanRules {
  char opening;
  char closing;
  int strict;  // 1: pop only a higher level; 0: pop equal levels too
  Phase phase;
};

constexpr ScanRules postfixRules{'(', ')', 0, Phase::scan};
constexpr ScanRules mirroredRules{')', '(', 1, Phase::mirroredScan};

// A scan under way. Its positions and the stack's top are kept here, in a
// local, while it runs, and go back into the state when it ends: every
// character stored into resultLine or the stack could otherwise alias them.
struct Scan {
  const char* read;
  char* write;
  char* writeEnd;  // resultLine's last byte, kept for the NUL
  char* entry;     // the operator stack
  std::int32_t top;
  int expectingOperand = 1;
  int sawSomething = 0;
  int openBrackets = 0;
};

// Writes `c` to the output; 0 when the output is full, which ends the scan.
int put(Scan& scan, char c) {
  if (scan.write == scan.writeEnd) {
    return 0;
  }
  *scan.write++ = c;
  return 1;
}

// Stacks `c`; a full stack refuses it, and says so.
void stack(Scan& scan, char c) {
  if (scan.top == bufferSize - 1) {
    state.operators.top = scan.top;
    pushOperator(c);
    return;
  }
  scan.entry[++scan.top] = c;
}

// Writes the stacked operators down to the first of a level below `level`
// or an opening bracket, which stays.
template <class W>
Error popFrom(Scan& scan, int level, W& watch) {
  for (; scan.top != -1 && precedenceOf(scan.entry[scan.top]) >= level; --scan.top) {
    if (put(scan, scan.entry[scan.top]) == 0) {
      return Error::expressionTooLong;
    }
    watch.popped(scan.entry[scan.top]);
  }
  return Error::none;
}

// Writes what the bracket held and drops the bracket that opened it.
template <class W>
Error popToOpening(Scan& scan, char opening, W& watch) {
  for (; scan.top != -1 && scan.entry[scan.top] != opening; --scan.top) {
    if (put(scan, scan.entry[scan.top]) == 0) {
      return Error::expressionTooLong;
    }
    watch.popped(scan.entry[scan.top]);
  }
  if (scan.top != -1) {
    --scan.top;
  }
  return Error::none;
}

// Takes the run of operand characters at the read position.
template <class W>
Error takeOperand(Scan& scan, W& watch) {
  if (scan.expectingOperand == 0) {
    return Error::missingOperator;
  }
  scan.expectingOperand = 0;
  scan.sawSomething = 1;
  do {
    if (put(scan, *scan.read) == 0) {
      return Error::expressionTooLong;
    }
    watch.scanned(scan.read, ScanAction::output, scan.entry, scan.top, scan.write);
    ++scan.read;
  } while (classOf(*scan.read) == CharClass::operand);
  return Error::none;
}

// The rule the next character, `c`, breaks where an operand is due or not:
// an opening bracket and an operand may come only where one is due, an
// operator and a closing bracket only where none is; a closing bracket
// needs an open one; any other character is refused.
Error ruleBroken(Scan& scan, char c, CharClass kind, const ScanRules& rules) {
  const int expecting = scan.expectingOperand;
  scan.sawSomething = 1;
  if (c == rules.opening) {
    ++scan.openBrackets;
    return expecting == 1 ? Error::none : Error::missingOperator;
  }
  if (c == rules.closing) {
    if (expecting == 1) {
      return Error::missingOperand;
    }
    return scan.openBrackets-- == 0 ? Error::unbalancedBrackets : Error::none;
  }
  if (kind == CharClass::infixOperator) {
    scan.expectingOperand = 1;
    return expecting == 1 ? Error::missingOperand : Error::none;
  }
  return Error::invalidCharacter;
}

// Takes the character at the read position, which is no operand, no blank
// and not the end: checks it, then stacks it or writes from the stack.
template <class W>
Error takeOther(Scan& scan, const ScanRules& rules, CharClass kind, W& watch) {
  const char c = *scan.read;
  Error error = ruleBroken(scan, c, kind, rules);
  if (error != Error::none) {
    return error;
  }
  ScanAction action = ScanAction::push;
  if (c == rules.closing) {
    error = popToOpening(scan, rules.opening, watch);
    action = ScanAction::closeBracket;
  } else if (c != rules.opening) {
    error = popFrom(scan, precedenceOf(c) + rules.strict, watch);
  }
  if (error == Error::none && action == ScanAction::push) {
    stack(scan, c);
  }
  watch.scanned(scan.read, action, scan.entry, scan.top, scan.write);
  ++scan.read;
  return error;
}

// What the check says once the text has ended, and the stack written out.
template <class W>
Error takeEnd(Scan& scan, W& watch) {
  if (scan.sawSomething == 1 && scan.expectingOperand == 1) {
    return Error::missingOperand;
  }
  if (scan.openBrackets != 0) {
    return Error::unbalancedBrackets;
  }
  Error error = popFrom(scan, 0, watch);
  watch.scanned(scan.read, ScanAction::end, scan.entry, scan.top, scan.write);
  return error;
}

template <class W>
Error scanInfix(const ScanRules& rules, W& watch) {
  Scan scan{state.scanPos, state.writePos, state.resultLine + longestText, state.operators.entry,
            state.operators.top};
  watch.begin(rules.phase, scan.read);
  Error error = Error::none;
  for (CharClass kind = classOf(*scan.read); error == Error::none; kind = classOf(*scan.read)) {
    if (kind == CharClass::operand) {
      error = takeOperand(scan, watch);
    } else if (kind == CharClass::blank) {
      watch.scanned(scan.read++, ScanAction::skip, scan.entry, scan.top, scan.write);
    } else if (kind != CharClass::end) {
      error = takeOther(scan, rules, kind, watch);
    } else {
      error = takeEnd(scan, watch);
      break;
    }
  }
  if (error != Error::none) {
    watch.failed(error, scan.read);
  }
  *scan.write = '\0';
  state.scanPos = const_cast<char*>(scan.read);
  state.writePos = scan.write;
  state.operators.top = scan.top;
  return error;
}

Error scanWith(const ScanRules& rules, Watch* watch) {
  if (watch == nullptr) {
    NoWatch none;
    return scanInfix(rules, none);
  }
  return scanInfix(rules, *watch);
}

}  // namespace

Error infixToPostfix(Watch* watch) {
  return scanWith(postfixRules, watch);
}

Error reversedInfixToPrefix(Watch* watch) {
  return scanWith(mirroredRules, watch);
}

}  // namespace converter
