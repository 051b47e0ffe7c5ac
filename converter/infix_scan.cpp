#include "converter/infix_scan.h"

#include "converter/converter_state.h"

namespace converter {
namespace {

struct ScanRules {
  char opening;
  char closing;
  int strict;  // 1: pop only a higher level; 0: pop equal levels too
};

// Appends one character to resultLine, which holds 49 and a NUL.
Error writeResult(int c) {
  if (state.writePos - state.resultLine >= longestText) {
    return Error::expressionTooLong;
  }
  *state.writePos = static_cast<char>(c);
  ++state.writePos;
  return Error::none;
}

int popRuleHolds(int popped, char current, const ScanRules& rules) {
  int poppedLevel = precedenceOf(static_cast<char>(popped));
  int currentLevel = precedenceOf(current);
  if (rules.strict == 1) {
    return poppedLevel > currentLevel ? 1 : 0;
  }
  return poppedLevel >= currentLevel ? 1 : 0;
}

// Writes the stacked operators that the current one outranks no more, then
// stacks it on what is left.
Error stackOperator(char current, const ScanRules& rules) {
  if (state.operators.top == -1) {
    pushOperator(current);
    return Error::none;
  }
  int popped = popOperator();
  while (popRuleHolds(popped, current, rules) == 1) {
    if (writeResult(popped) != Error::none) {
      return Error::expressionTooLong;
    }
    popped = popOperator();
  }
  if (popped != -1) {
    pushOperator(static_cast<char>(popped));
  }
  pushOperator(current);
  return Error::none;
}

// Writes what the bracket held and drops the bracket that opened it.
Error closeBracket(const ScanRules& rules) {
  int popped = popOperator();
  while (popped != -1 && static_cast<char>(popped) != rules.opening) {
    if (writeResult(popped) != Error::none) {
      return Error::expressionTooLong;
    }
    popped = popOperator();
  }
  return Error::none;
}

// One pass takes, in this order, an operand, an opening bracket, an
// operator and a closing bracket, each where the one before it ended.
Error scanPass(const ScanRules& rules) {
  Error error = Error::none;
  while (error == Error::none && isOperandChar(*state.scanPos) == 1) {
    error = writeResult(*state.scanPos);
    ++state.scanPos;
  }
  if (error == Error::none && *state.scanPos == rules.opening) {
    pushOperator(*state.scanPos);
    ++state.scanPos;
  }
  if (error == Error::none && isInfixOperator(*state.scanPos) == 1) {
    error = stackOperator(*state.scanPos, rules);
    ++state.scanPos;
  }
  if (error == Error::none && *state.scanPos == rules.closing) {
    error = closeBracket(rules);
    ++state.scanPos;
  }
  return error;
}

Error scanInfix(const ScanRules& rules) {
  Error error = Error::none;
  while (error == Error::none && *state.scanPos != '\0') {
    const char* passStart = state.scanPos;
    if (isBlankChar(*state.scanPos) == 1) {
      ++state.scanPos;
      continue;
    }
    error = scanPass(rules);
    if (state.scanPos == passStart) {
      ++state.scanPos;  // no step takes it; checkInfix reports it beforehand
    }
  }
  for (int popped = popOperator(); error == Error::none && popped != -1; popped = popOperator()) {
    error = writeResult(popped);
  }
  *state.writePos = '\0';
  return error;
}

}  // namespace

Error checkInfix(const char* text) {
  int expectingOperand = 1;
  int sawSomething = 0;
  int openBrackets = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    char c = *at;
    if (isBlankChar(c) == 1) {
      continue;
    }
    int operand = isOperandChar(c);
    if (operand == 0 && isInfixOperator(c) == 0 && c != '(' && c != ')') {
      return Error::invalidCharacter;
    }
    sawSomething = 1;
    if (operand == 1) {
      while (isOperandChar(at[1]) == 1) {
        ++at;
      }
    }
    if (expectingOperand == 1) {
      if (operand == 1) {
        expectingOperand = 0;
      } else if (c == '(') {
        ++openBrackets;
      } else {
        return Error::missingOperand;
      }
    } else if (c == ')') {
      if (openBrackets == 0) {
        return Error::unbalancedBrackets;
      }
      --openBrackets;
    } else if (operand == 1 || c == '(') {
      return Error::missingOperator;
    } else {
      expectingOperand = 1;
    }
  }
  if (sawSomething == 0) {
    return Error::none;
  }
  if (expectingOperand == 1) {
    return Error::missingOperand;
  }
  return openBrackets == 0 ? Error::none : Error::unbalancedBrackets;
}

Error infixToPostfix() {
  return scanInfix({'(', ')', 0});
}

Error reversedInfixToPrefix() {
  return scanInfix({')', '(', 1});
}

}  // namespace converter
