#include "converter/rebuild.h"

#include <cstddef>
#include <cstring>
#include <span>

#include "converter/converter_state.h"
#include "converter/infix_scan.h"
#include "converter/watch.h"

namespace converter {
namespace {

struct RebuildRules {
  char opening;
  char closing;
  trace::Phase phase;
};

// Where the character at scanPos stands in the text that starts at `text`,
// with the table `columns` beside it.
StepPlace placeOf(const char* text, const Column* columns) {
  auto offset = state.scanPos - text;
  return {*state.scanPos, columns[offset], static_cast<std::int32_t>(offset + 1)};
}

// The fragments on the stack, bottom first.
std::span<const char* const> fragmentsHeld() {
  return {state.fragments.entry + 1, static_cast<std::size_t>(state.fragments.index)};
}

// A new fragment of `length` bytes at `text`, pushed; when traced, with
// the columns `from` beside it.
template <class W>
Error pushMade(const char* text, std::size_t length, const Column* from) {
  const char* fragment = makeFragment(text);
  if (fragment == nullptr || pushFragment(fragment) == 0) {
    return Error::expressionTooLong;
  }
  if constexpr (W::traced == 1) {
    std::memcpy(columnsBeside(fragment), from, length + 1);
  }
  return Error::none;
}

// Joins `left` and `right` of `leftLength` and `rightLength` items with `op`
// between the rules' brackets, into `at`, with an end: for the text and for
// its columns alike.
template <class T>
void join(T* at, T opening, const T* left, std::size_t leftLength, T op, const T* right,
          std::size_t rightLength, T closing) {
  static_assert(sizeof(T) == 1, "copied byte by byte");
  *at++ = opening;
  std::memcpy(at, left, leftLength);
  at += leftLength;
  *at++ = op;
  std::memcpy(at, right, rightLength);
  at += rightLength;
  *at++ = closing;
  *at = T{};
}

// Combines the two top fragments with the operator at `place` into
// fragmentLine, pushes a copy of it and tells the watch.
template <class W>
Error combine(const RebuildRules& rules, const StepPlace& place, W& watch) {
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
  join(state.fragmentLine, rules.opening, left, leftLength, *state.scanPos, right, rightLength,
       rules.closing);
  if constexpr (W::traced == 1) {
    join(columnTables.fragmentLine, Column{0}, columnsBeside(left), leftLength,
         static_cast<Column>(place.column), columnsBeside(right), rightLength, Column{0});
  }
  Error error =
      pushMade<W>(state.fragmentLine, leftLength + rightLength + 3, columnTables.fragmentLine);
  if (error == Error::none) {
    watch.rebuilt(place, RebuildAction::combine, fragmentsHeld(), {left, right});
  }
  return error;
}

// Takes the character at scanPos, which stands at `place`, and tells the
// watch.
template <class W>
Error takeCharacter(const RebuildRules& rules, const StepPlace& place, W& watch) {
  char c = *state.scanPos;
  if (isBlankChar(c) == 1) {
    watch.rebuilt(place, RebuildAction::skip, fragmentsHeld(), {});
    return Error::none;
  }
  if (isOperandChar(c) == 0) {
    return combine(rules, place, watch);
  }
  const char operand[] = {c, '\0'};
  const Column column[] = {static_cast<Column>(place.column), 0};
  Error error = pushMade<W>(operand, 1, column);
  if (error == Error::none) {
    watch.rebuilt(place, RebuildAction::operand, fragmentsHeld(), {});
  }
  return error;
}

// Takes every character up to the end of the text at `text`, with the
// table `columns` beside it when traced: the first error, or Error::none.
// A fault is told with the fragments held before the character: a failed
// step changes nothing, and the entries it popped are still in place.
template <class W>
Error takeCharacters(const RebuildRules& rules, const char* text, const Column* columns, W& watch) {
  for (; *state.scanPos != '\0'; ++state.scanPos) {
    StepPlace place{};
    if constexpr (W::traced == 1) {
      place = placeOf(text, columns);
    }
    std::int32_t held = state.fragments.index;
    Error error = takeCharacter(rules, place, watch);
    if (error != Error::none) {
      if constexpr (W::traced == 1) {
        watch.failedRebuild(error, place,
                            {state.fragments.entry + 1, static_cast<std::size_t>(held)});
      }
      return error;
    }
  }
  return Error::none;
}

// Leaves the whole expression, the one fragment left, in fragmentLine: a
// lone operand too.
template <class W>
void keepWhole() {
  const char* whole = popFragment();
  if (whole != nullptr) {
    std::size_t length = std::strlen(whole);
    std::memcpy(state.fragmentLine, whole, length + 1);
    if constexpr (W::traced == 1) {
      std::memcpy(columnTables.fragmentLine, columnsBeside(whole), length + 1);
    }
    pushFragment(whole);
  } else if constexpr (W::traced == 1) {
    columnTables.fragmentLine[0] = 0;  // nothing was made: the text is empty
  }
}

template <class W>
Error rebuild(const RebuildRules& rules, W& watch) {
  const char* text = state.scanPos;
  const Column* columns = nullptr;
  if constexpr (W::traced == 1) {
    columns = columnsBeside(text);
    watch.begin(rules.phase, text, isOwnText(text));
  }
  Error error = takeCharacters(rules, text, columns, watch);
  if (error == Error::none && state.fragments.index > 1) {
    error = Error::missingOperator;
    if constexpr (W::traced == 1) {
      watch.failedRebuild(error, placeOf(text, columns), fragmentsHeld());
    }
  }
  if (error != Error::none) {
    return error;
  }
  keepWhole<W>();
  if constexpr (W::traced == 1) {
    watch.rebuilt(placeOf(text, columns), RebuildAction::end, fragmentsHeld(), {});
  }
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
  return rebuildWith({'(', ')', trace::Phase::rebuild}, watch);
}

Error reversedPrefixToInfix(Watch* watch) {
  return rebuildWith({')', '(', trace::Phase::mirroredRebuild}, watch);
}

}  // namespace converter
