// The work of one calculator cycle and of each converter chain, without the
// terminal: what an answer costs once the program runs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "calculator/cycle.h"
#include "calculator/cycle_state.h"
#include "calculator/postfix.h"
#include "converter/converter_state.h"
#include "converter/flow.h"

namespace {

std::FILE* discard() {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  return sink;
}

// Answers one word, its postfix form printed, as the dialogue does.
void calculate(const std::string& word) {
  calculator::takeExpression(word);
  calculator::Answer answer = calculator::answerExpression();
  if (answer.hasPostfix == 1) {
    calculator::printPostfix(calculator::cycle.postfixTable, discard());
  }
  benchmark::DoNotOptimize(answer);
}

std::string sumOfNines(int tokens) {
  std::string word = "999999999";
  for (int i = 1; i < tokens; i += 2) {
    word += "+999999999";
  }
  return word;
}

void BM_Cycle_2plus3times4(benchmark::State& state) {
  for (auto _ : state) {
    calculate("2+3*4");
  }
}
BENCHMARK(BM_Cycle_2plus3times4);

void BM_Cycle_49Tokens(benchmark::State& state) {
  const std::string word = sumOfNines(49);
  for (auto _ : state) {
    calculate(word);
  }
}
BENCHMARK(BM_Cycle_49Tokens);

// A word of letters: read, tokenized to nothing, and refused.
void BM_Cycle_WordLength(benchmark::State& state) {
  const std::string word(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    calculate(word);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Cycle_WordLength)->RangeMultiplier(4)->Range(64, 4096)->Complexity(benchmark::oN);

// 3 to the power 2^k - 1: the cost follows the number of the exponent's bits.
void BM_Cycle_PowerExponentBits(benchmark::State& state) {
  const std::string word = "3^" + std::to_string((1LL << state.range(0)) - 1);
  for (auto _ : state) {
    calculate(word);
  }
  state.SetComplexityN(std::int64_t{1} << state.range(0));
}
BENCHMARK(BM_Cycle_PowerExponentBits)->DenseRange(2, 29, 9)->Complexity(benchmark::oLogN);

void BM_Cycle_3power999999999(benchmark::State& state) {
  for (auto _ : state) {
    calculate("3^999999999");
  }
}
BENCHMARK(BM_Cycle_3power999999999);

// One converter chain on a line of 49 characters.
void convert(benchmark::State& state, char mode, const std::string& line) {
  for (auto _ : state) {
    std::memcpy(converter::state.inputLine, line.c_str(), line.size() + 1);
    benchmark::DoNotOptimize(converter::convertLine(mode, converter::Error::none, discard()));
  }
}

// Infix of 25 operands and 24 operators; postfix and prefix of 13 operands
// spaced out to 49 characters, the most whose fully bracketed infix fits.
const std::string infix49 = "a+b-c*d/e%f^g+h-i*j/k%l^m+n-o*p/q%r^s+t-u*v/w%x^y";
const std::string postfix49 = "a b + c - d * e / f + g - h * i / j + k - l * m /";
const std::string prefix49 = "/ * - + / * - + / * - + a b c d e f g h i j k l m";

BENCHMARK_CAPTURE(convert, InfixToPrefix, '1', infix49);
BENCHMARK_CAPTURE(convert, InfixToPostfix, '2', infix49);
BENCHMARK_CAPTURE(convert, PostfixToInfix, '3', postfix49);
BENCHMARK_CAPTURE(convert, PrefixToInfix, '4', prefix49);
BENCHMARK_CAPTURE(convert, PrefixToPostfix, '5', prefix49);
BENCHMARK_CAPTURE(convert, PostfixToPrefix, '6', postfix49);

}  // namespace

BENCHMARK_MAIN();
