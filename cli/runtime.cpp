// The parts of the C++ runtime that the programs' containers and `new`
// call, defined here rather than taken from libstdc++. Its versions throw,
// which links in its whole exception machinery (the unwinder, the
// demangler, the exception classes): dozens of symbols the dynamic loader
// would look up at every start, for code that raises no exception. The
// programs are built without exceptions, so each of these can only report
// and abort, which is what an exception nobody catches ends in as well.
// Replacing the global operator new and delete is the standard's own
// provision; the std::__throw_ functions are libstdc++'s hooks for the
// errors its containers detect, declared in <bits/functexcept.h>.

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

namespace std {

void __throw_bad_alloc() {
  giveUp("memory exhausted");
}

void __throw_bad_array_new_length() {
  giveUp("memory exhausted");
}

void __throw_length_error(const char* what) {
  giveUp(what);
}

void __throw_logic_error(const char* what) {
  giveUp(what);
}

void __throw_out_of_range(const char* what) {
  giveUp(what);
}

void __throw_out_of_range_fmt(const char* what, ...) {
  giveUp(what);
}

void __throw_invalid_argument(const char* what) {
  giveUp(what);
}

void __throw_bad_function_call() {
  giveUp("call of an empty function");
}

}  // namespace std
