#pragma once

// Standard input and output for unit tests: a pipe that holds given bytes,
// and a stream whose bytes come back as a string.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "console/input.h"

namespace support {

// An input stream that reads `bytes` and then the end of input.
struct PipedInput {
  explicit PipedInput(const std::string& bytes);
  ~PipedInput();
  PipedInput(const PipedInput&) = delete;
  PipedInput& operator=(const PipedInput&) = delete;

  std::unique_ptr<console::InputStream> stream;
};

// What `writer` writes to the stream it is given.
std::string written(const std::function<void(std::FILE*)>& writer);

}  // namespace support
