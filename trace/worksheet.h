#pragma once

// Worksheets: the expressions a sheet of exercises asks about, made at a
// level from a seed, the same for the same seed on every machine and in
// every build; and what heads the sheet. Each program hands over its own
// operators, from its own table, and checks with its own stages that an
// expression answers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "trace/writer.h"

namespace trace {

// The numbers every choice of a sheet comes from: SplitMix64, a step of
// which is a few 64-bit unsigned additions, multiplications and shifts,
// exact and alike on every machine; no library's distribution comes
// between it and the choices.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A number from 0 to count - 1 (count at least 1), each as likely: a
  // draw from the last, partial run of `count` below 2^64 is drawn again.
  std::uint64_t below(std::uint64_t count);
  // below(count) as a place among `count` items: less than count, so it
  // fits a size_t where that is narrower than the draws (WebAssembly's),
  // and the same draws give the same sheets there.
  std::size_t index(std::size_t count) {
    return static_cast<std::size_t>(below(count));
  }

 private:
  std::uint64_t state_;
};

// A seed for a sheet given none, into `seed`: eight bytes of /dev/urandom.
// Returns 0, or the errno of why they could not be read. Nothing else is
// asked of the system: each C library function a program calls is bound
// at every start, which every one-line run would pay for.
int freshSeed(std::uint64_t& seed);

// What an operator is to a sheet: one of the lower levels, which every
// level's expressions take; a power, which a level 3 chains; or one that
// keeps its left value and has no rank (reckoner's "~"), which a level 3
// takes once.
enum class Use : unsigned char { plain, power, keeper };

struct SheetOperator {
  char character;
  int rank;
  Use use;
};

// What a program's expressions are made of: its operators, and its
// operands: numbers from 1 to 9 (in a chain of powers 2 or 3), or with
// `letters` 1 the letters a, b, c and on in their order.
struct SheetGrammar {
  std::span<const SheetOperator> operators;
  int letters;
};

// An expression of `level` from the next draws:
// 1: two operators, no brackets;
// 2: three or four operators of two ranks at least, two of one rank side by
//    side in a chain, and one pair of brackets that leaves the chain whole;
// 3: five or six operators, two powers side by side in a chain, a keeper
//    where the program has one, and a pair of brackets inside another,
//    neither cutting into the chain.
// The powers and keepers of a program with none are left out. Whether it
// answers without a fault is the program's to check.
std::string makeExpression(Draws& draws, int level, const SheetGrammar& grammar);

// The sheet of `level` made from `seed` by the program `maker`, named as
// the teacher runs it again, with `detail` (", mode 2 infix-to-postfix")
// after it, its cells of `blanks` left empty, or with `answers` 1 filled
// in. "MAKER worksheet, level L, seed S" heads it ("MAKER answers, ...").
struct SheetMaker {
  std::string_view maker;
  std::string_view detail;
};
Sheet sheetFor(SheetMaker maker, int level, std::uint64_t seed, unsigned blanks, int answers);

}  // namespace trace
