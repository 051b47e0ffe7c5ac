#pragma once

#include <cstdint>
#include <cstdio>

#include "calculator/cycle_state.h"

namespace calculator {

// 1 when `incoming` may be stacked on the stack value `top` without popping
// it first, else 0. The levels are the edition's: three in the full edition
// ("^" over "* / %" over "+ -"), two in the basic one ("* /" over "+ -").
// Equal operators never outrank each other, so all of them group to the left.
int outranks(char incoming, std::int32_t top);

// The ranks outranks compares: of a token met in the input, and of a value
// on the stack. "(" met outranks all, "(" stacked none; an unranked
// operator stacked, and a value that is no character, rank below "(" met
// and above every ranked operator.
int incomingRank(char incoming);
int stackedRank(std::int32_t top);

class Watch;

// Converts the tokens in slots 0 to cycle.tokenCount of `in` to postfix in
// `out` (zeroed by resetCycle) and sets cycle.postfixCount. Brackets are
// dropped, each ")" closing its "(". An empty slot after the last token takes
// part as a NUL operator and comes out as an empty postfix slot. Expects
// tokens that checkTokens accepted; writes nothing outside `out` on any input.
// `in` and `out` are the cycle's tables, and each number's value goes with
// it from beside its slot in one to beside its slot in the other.
// `watch`, when given, is told of every step.
void toPostfix(const TokenTable& in, PostfixTable& out, Watch* watch = nullptr);

// Writes the postfix slots in order, with nothing between them.
void printPostfix(const PostfixTable& table, std::FILE* out);

}  // namespace calculator
