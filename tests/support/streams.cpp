/*
 * Feeds and captures bytes through a pipe and a memory stream, without temporary files.
 */
#include "streams.h"

#include <unistd.h>

#include <cstdlib>

namespace support {

PipedInput::PipedInput(const std::string& bytes) : stream(new console::InputStream()) {
  int ends[2] = {-1, -1};
  if (pipe(ends) != 0) {
    std::abort();
  }
  // A pipe holds 64 KiB, more than any test writes.
  if (write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  // With no write end left open, reading past the last byte gives end of input instead of
  // blocking.
  close(ends[1]);
  stream->fd = ends[0];
}

PipedInput::~PipedInput() {
  close(stream->fd);
}

std::string written(const std::function<void(std::FILE*)>& writer) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  writer(out);
  // Closing flushes, which brings `text` and `size` up to date.
  std::fclose(out);
  std::string bytes(text, size);
  std::free(text);
  return bytes;
}

}  // namespace support
