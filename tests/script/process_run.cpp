#include "process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace script {
namespace {

// Writes all of `bytes`; false once the reader has gone away.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Feeds the program's standard input and closes it, so the program sees
// its end. A program that stops reading early makes the writes fail with
// EPIPE, which simply ends the feeding.
void feed(int fd, const Invocation& invocation) {
  const Stream& stream = invocation.stream;
  bool open = writeAll(fd, invocation.input);
  if (open && stream.bytes > 0 && !stream.pattern.empty()) {
    std::string block;
    while (block.size() < 65536) {
      block += stream.pattern;
    }
    for (std::uint64_t left = stream.bytes; open && left > 0;) {
      std::size_t size = left < block.size() ? static_cast<std::size_t>(left) : block.size();
      open = writeAll(fd, std::string_view(block).substr(0, size));
      left -= size;
    }
  }
  if (open) {
    writeAll(fd, stream.tail);
  }
  close(fd);
}

// Reads standard output and error until both have ended.
void collect(int outFd, int errFd, Outcome& outcome) {
  pollfd watch[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* into[2] = {&outcome.out, &outcome.err};
  char chunk[65536];
  // poll skips a negative descriptor: standard output not piped.
  int open = (outFd >= 0 ? 1 : 0) + (errFd >= 0 ? 1 : 0);
  while (open > 0) {
    if (poll(watch, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    for (int k = 0; k < 2; ++k) {
      if (watch[k].fd < 0 || watch[k].revents == 0) {
        continue;
      }
      ssize_t got = read(watch[k].fd, chunk, sizeof chunk);
      if (got > 0) {
        into[k]->append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(watch[k].fd);
        watch[k].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

Outcome run(const std::string& program, const Invocation& invocation) {
  // A program that stops reading must not end the test with SIGPIPE; the
  // child puts the default back before it starts the program.
  std::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> words = {program};
  words.insert(words.end(), invocation.arguments.begin(), invocation.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  // The descriptors opened below must not land on 0, 1 or 2, which the
  // child sets up: should the test run with one of them closed, take it.
  int spare = open("/dev/null", O_RDWR);
  while (spare >= 0 && spare <= STDERR_FILENO) {
    spare = open("/dev/null", O_RDWR);
  }
  if (spare >= 0) {
    close(spare);
  }

  // Everything the child needs is opened here: between fork and exec it
  // only moves descriptors.
  int input[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  Outcome outcome;
  if (pipe2(err, O_CLOEXEC) != 0) {
    return outcome;
  }
  int inputFd = -1;
  if (invocation.inputKind == InputKind::directory) {
    inputFd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } else if (invocation.inputKind == InputKind::pipe && pipe2(input, O_CLOEXEC) == 0) {
    inputFd = input[0];
  }
  int outputFd = -1;
  if (invocation.outputKind == OutputKind::full) {
    outputFd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  } else if (invocation.outputKind != OutputKind::closed && pipe2(out, O_CLOEXEC) == 0) {
    outputFd = out[1];
  }

  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    setsid();
    if (invocation.inputKind == InputKind::closed) {
      close(STDIN_FILENO);
    } else {
      dup2(inputFd, STDIN_FILENO);
    }
    if (invocation.outputKind == OutputKind::closed) {
      close(STDOUT_FILENO);
    } else {
      dup2(outputFd, STDOUT_FILENO);
    }
    dup2(invocation.outputKind == OutputKind::merged ? outputFd : err[1], STDERR_FILENO);
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }

  close(err[1]);
  if (out[1] >= 0) {
    close(out[1]);
  } else if (outputFd >= 0) {
    close(outputFd);
  }
  std::thread writer;
  if (input[1] >= 0) {
    close(input[0]);
    writer = std::thread(feed, input[1], std::cref(invocation));
  } else if (inputFd >= 0) {
    close(inputFd);
  }
  collect(out[0], err[0], outcome);
  if (writer.joinable()) {
    writer.join();
  }

  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    outcome.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  outcome.peakKiB = usage.ru_maxrss;
  return outcome;
}

Outcome run(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& input) {
  Invocation invocation;
  invocation.arguments = arguments;
  invocation.input = input;
  return run(program, invocation);
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t k = 0; k < times; ++k) {
    text += piece;
  }
  return text;
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string messages(std::string_view name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += name;
    text += ": ";
    text += line;
    text += '\n';
  }
  return text;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "script-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) {
    folder = pattern;
  }
}

ScratchFolder::~ScratchFolder() {
  if (!folder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
}

std::string ScratchFolder::write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path file = folder / name;
  std::ofstream(file, std::ios::binary) << bytes;
  return file.string();
}

}  // namespace script
