#pragma once

// Runs a built program as a script would: in a new session, so there is no
// console and no key can ever be read, with the arguments given, standard
// input piped from a thread (or set up as a directory), and standard output
// and error captured whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace script {

enum class InputKind {
  pipe,       // the bytes of Invocation::input, then Invocation::stream
  directory,  // a directory, which opens but cannot be read
  closed,     // descriptor 0 closed before the program starts
};

enum class OutputKind {
  pipe,    // captured in Outcome::out
  full,    // /dev/full: every write fails with ENOSPC
  closed,  // descriptor 1 closed before the program starts
  merged,  // one pipe for standard output and error, captured in Outcome::out
};

// `pattern` over and over, `bytes` in all, then `tail`: input far larger
// than anything the test should hold in memory, written a block at a time.
struct Stream {
  std::string pattern;
  std::uint64_t bytes = 0;
  std::string tail;
};

struct Invocation {
  std::vector<std::string> arguments;  // after the program's name
  std::string input;                   // piped first
  Stream stream;                       // piped after `input`
  InputKind inputKind = InputKind::pipe;
  OutputKind outputKind = OutputKind::pipe;
};

struct Outcome {
  std::string out;
  std::string err;
  int exitStatus = -1;  // -1 when the program did not exit by itself
  int signal = 0;       // the signal that ended it, if one did
  // The program's peak resident memory. The kernel counts the forked copy
  // of the test process in it too, so it is only meaningful against
  // another run from the same test process.
  long peakKiB = 0;
};

// Runs `program` as `invocation` says and waits for it to end.
Outcome run(const std::string& program, const Invocation& invocation);

// Runs `program` with `arguments` and `input` piped to standard input.
Outcome run(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& input = "");

// `piece` written `times` times over.
std::string repeated(std::string_view piece, std::size_t times);

// Each of `lines` with a line break behind it.
std::string joinedLines(const std::vector<std::string>& lines);

// What a program writes to standard error for `lines`: each one as
// "NAME: LINE" on a line of its own.
std::string messages(std::string_view name, const std::vector<std::string>& lines);

// A fresh folder for the input files of one test, removed with everything
// in it when the test ends.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Writes `bytes` to the file `name` in the folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;

  std::string path() const {
    return folder.string();
  }

 private:
  std::filesystem::path folder;
};

}  // namespace script
