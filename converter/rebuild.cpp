#include "converter/rebuild.h"

#include <cstring>

#include "converter/converter_state.h"
#include "converter/infix_scan.h"
#include "converter/watch.h"

namespace converter {
namespace {

struct RebuildRules {
  char opening;
  char closing;
  Phase phase;
};

Error pushOperand(char c) {
  const char text[] = {c, '\0'};
  const char* fragment = makeFragment(text);
  return fragment != nullptr && pushFragment(fragment) == 1 ? Error::none
                                                            : Error::expressionTooLong;
}

// Combines the two top fragments with `op` into fragmentLine and pushes a
// copy of it.
Error combine(char op, const RebuildRules& rules) {
  const char* right = popFragment();
  const char* left = popFragment();
  if (right == nullptr || left == nullptr) {
    return Error::missingOperand;
  }
  std::size_t leftLength = std::strlen(left);
  std::size_t rightLength = std::strlen(right);
  if (leftLength + rightLength + 3 > static_cast<std::size_t>(longestText)) {
    return Error::expressionTooLong;
  }
  char* at = state.fragmentLine;
  *at++ = rules.opening;
  std::memcpy(at, left, leftLength);
  at += leftLength;
  *at++ = op;
  std::memcpy(at, right, rightLength);
  at += rightLength;
  *at++ = rules.closing;
  *at = '\0';
  const char* fragment = makeFragment(state.fragmentLine);
  return fragment != nullptr && pushFragment(fragment) == 1 ? Error::none
                                                            : Error::expressionTooLong;
}

// Takes every character up to the end: the first error, or Error::none.
template <class W>
Error takeCharacters(const RebuildRules& rules, W& watch) {
  for (; *state.scanPos != '\0'; ++state.scanPos) {
    char c = *state.scanPos;
    Error error = Error::none;
    RebuildAction action = RebuildAction::combine;
    if (isBlankChar(c) == 1) {
      action = RebuildAction::skip;
    } else if (isOperandChar(c) == 1) {
      error = pushOperand(c);
      action = RebuildAction::operand;
    } else {
      error = combine(c, rules);
    }
    if (error != Error::none) {
      return error;
    }
    watch.rebuilt(state.scanPos, action);
  }
  return Error::none;
}

template <class W>
Error rebuild(const RebuildRules& rules, W& watch) {
  watch.begin(rules.phase, state.scanPos);
  Error error = takeCharacters(rules, watch);
  if (error == Error::none && state.fragments.index > 1) {
    error = Error::missingOperator;
  }
  if (error != Error::none) {
    watch.failed(error, state.scanPos);
    return error;
  }
  // What is left is the whole expression: a lone operand too.
  const char* whole = popFragment();
  if (whole != nullptr) {
    std::memcpy(state.fragmentLine, whole, std::strlen(whole) + 1);
    pushFragment(whole);
  }
  watch.rebuilt(state.scanPos, RebuildAction::end);
  return Error::none;
}

Error rebuildWith(const RebuildRules& rules, Watch* watch) {
  if (watch == nullptr) {
    NoWatch none;
    return rebuild(rules, none);
  }
  return rebuild(rules, *watch);
}

}  // namespace

Error postfixToInfix(Watch* watch) {
  return rebuildWith({'(', ')', Phase::rebuild}, watch);
}

Error reversedPrefixToInfix(Watch* watch) {
  return rebuildWith({')', '(', Phase::mirroredRebuild}, watch);
}

}  // namespace converter
