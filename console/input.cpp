#include "console/input.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace console {
namespace {

// Reads into `to`, retrying only on EINTR; 0 means end of input or failure,
// and a failure is kept in in.readError, so that it is not taken for the end.
std::size_t readSome(InputStream& in, unsigned char* to, std::size_t size) {
  ssize_t got = 0;
  do {
    got = read(in.fd, to, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    in.readError = errno;
    return 0;
  }
  return static_cast<std::size_t>(got);
}

// 1 when a read of `fd` would wait: nothing has come, and it has not ended.
int wouldWait(int fd) {
  pollfd watch = {fd, POLLIN, 0};
  return poll(&watch, 1, 0) == 0 ? 1 : 0;
}

// Bytes a terminal would hand over now without waiting.
int bytesWaiting(int fd) {
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) == 0 ? waiting : 0;
}

// A terminal gives a whole line to one large read, but once the key prompt
// has switched line editing off and on, everything typed ahead counts as one
// line: so take the line byte by byte, stopping at its end, or where the
// terminal has nothing more to give (Ctrl-D in mid-line).
std::size_t readTerminalLine(InputStream& in) {
  std::size_t count = readSome(in, in.buffer, 1);
  while (count > 0 && count < sizeof in.buffer && in.buffer[count - 1] != '\n' &&
         bytesWaiting(in.fd) > 0) {
    std::size_t got = readSome(in, in.buffer + count, 1);
    if (got == 0) {
      break;
    }
    count += got;
  }
  return count;
}

}  // namespace

void refillInput(InputStream& in) {
  // Asked before the flush: on a pipe isatty sets errno, which must still
  // tell why a failed flush failed when the caller looks.
  if (in.terminal < 0) {
    in.terminal = isatty(in.fd) == 1 ? 1 : 0;
  }
  in.position = 0;
  if (in.tie != nullptr && std::fflush(in.tie) != 0) {
    in.length = 0;
    in.ended = 1;
    return;
  }
  if (in.beforeWait != nullptr && in.terminal != 1 && wouldWait(in.fd) == 1) {
    in.beforeWait();
  }
  if (in.lineSource != nullptr) {
    in.length = in.lineSource(in);
  } else if (in.terminal == 1) {
    in.length = readTerminalLine(in);
  } else {
    in.length = readSome(in, in.buffer, sizeof in.buffer);
  }
  if (in.length == 0) {
    in.ended = 1;
  }
}

void attachInput(InputStream& in, int fd) {
  in.fd = fd;
  in.terminal = -1;
  in.ended = 0;
  in.readError = 0;
  in.position = 0;
  in.length = 0;
  in.lineSource = nullptr;
  in.beforeWait = nullptr;
}

std::size_t handOverLine(InputStream& in, std::span<const unsigned char>& line) {
  std::size_t count = std::min(line.size(), sizeof in.buffer);
  std::memcpy(in.buffer, line.data(), count);
  line = line.subspan(count);
  return count;
}

int refillAndRead(InputStream& in) {
  std::span<const unsigned char> bytes = bufferedInput(in);
  if (bytes.empty()) {
    return endOfInput;
  }
  consumeInput(in, 1);
  return bytes.front();
}

}  // namespace console
