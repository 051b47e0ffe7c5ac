#pragma once

// What the fuzz targets share: feeding bytes as standard input, capturing
// what a stage writes, and failing loudly when a property does not hold.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "streams.h"

// Stops the run with a message; libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

// Longest input fed through a pipe in one go (a pipe holds 64 KiB).
inline constexpr std::size_t longestFuzzInput = 60000;
