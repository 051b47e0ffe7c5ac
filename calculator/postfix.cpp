#include "calculator/postfix.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "calculator/edition.h"
#include "calculator/working_stack.h"

namespace calculator {
namespace {

// The operator's level in this edition; 0 for what is not a ranked operator.
constexpr signed char precedenceLevel(char c) {
  switch (c) {
    case '+':
    case '-':
      return 1;
    case '*':
    case '/':
      return 2;
    case '%':
      return basicEdition ? 0 : 2;
    case '^':
      return basicEdition ? 0 : 3;
    default:
      return 0;
  }
}

// outranks(incoming, top) is `incomingRank[incoming] > stackedRank[top]`,
// looked up, as the conversion asks it of every stacked operator. "("
// outranks everything and everything outranks a stacked "("; an unranked
// operator on the stack is outranked by nothing else.
constexpr signed char outranksAll = 100;
constexpr signed char unranked = outranksAll - 1;

constexpr std::array<signed char, 256> incomingRank = [] {
  std::array<signed char, 256> ranks{};
  for (int c = 0; c < 256; ++c) {
    ranks[static_cast<std::size_t>(c)] = precedenceLevel(static_cast<char>(c));
  }
  ranks['('] = outranksAll;
  return ranks;
}();

constexpr std::array<signed char, 256> stackedRank = [] {
  std::array<signed char, 256> ranks{};
  for (int c = 0; c < 256; ++c) {
    signed char level = precedenceLevel(static_cast<char>(c));
    ranks[static_cast<std::size_t>(c)] = level > 0 ? level : unranked;
  }
  ranks['('] = -1;
  return ranks;
}();

signed char rankOf(const std::array<signed char, 256>& ranks, char c) {
  return ranks[static_cast<unsigned char>(c)];
}

// A stack value that is no character at all ranks as an unranked operator.
signed char stackedRankOf(std::int32_t top) {
  return top >= 0 && top < 256 ? rankOf(stackedRank, static_cast<char>(top)) : unranked;
}

// Where the conversion writes: the next slot of the table, in a local while
// the walk runs; the count of slots written is worked out once it ends.
struct PostfixWriter {
  TokenSlot* next;
  TokenSlot* end;  // past the table's last slot
};

// Writes the low byte of a stack value as a one-character postfix token,
// unless the table is full; a walk that cannot fill it has `mayFill` false.
// Each slot is written once in a cycle and was zeroed at its start, so the
// NUL after the byte is there already.
template <bool mayFill>
void emit(PostfixWriter& out, std::int32_t value) {
  if (mayFill && out.next == out.end) {
    return;
  }
  (*out.next++)[0] = static_cast<char>(value);
}

// Copies a number token whole; its last byte is NUL, as the tokenizer lays
// at most nine digits into a zeroed slot.
template <bool mayFill>
void copyNumber(PostfixWriter& out, const char* number) {
  if (mayFill && out.next == out.end) {
    return;
  }
  std::memcpy(*out.next++, number, slotSize);
}

// Emits what the bracket held and drops the "(" that opened it.
template <bool mayFill>
void closeBracket(PostfixWriter& out, StackNode*& head) {
  while (head != nullptr) {
    std::int32_t top = popFrom(head);
    if (static_cast<char>(top) == '(') {
      return;
    }
    emit<mayFill>(out, top);
  }
}

// toPostfix. The walk of a cycle starts on an empty stack and an empty
// table (`fresh` is true): it then stacks only the characters of its slots,
// whose low byte indexes stackedRank without stackedRankOf's test, and
// writes at most one slot for each slot it reads, so the table, no longer
// than the token table, cannot fill.
template <bool fresh>
void walkToPostfix(const TokenTable& in, PostfixTable& out) {
  PostfixWriter writer{out.slot + std::min(cycle.postfixCount, slotCount), out.slot + slotCount};
  StackNode* head = workingStack.head;
  const TokenSlot* slot = in.slot;
  const TokenSlot* const stop = slot + std::min(cycle.tokenCount, slotCount - 1) + 1;
  for (; slot < stop; ++slot) {
    char c = (*slot)[0];
    if (isDigitChar(c) == 1) {
      copyNumber<!fresh>(writer, *slot);
      continue;
    }
    if (c == ')') {
      closeBracket<!fresh>(writer, head);
      continue;
    }
    signed char rank = rankOf(incomingRank, c);
    while (head != nullptr && rank <= (fresh ? rankOf(stackedRank, static_cast<char>(head->value))
                                             : stackedRankOf(head->value))) {
      std::int32_t top = popFrom(head);
      char low = static_cast<char>(top);
      // A fresh walk never stacks ")", and no rank is low enough to pop
      // "(" here: what it pops is always emitted.
      if (fresh || (low != '(' && low != ')')) {
        emit<!fresh>(writer, top);
      }
    }
    pushOnto(head, c);
  }
  while (head != nullptr) {
    emit<!fresh>(writer, popFrom(head));
  }
  workingStack.head = head;
  cycle.postfixCount = static_cast<std::int32_t>(writer.next - out.slot);
}

// Any other walk is rare, and kept out of the way of the fresh one.
[[gnu::noinline]] void walkToPostfixOnUsedState(const TokenTable& in, PostfixTable& out) {
  walkToPostfix<false>(in, out);
}

}  // namespace

int outranks(char incoming, std::int32_t top) {
  return rankOf(incomingRank, incoming) > stackedRankOf(top) ? 1 : 0;
}

void toPostfix(const TokenTable& in, PostfixTable& out) {
  if (workingStack.head == nullptr && cycle.postfixCount == 0) {
    walkToPostfix<true>(in, out);
  } else {
    walkToPostfixOnUsedState(in, out);
  }
}

void printPostfix(const PostfixTable& table, std::FILE* out) {
  // Gathered first and written once: a write per slot costs more than the rest.
  char text[slotCount * slotSize];  // room for every slot whole
  std::size_t length = 0;
  int written = std::min(cycle.postfixCount, slotCount);
  for (int k = 0; k < written; ++k) {
    const char* slot = table.slot[k];
    std::memcpy(text + length, slot, slotSize);
    // Only a number is longer than one character.
    length += isDigitChar(slot[0]) == 1 ? strnlen(slot, slotSize) : (slot[0] != '\0' ? 1 : 0);
  }
  std::fwrite(text, 1, length, out);
}

}  // namespace calculator
