#pragma once

// What the targets of the scripted reading share: a file that reaches the
// program through a pipe a piece at a time, and the answers, messages and
// status of a run, captured whole.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "console/input.h"
#include "fuzz_support.h"

// A number that stands for `bytes`, so that what a target varies besides
// them (where the reads end, an option) is the same on every run of them.
inline std::uint64_t seedOf(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325U;  // FNV-1a
  for (char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3U;
  }
  return hash;
}

// A file read a piece at a time, as from a pipe whose writer is slower than
// the reader: each refill of the stream takes one piece. Answers must not
// depend on where a read ends. The seed picks the pieces' lengths, up to
// all the buffer holds in one read, as a file gives it. The pieces come
// from memory: a pipe or a file for every input would cost more than the
// reading it feeds.
struct PiecewiseInput {
  PiecewiseInput(const std::string& bytes, std::uint64_t seed);
  PiecewiseInput(const PiecewiseInput&) = delete;
  PiecewiseInput& operator=(const PiecewiseInput&) = delete;

  std::unique_ptr<console::InputStream> stream;
  std::string_view left;         // what is still to come
  std::size_t longestPiece = 0;  // 0 for no limit but the buffer
  std::uint64_t draw = 1;        // xorshift64 state
};

// The input the stream's refills take their pieces from; one at a time.
inline PiecewiseInput* currentPiecewiseInput = nullptr;

inline std::size_t nextPiece(console::InputStream& in) {
  PiecewiseInput& input = *currentPiecewiseInput;
  std::size_t piece = std::min(input.left.size(), sizeof in.buffer);
  if (input.longestPiece != 0) {
    input.draw ^= input.draw << 13;
    input.draw ^= input.draw >> 7;
    input.draw ^= input.draw << 17;
    piece = std::min(piece, 1 + static_cast<std::size_t>(input.draw % input.longestPiece));
  }
  std::memcpy(in.buffer, input.left.data(), piece);
  input.left.remove_prefix(piece);
  return piece;
}

inline PiecewiseInput::PiecewiseInput(const std::string& bytes, std::uint64_t seed)
    : stream(new console::InputStream()), left(bytes), draw(seed | 1) {
  // The longest piece of each kind of writer; 0 is a plain pipe, whose reads
  // take all there is, like those of a file. Pieces of 1 to 8 bytes end
  // reads at every place a word can be cut; pieces of one byte each would
  // add no place, only refills.
  constexpr std::size_t longestPieces[] = {0, 8, 64, 4096};
  longestPiece = longestPieces[seed % std::size(longestPieces)];
  console::attachInput(*stream, -1);
  stream->lineSource = nextPiece;
  currentPiecewiseInput = this;
}

// What a scripted run leaves: its standard output, its messages, both in
// the order they reached their streams, and its status.
struct ScriptRun {
  std::string answers;
  std::string messages;
  std::string both;
  int status = -1;
};

// A stream whose bytes are kept in `own` and, in the order they come, in
// `both`, which another stream shares.
struct Sink {
  std::string* own;
  std::string* both;
};

inline ssize_t appendToSink(void* cookie, const char* bytes, std::size_t size) {
  Sink* sink = static_cast<Sink*>(cookie);
  sink->own->append(bytes, size);
  sink->both->append(bytes, size);
  return static_cast<ssize_t>(size);
}

inline std::FILE* openSink(Sink& sink) {
  cookie_io_functions_t io = {};
  io.write = appendToSink;
  std::FILE* stream = fopencookie(&sink, "w", io);
  if (stream == nullptr) {
    std::abort();
  }
  return stream;
}

// Runs `run(out)`, which returns a status, with its answers going to `out`
// and its messages to a stream of their own, then ends as a program does,
// with cli::finish. `lineByLine` 1 hands each answer over as it is made, as
// when the input is a terminal; 0 gathers them in blocks, as for a file.
inline ScriptRun runScripted(int lineByLine, const std::function<int(std::FILE*)>& run) {
  ScriptRun result;
  Sink answers = {&result.answers, &result.both};
  Sink messages = {&result.messages, &result.both};
  // Buffered, as standard output is; the messages unbuffered, as standard
  // error is, so that `both` shows where each came between the answers.
  std::FILE* out = openSink(answers);
  cli::messageStream = openSink(messages);
  std::setvbuf(cli::messageStream, nullptr, _IONBF, 0);
  cli::answers.inputIsTerminal = lineByLine;
  result.status = cli::finish(out, run(out));
  FUZZ_CHECK(cli::answers.length == 0);
  // Both streams close now; the program must not be left holding them.
  cli::answers.out = nullptr;
  cli::answers.inputIsTerminal = 0;
  std::fclose(cli::messageStream);
  cli::messageStream = nullptr;
  std::fclose(out);
  return result;
}

// Fails, showing the first line where they part, when the text a run wrote
// is not the text expected.
inline void checkSameText(const std::string& seen, const std::string& expected, const char* what) {
  if (seen == expected) {
    return;
  }
  std::size_t line = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i < seen.size() && i < expected.size() && seen[i] == expected[i]; ++i) {
    if (seen[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  // An empty line and no line at all must not look alike.
  auto lineAt = [start](const std::string& text) -> std::string {
    if (start >= text.size()) {
      return "no more lines";
    }
    std::string_view rest = std::string_view(text).substr(start);
    std::size_t end = rest.find('\n');
    return "\"" + cli::shownText(rest.substr(0, end), 200) + "\"" +
           (end == std::string_view::npos ? " without a line end" : "");
  };
  std::fprintf(stderr, "%s differ at their line %zu:\n  seen:     %s\n  expected: %s\n", what, line,
               lineAt(seen).c_str(), lineAt(expected).c_str());
  std::abort();
}
