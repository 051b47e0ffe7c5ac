// The global operator new and delete of the programs, replaced as the
// standard provides: a request that cannot be met is reported and the
// program aborts, which is what a bad_alloc that nobody catches ends in as
// well, since the programs raise and catch no exceptions. The errors that
// the standard library's containers detect go through libstdc++'s own
// functions, linked in with it: a program defines nothing in namespace std
// (.ci/run checks that no object of ours does).

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "cli/command_line.h"

namespace {

// Writes "NAME: WHAT" on standard error and aborts: no stdio, whose buffers
// may be what could not be had.
[[noreturn]] void giveUp(const char* what) {
  for (const char* part : {cli::programName, ": ", what, "\n"}) {
    if (part != nullptr) {
      ssize_t written = write(STDERR_FILENO, part, std::strlen(part));
      static_cast<void>(written);  // aborting either way
    }
  }
  std::abort();
}

}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    giveUp("memory exhausted");
  }
  return block;
}

void* operator new[](std::size_t size) {
  return operator new(size);
}

void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete[](void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
