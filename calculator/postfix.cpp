#include "calculator/postfix.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "calculator/operators.h"
#include "calculator/watch.h"
#include "calculator/working_stack.h"

namespace calculator {
namespace {

// outranks(incoming, top) is `incomingRanks[incoming] > stackedRanks[top]`,
// looked up, as the conversion asks it of every stacked operator. "("
// outranks everything and everything outranks a stacked "("; an unranked
// operator (rank 0, and the NUL of the empty slot) stacked is outranked by
// nothing else. Both tables come from operatorRows.
constexpr signed char outranksAll = 100;
constexpr signed char unranked = outranksAll - 1;

constexpr std::array<signed char, 256> incomingRanks = [] {
  std::array<signed char, 256> ranks{};
  for (const OperatorRow& row : operatorRows) {
    ranks[static_cast<unsigned char>(row.character)] = static_cast<signed char>(rankOf(row));
  }
  ranks['('] = outranksAll;
  return ranks;
}();

// One row past the bytes, for every stack value that is no character.
constexpr std::uint32_t noCharacter = 256;
constexpr std::array<signed char, noCharacter + 1> stackedRanks = [] {
  std::array<signed char, noCharacter + 1> ranks{};
  ranks.fill(unranked);
  for (const OperatorRow& row : operatorRows) {
    int rank = rankOf(row);
    ranks[static_cast<unsigned char>(row.character)] =
        rank > 0 ? static_cast<signed char>(rank) : unranked;
  }
  ranks['('] = -1;
  return ranks;
}();

static_assert(
    [] {
      for (const OperatorRow& row : operatorRows) {
        if (rankOf(row) < 0 || rankOf(row) >= unranked) {
          return false;
        }
      }
      return true;
    }(),
    "every rank lies between a stacked \"(\" and an unranked operator");

// Where the conversion writes: the next slot of the table, in a local while
// the walk runs; the count of slots written is worked out once it ends.
struct PostfixWriter {
  TokenSlot* next;
  TokenSlot* end;  // past the table's last slot
};

// Writes the low byte of a stack value as a one-character postfix token,
// unless the table is full; returns the slot written, or nullptr. Each slot
// is written once in a cycle and was zeroed at its start, so the NUL after
// what is written there is there already.
TokenSlot* emit(PostfixWriter& out, std::int32_t value) {
  if (out.next == out.end) {
    return nullptr;
  }
  (*out.next)[0] = static_cast<char>(value);
  return out.next++;
}

// Copies the number token `number` whole, with its value, unless the
// table is full; returns the slot written, or nullptr. The tokenizer lays
// at most nine digits into a zeroed slot, so its last byte is NUL.
TokenSlot* copyNumber(PostfixWriter& out, const TokenSlot* number) {
  if (out.next == out.end) {
    return nullptr;
  }
  std::memcpy(*out.next, *number, slotSize);
  // Both tables are the cycle's, as valueBytes asserts.
  setValue(SlotsOf::postfix, out.next, valueOf(SlotsOf::tokens, number));
  return out.next++;
}

// An operator is stacked as its byte, 0 to 255, as the rank tables take
// it. When the stages are watched, the slot of its token (plus one) goes
// above that byte, so that where it is written its column goes into the
// postfix column table beside it; the rest of the walk reads only the
// character.
template <class W>
std::int32_t stackValue(char c, std::int32_t slot) {
  if constexpr (W::traced) {
    return static_cast<unsigned char>(c) | (slot + 1) << 8;
  }
  return static_cast<unsigned char>(c);
}

template <class W>
std::int32_t characterOf(std::int32_t value) {
  if constexpr (W::traced) {
    return static_cast<unsigned char>(value);
  }
  return value;
}

// Notes in the postfix column table the column of the token in `slot` of
// the token table, which went to `written` (nullptr: nowhere).
template <class W>
TokenSlot* carryColumn(TokenSlot* written, std::int32_t slot) {
  if constexpr (W::traced) {
    std::ptrdiff_t at = written - cycle.postfixTable.slot;
    if (written != nullptr && at >= 0 && at < slotCount && slot >= 0 && slot < slotCount) {
      cycle.postfixColumns[at] = cycle.tokenColumns[slot];
    }
  }
  return written;
}

// The token slot of a stacked operator, as stackValue keeps it.
inline std::int32_t slotOf(std::int32_t value) {
  return (value >> 8) - 1;
}

// Pops and writes the stacked operators that a token of `rank` does not
// outrank. A value whose low byte is a bracket, which only a caller of its
// own can leave there, is popped and dropped.
template <class W>
void popOutranked(PostfixWriter& out, StackNode*& head, signed char rank, W& watch) {
  while (head != nullptr && rank <= stackedRank(characterOf<W>(head->value))) {
    std::int32_t top = popFrom(head);
    char low = static_cast<char>(top);
    watch.popped(top,
                 low != '(' && low != ')' ? carryColumn<W>(emit(out, top), slotOf(top)) : nullptr);
  }
}

// Writes what the bracket held and drops the "(" that opened it.
template <class W>
void closeBracket(PostfixWriter& out, StackNode*& head, W& watch) {
  while (head != nullptr) {
    std::int32_t top = popFrom(head);
    if (static_cast<char>(top) == '(') {
      watch.popped(top, nullptr);
      return;
    }
    watch.popped(top, carryColumn<W>(emit(out, top), slotOf(top)));
  }
}

template <class W>
void walkToPostfix(const TokenTable& in, PostfixTable& out, W& watch) {
  PostfixWriter writer{out.slot + std::min(cycle.postfixCount, slotCount), out.slot + slotCount};
  TokenSlot* const first = writer.next;
  // The head in a local while the walk runs, stored back once it ends.
  StackNode* head = workingStack.head;
  const TokenSlot* const stop = in.slot + std::min(cycle.tokenCount, slotCount - 1) + 1;
  for (const TokenSlot* token = in.slot; token < stop; ++token) {
    const auto k = static_cast<std::int32_t>(token - in.slot);
    const char c = (*token)[0];
    ConvertAction action = ConvertAction::push;
    if (isDigitChar(c) == 1) {
      carryColumn<W>(copyNumber(writer, token), k);
      action = ConvertAction::output;
    } else if (c == ')') {
      closeBracket(writer, head, watch);
      action = ConvertAction::closeBracket;
    } else {
      popOutranked(writer, head, incomingRanks[static_cast<unsigned char>(c)], watch);
      pushOnto(head, stackValue<W>(c, k));
    }
    watch.converted(*token, columnAt<W>(cycle.tokenColumns, k, *token), action, head, first,
                    writer.next);
  }
  while (head != nullptr) {
    std::int32_t top = popFrom(head);
    watch.popped(top, carryColumn<W>(emit(writer, top), slotOf(top)));
  }
  watch.converted("", -1, ConvertAction::end, head, first, writer.next);
  workingStack.head = head;
  cycle.postfixCount = static_cast<std::int32_t>(writer.next - out.slot);
}

}  // namespace

int incomingRank(char incoming) {
  return incomingRanks[static_cast<unsigned char>(incoming)];
}

int stackedRank(std::int32_t top) {
  // A negative value, as unsigned, lies past the bytes too.
  const std::uint32_t row = std::min(static_cast<std::uint32_t>(top), noCharacter);
  return stackedRanks[row];
}

int outranks(char incoming, std::int32_t top) {
  return incomingRank(incoming) > stackedRank(top) ? 1 : 0;
}

namespace {

// The watched walk in a function of its own, so that the answer's walk is
// laid out as if there were none.
[[gnu::noinline]] void walkWatched(const TokenTable& in, PostfixTable& out, Watch& watch) {
  walkToPostfix(in, out, watch);
}

}  // namespace

void toPostfix(const TokenTable& in, PostfixTable& out, Watch* watch) {
  if (watch == nullptr) {
    NoWatch none;
    walkToPostfix(in, out, none);
  } else {
    walkWatched(in, out, *watch);
  }
}

void printPostfix(const PostfixTable& table, std::FILE* out) {
  // Gathered first and written once: one write for the whole form.
  char text[slotCount * slotSize];  // room for every slot whole
  std::size_t length = 0;
  int written = std::min(cycle.postfixCount, slotCount);
  for (int k = 0; k < written; ++k) {
    const char* slot = table.slot[k];
    std::memcpy(text + length, slot, slotSize);
    // Only a number is longer than one character.
    length += isDigitChar(slot[0]) == 1
                  ? static_cast<std::size_t>(std::find(slot, slot + slotSize, '\0') - slot)
                  : (slot[0] != '\0' ? 1 : 0);
  }
  std::fwrite(text, 1, length, out);
}

}  // namespace calculator
