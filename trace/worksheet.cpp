#include "trace/worksheet.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace trace {

std::uint64_t Draws::next() {
  state_ += 0x9e3779b97f4a7c15U;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9U;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebU;
  return z ^ (z >> 31);
}

std::uint64_t Draws::below(std::uint64_t count) {
  // 2^64 mod count, in 64 bits: the draws below it make the partial run.
  const std::uint64_t partial = (0 - count) % count;
  std::uint64_t draw = next();
  while (draw < partial) {
    draw = next();
  }
  return draw % count;
}

int freshSeed(std::uint64_t& seed) {
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno;
  }
  ssize_t got = read(fd, &seed, sizeof seed);
  int error = got < 0 ? errno : EIO;
  close(fd);
  return got == static_cast<ssize_t>(sizeof seed) ? 0 : error;
}

namespace {

// No operand: where a level has no chain.
constexpr std::size_t none = static_cast<std::size_t>(-1);

// An expression before it is written: its operators, how many brackets
// open before and close after each operand, and where its chain starts.
struct Shape {
  std::vector<char> operators;
  std::vector<int> opens;
  std::vector<int> closes;
  std::size_t chain = none;   // the first of the chain's three operands
  std::size_t powers = none;  // the same, for a chain of powers
};

// The operators of `use`, and of `rank` when it is not -1.
std::vector<SheetOperator> operatorsOf(const SheetGrammar& grammar, Use use, int rank = -1) {
  std::vector<SheetOperator> found;
  for (const SheetOperator& row : grammar.operators) {
    if (row.use == use && (rank == -1 || row.rank == rank)) {
      found.push_back(row);
    }
  }
  return found;
}

char pick(Draws& draws, const std::vector<SheetOperator>& from) {
  return from[draws.index(from.size())].character;
}

// The ranks of the plain operators, each once, lowest first.
std::vector<int> plainRanks(const SheetGrammar& grammar) {
  std::vector<int> ranks;
  for (const SheetOperator& row : operatorsOf(grammar, Use::plain)) {
    if (std::find(ranks.begin(), ranks.end(), row.rank) == ranks.end()) {
      ranks.push_back(row.rank);
    }
  }
  std::sort(ranks.begin(), ranks.end());
  return ranks;
}

// `count` plain operators, each drawn from them all.
Shape plainShape(Draws& draws, const SheetGrammar& grammar, std::size_t count) {
  Shape shape;
  const std::vector<SheetOperator> plain = operatorsOf(grammar, Use::plain);
  for (std::size_t k = 0; k < count; ++k) {
    shape.operators.push_back(pick(draws, plain));
  }
  shape.opens.assign(count + 1, 0);
  shape.closes.assign(count + 1, 0);
  return shape;
}

// A place among the operators of `shape` that is not at `taken` or the one
// after it.
std::size_t placeBeside(Draws& draws, const Shape& shape, std::size_t taken) {
  std::vector<std::size_t> free;
  for (std::size_t k = 0; k < shape.operators.size(); ++k) {
    if (k != taken && k != taken + 1) {
      free.push_back(k);
    }
  }
  return free[draws.index(free.size())];
}

// A pair of brackets around the operands [first, last].
struct Span {
  std::size_t first;
  std::size_t last;
};

// 1 when `span` holds two operands at least, not all of `operands`, and
// leaves whole the run of three operands from `run` (none: no run).
int fits(Span span, std::size_t operands, std::size_t run) {
  if (span.last <= span.first || (span.first == 0 && span.last + 1 == operands)) {
    return 0;
  }
  if (run != none &&
      ((span.first > run && span.first <= run + 2) || (span.last >= run && span.last < run + 2))) {
    return 0;
  }
  return 1;
}

// Every span that fits `shape` around its chain and its chain of powers.
std::vector<Span> fittingSpans(const Shape& shape) {
  const std::size_t operands = shape.opens.size();
  std::vector<Span> spans;
  for (std::size_t first = 0; first < operands; ++first) {
    for (std::size_t last = first + 1; last < operands; ++last) {
      if (fits({first, last}, operands, shape.chain) == 1 &&
          fits({first, last}, operands, shape.powers) == 1) {
        spans.push_back({first, last});
      }
    }
  }
  return spans;
}

void bracket(Shape& shape, Span span) {
  ++shape.opens[span.first];
  ++shape.closes[span.last];
}

// Level 2: a chain of one rank, an operator of another beside it, and one
// pair of brackets.
Shape chainShape(Draws& draws, const SheetGrammar& grammar) {
  Shape shape = plainShape(draws, grammar, 3 + draws.index(2));
  const std::vector<int> ranks = plainRanks(grammar);
  const std::size_t chainRank = draws.index(ranks.size());
  shape.chain = draws.index(shape.operators.size() - 1);
  const std::vector<SheetOperator> chained = operatorsOf(grammar, Use::plain, ranks[chainRank]);
  shape.operators[shape.chain] = pick(draws, chained);
  shape.operators[shape.chain + 1] = pick(draws, chained);
  if (ranks.size() > 1) {
    // Any rank but the chain's: the first place after it, round.
    std::size_t other = (chainRank + 1 + draws.index(ranks.size() - 1)) % ranks.size();
    shape.operators[placeBeside(draws, shape, shape.chain)] =
        pick(draws, operatorsOf(grammar, Use::plain, ranks[other]));
  }
  const std::vector<Span> spans = fittingSpans(shape);
  bracket(shape, spans[draws.index(spans.size())]);
  return shape;
}

// Level 3's brackets: a pair, and one inside it that is not the same.
void nestBrackets(Draws& draws, Shape& shape) {
  const std::vector<Span> spans = fittingSpans(shape);
  std::vector<std::pair<Span, Span>> nests;
  for (Span outer : spans) {
    for (Span inner : spans) {
      if (inner.first >= outer.first && inner.last <= outer.last &&
          inner.last - inner.first < outer.last - outer.first) {
        nests.emplace_back(outer, inner);
      }
    }
  }
  const auto& [outer, inner] = nests[draws.index(nests.size())];
  bracket(shape, outer);
  bracket(shape, inner);
}

// Level 3: a chain of two powers, a keeper, and brackets nested.
Shape powerShape(Draws& draws, const SheetGrammar& grammar) {
  Shape shape = plainShape(draws, grammar, 5 + draws.index(2));
  const std::vector<SheetOperator> powers = operatorsOf(grammar, Use::power);
  const std::vector<SheetOperator> keepers = operatorsOf(grammar, Use::keeper);
  if (!powers.empty()) {
    shape.powers = draws.index(shape.operators.size() - 1);
    shape.operators[shape.powers] = pick(draws, powers);
    shape.operators[shape.powers + 1] = pick(draws, powers);
  }
  if (!keepers.empty()) {
    shape.operators[placeBeside(draws, shape, shape.powers)] = pick(draws, keepers);
  }
  nestBrackets(draws, shape);
  return shape;
}

// The operand at `index`: a letter, or a number, 2 or 3 in a chain of
// powers, whose value then stays below 3^9.
void putOperand(std::string& text, Draws& draws, const SheetGrammar& grammar, const Shape& shape,
                std::size_t index) {
  if (grammar.letters == 1) {
    text += static_cast<char>('a' + index);
    return;
  }
  const bool chained = shape.powers != none && index >= shape.powers && index <= shape.powers + 2;
  text += static_cast<char>(chained ? '2' + draws.below(2) : '1' + draws.below(9));
}

}  // namespace

std::string makeExpression(Draws& draws, int level, const SheetGrammar& grammar) {
  Shape shape = level == 1   ? plainShape(draws, grammar, 2)
                : level == 2 ? chainShape(draws, grammar)
                             : powerShape(draws, grammar);
  std::string text;
  for (std::size_t k = 0; k < shape.opens.size(); ++k) {
    text.append(static_cast<std::size_t>(shape.opens[k]), '(');
    putOperand(text, draws, grammar, shape, k);
    text.append(static_cast<std::size_t>(shape.closes[k]), ')');
    if (k < shape.operators.size()) {
      text += shape.operators[k];
    }
  }
  return text;
}

Sheet sheetFor(SheetMaker maker, int level, std::uint64_t seed, unsigned blanks, int answers) {
  Sheet sheet;
  sheet.heading.assign(maker.maker);
  sheet.heading += answers == 1 ? " answers" : " worksheet";
  sheet.heading += maker.detail;
  sheet.heading += ", level " + std::to_string(level) + ", seed " + std::to_string(seed);
  sheet.blanks = answers == 1 ? 0 : blanks;
  return sheet;
}

}  // namespace trace
