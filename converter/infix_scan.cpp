#include "converter/infix_scan.h"

#include <cstdint>

#include "converter/converter_state.h"

namespace converter {
namespace {

struct ScanRules {
  char opening;
  char closing;
  int strict;  // 1: pop only a higher level; 0: pop equal levels too
};

// How far a check of infix text has come, left to right.
struct InfixCheck {
  int expectingOperand = 1;
  int sawSomething = 0;
  int openBrackets = 0;
};

// Takes the next step of the text into the check: a run of operand
// characters, an operator, a bracket or a character of no use (blanks take
// no step). Returns the rule that step breaks, or Error::none.
inline Error checkStep(InfixCheck& check, CharClass kind) {
  int expecting = check.expectingOperand;
  check.sawSomething = 1;
  switch (kind) {
    case CharClass::operand:
      check.expectingOperand = 0;
      return expecting == 1 ? Error::none : Error::missingOperator;
    case CharClass::infixOperator:
      check.expectingOperand = 1;
      return expecting == 1 ? Error::missingOperand : Error::none;
    case CharClass::openBracket:
      ++check.openBrackets;
      return expecting == 1 ? Error::none : Error::missingOperator;
    case CharClass::closeBracket:
      if (expecting == 1) {
        return Error::missingOperand;
      }
      if (check.openBrackets == 0) {
        return Error::unbalancedBrackets;
      }
      --check.openBrackets;
      return Error::none;
    default:
      return Error::invalidCharacter;
  }
}

// What the check says once the text has ended.
inline Error checkEnd(const InfixCheck& check) {
  if (check.sawSomething == 0) {
    return Error::none;
  }
  if (check.expectingOperand == 1) {
    return Error::missingOperand;
  }
  return check.openBrackets == 0 ? Error::none : Error::unbalancedBrackets;
}

// One scan, a character at a time; a run of operand characters is one
// step. This takes the same steps, in the same order, as passes that each
// try an operand, an opening bracket, an operator and a closing bracket in
// turn, since each of those steps takes exactly the characters it looks at.
// The positions and the stack's top live in locals while it runs: every
// character stored into resultLine or the stack could otherwise alias them
// and force a reload. They go back into the state when the scan ends.
// When `checking`, the text is checked in the same reading, as checkInfix
// would check it, and the first rule broken ends the scan.
template <bool checking>
Error scanInfix(const ScanRules& rules) {
  const char* read = state.scanPos;
  char* write = state.writePos;
  char* const writeEnd = state.resultLine + longestText;
  char* const entry = state.operators.entry;
  std::int32_t top = state.operators.top;
  InfixCheck check;

  // Puts the positions back and ends the scan with `error`.
  auto finish = [&](Error error) {
    *write = '\0';
    state.scanPos = const_cast<char*>(read);
    state.writePos = write;
    state.operators.top = top;
    return error;
  };
  auto push = [&](char c) {
    if (top == bufferSize - 1) {
      state.operators.top = top;
      pushOperator(c);  // refuses it, and says so
      return;
    }
    entry[++top] = c;
  };

  for (;;) {
    char c = *read;
    CharClass kind = classOf(c);
    if (kind == CharClass::operand) {
      if constexpr (checking) {
        // checkStep for an operand, written out: the compiler does not fold
        // the call, and this is the commonest step.
        if (check.expectingOperand == 0) {
          return finish(Error::missingOperator);
        }
        check.expectingOperand = 0;
        check.sawSomething = 1;
      }
      do {
        if (write == writeEnd) {
          return finish(Error::expressionTooLong);
        }
        *write++ = *read++;
      } while (classOf(*read) == CharClass::operand);
      continue;
    }
    if (kind == CharClass::end) {
      break;
    }
    ++read;
    if (kind == CharClass::blank) {
      continue;
    }
    if constexpr (checking) {
      Error broken = checkStep(check, kind);
      if (broken != Error::none) {
        return finish(broken);
      }
    }
    if (kind == CharClass::infixOperator) {
      // Writes the stacked operators that `c` outranks no more, then stacks
      // it on what is left. Looking at the top before taking it leaves the
      // stack as taking it and putting it back would.
      int level = precedenceOf(c) + rules.strict;
      for (; top != -1 && precedenceOf(entry[top]) >= level; --top) {
        if (write == writeEnd) {
          return finish(Error::expressionTooLong);
        }
        *write++ = entry[top];
      }
      push(c);
    } else if (c == rules.opening) {
      push(c);
    } else if (c == rules.closing) {
      // Writes what the bracket held and drops the bracket that opened it.
      for (; top != -1 && entry[top] != rules.opening; --top) {
        if (write == writeEnd) {
          return finish(Error::expressionTooLong);
        }
        *write++ = entry[top];
      }
      if (top != -1) {
        --top;
      }
    }
    // A character no step takes is skipped: checkInfix reports it beforehand.
  }
  if constexpr (checking) {
    if (checkEnd(check) != Error::none) {
      return finish(checkEnd(check));
    }
  }
  for (; top != -1; --top) {
    if (write == writeEnd) {
      return finish(Error::expressionTooLong);
    }
    *write++ = entry[top];
  }
  return finish(Error::none);
}

// 1 when the checked scan can go without asking for room at every
// character: its text lies in inputLine, whose last byte is a NUL, so the
// text holds at most 49 characters; and it starts on an empty stack at the
// start of resultLine. Every character it writes or stacks it has read
// before, once, so neither resultLine nor the stack can fill up.
int fitsWithoutLimits() {
  auto at = reinterpret_cast<std::uintptr_t>(state.scanPos);
  auto start = reinterpret_cast<std::uintptr_t>(state.inputLine);
  return at - start < sizeof state.inputLine && state.inputLine[longestText] == '\0' &&
                 state.operators.top == -1 && state.writePos == state.resultLine
             ? 1
             : 0;
}

// scanInfix<true> with the postfix rules, for a text that fitsWithoutLimits.
// What the check expects next is where the loop stands, not a flag: each
// turn takes what may come where an operand is due (blanks, opening
// brackets, then a run of operand characters), then what may come where an
// operator is due (blanks, closing brackets, then an operator or the end).
// A broken rule ends the scan where scanInfix<true> ends it.
Error scanFittingChecked() {
  const char* read = state.scanPos;
  char* write = state.writePos;
  // The stack as a pointer past its top entry, which the pops and pushes
  // step without an index to widen.
  char* const bottom = state.operators.entry;
  char* stacked = bottom;
  int openBrackets = 0;

  auto finish = [&](Error error) {
    *write = '\0';
    state.scanPos = const_cast<char*>(read);
    state.writePos = write;
    state.operators.top = static_cast<std::int32_t>(stacked - bottom) - 1;
    return error;
  };

  CharClass kind = classOf(*read);
  while (kind == CharClass::blank) {
    kind = classOf(*++read);
  }
  if (kind == CharClass::end) {
    return finish(Error::none);  // nothing but blanks
  }
  for (;;) {
    // An operand is due.
    while (kind != CharClass::operand) {
      if (kind == CharClass::openBracket) {
        *stacked++ = '(';
        ++openBrackets;
      } else if (kind == CharClass::end) {
        return finish(Error::missingOperand);
      } else if (kind != CharClass::blank) {
        ++read;
        return finish(kind == CharClass::other ? Error::invalidCharacter : Error::missingOperand);
      }
      kind = classOf(*++read);
    }
    do {
      *write++ = *read++;
      kind = classOf(*read);
    } while (kind == CharClass::operand);

    // An operator is due.
    while (kind != CharClass::infixOperator) {
      if (kind == CharClass::closeBracket) {
        if (openBrackets == 0) {
          ++read;
          return finish(Error::unbalancedBrackets);
        }
        // The bracket that opened it is on the stack: the popping stops there.
        --openBrackets;
        while (stacked[-1] != '(') {
          *write++ = *--stacked;
        }
        --stacked;
      } else if (kind == CharClass::end) {
        if (openBrackets != 0) {
          return finish(Error::unbalancedBrackets);
        }
        while (stacked != bottom) {
          *write++ = *--stacked;
        }
        return finish(Error::none);
      } else if (kind == CharClass::operand) {
        return finish(Error::missingOperator);
      } else if (kind != CharClass::blank) {
        ++read;
        return finish(kind == CharClass::other ? Error::invalidCharacter : Error::missingOperator);
      }
      kind = classOf(*++read);
    }
    char c = *read;
    int level = precedenceOf(c);
    while (stacked != bottom && precedenceOf(stacked[-1]) >= level) {
      *write++ = *--stacked;
    }
    *stacked++ = c;
    kind = classOf(*++read);
  }
}

}  // namespace

Error checkInfix(const char* text) {
  InfixCheck check;
  for (const char* at = text;; ++at) {
    CharClass kind = classOf(*at);
    switch (kind) {
      case CharClass::blank:
        continue;
      case CharClass::end:
        return checkEnd(check);
      case CharClass::operand:
        while (classOf(at[1]) == CharClass::operand) {
          ++at;
        }
        break;
      default:
        break;
    }
    Error broken = checkStep(check, kind);
    if (broken != Error::none) {
      return broken;
    }
  }
}

Error infixToPostfix() {
  return scanInfix<false>({'(', ')', 0});
}

Error checkedInfixToPostfix() {
  if (fitsWithoutLimits() == 1) {
    return scanFittingChecked();
  }
  return scanInfix<true>({'(', ')', 0});
}

Error reversedInfixToPrefix() {
  return scanInfix<false>({')', '(', 1});
}

}  // namespace converter
