#include "converter/infix_scan.h"

#include "converter/converter_state.h"

namespace converter {
namespace {

struct ScanRules {
  char opening;
  char closing;
  int strict;  // 1: pop only a higher level; 0: pop equal levels too
};

// One scan, a character at a time; a run of operand characters is one
// step. This takes the same steps, in the same order, as passes that each
// try an operand, an opening bracket, an operator and a closing bracket in
// turn, since each of those steps takes exactly the characters it looks at.
// The positions and the stack's top live in locals while it runs: every
// character stored into resultLine or the stack could otherwise alias them
// and force a reload. They go back into the state when the scan ends.
Error scanInfix(const ScanRules& rules) {
  const char* read = state.scanPos;
  char* write = state.writePos;
  char* const writeEnd = state.resultLine + longestText;
  char* const entry = state.operators.entry;
  std::int32_t top = state.operators.top;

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
    if (c == rules.opening) {
      push(c);
    } else if (kind == CharClass::infixOperator) {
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
    // Blanks are skipped, and so is a character no step takes: checkInfix
    // reports it beforehand.
  }
  for (; top != -1; --top) {
    if (write == writeEnd) {
      return finish(Error::expressionTooLong);
    }
    *write++ = entry[top];
  }
  return finish(Error::none);
}

}  // namespace

Error checkInfix(const char* text) {
  int expectingOperand = 1;
  int sawSomething = 0;
  int openBrackets = 0;
  for (const char* at = text;; ++at) {
    switch (classOf(*at)) {
      case CharClass::blank:
        continue;
      case CharClass::end:
        if (sawSomething == 0) {
          return Error::none;
        }
        if (expectingOperand == 1) {
          return Error::missingOperand;
        }
        return openBrackets == 0 ? Error::none : Error::unbalancedBrackets;
      case CharClass::other:
        return Error::invalidCharacter;
      case CharClass::operand:
        while (classOf(at[1]) == CharClass::operand) {
          ++at;
        }
        if (expectingOperand == 0) {
          return Error::missingOperator;
        }
        expectingOperand = 0;
        break;
      case CharClass::infixOperator:
        if (expectingOperand == 1) {
          return Error::missingOperand;
        }
        expectingOperand = 1;
        break;
      case CharClass::openBracket:
        if (expectingOperand == 0) {
          return Error::missingOperator;
        }
        ++openBrackets;
        break;
      case CharClass::closeBracket:
        if (expectingOperand == 1) {
          return Error::missingOperand;
        }
        if (openBrackets == 0) {
          return Error::unbalancedBrackets;
        }
        --openBrackets;
        break;
    }
    sawSomething = 1;
  }
}

Error infixToPostfix() {
  return scanInfix({'(', ')', 0});
}

Error reversedInfixToPrefix() {
  return scanInfix({')', '(', 1});
}

}  // namespace converter
