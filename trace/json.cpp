#include "trace/json.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstring>

namespace trace {
namespace {

// What a byte needs in a JSON string: 0 nothing, 1 an escape, 2 a look at
// the UTF-8 sequence it may start. Looked up for every byte of every text.
constexpr std::array<unsigned char, 256> byteNeeds = [] {
  std::array<unsigned char, 256> needs{};
  for (int c = 0; c < 0x20; ++c) {
    needs[static_cast<std::size_t>(c)] = 1;
  }
  needs['"'] = 1;
  needs['\\'] = 1;
  needs[0x7F] = 1;  // allowed bare, but no reader need see it
  for (int c = 0x80; c < 0x100; ++c) {
    needs[static_cast<std::size_t>(c)] = 2;
  }
  return needs;
}();

// 1 when an item written next needs a comma before it: unless it is the
// first of its record, object or array, or the value of a key.
int needsComma(const JsonLines& out) {
  if (out.length == 0) {
    return 0;
  }
  char last = out.bytes[out.length - 1];
  return last != '{' && last != '[' && last != ':' && last != '\n' ? 1 : 0;
}

// Makes room for `size` more bytes: twice as much as before, or a block
// more than asked for, so that it happens seldom.
[[gnu::noinline]] char* grow(JsonLines& out, std::size_t size) {
  out.bytes.resize(std::max(2 * out.bytes.size(), out.length + size + 4096));
  return out.bytes.data() + out.length;
}

// Room for `size` more bytes at the end of what is written.
inline char* room(JsonLines& out, std::size_t size) {
  if (out.bytes.size() - out.length < size) {
    return grow(out, size);
  }
  return out.bytes.data() + out.length;
}

// Counts the bytes written into the room up to `end`.
void advance(JsonLines& out, const char* end) {
  out.length = static_cast<std::size_t>(end - out.bytes.data());
}

// Appends one byte, or a comma and the byte.
void appendMark(JsonLines& out, char mark, int comma) {
  char* to = room(out, 2);
  if (comma == 1) {
    *to++ = ',';
  }
  *to++ = mark;
  advance(out, to);
}

// Writes the escape of `byte` at `to` and returns where it ends.
char* writeEscape(char* to, unsigned char byte) {
  constexpr char hex[] = "0123456789abcdef";
  char letter = '\0';
  switch (byte) {
    case '"':
    case '\\':
      letter = static_cast<char>(byte);
      break;
    case '\n':
      letter = 'n';
      break;
    case '\t':
      letter = 't';
      break;
    case '\r':
      letter = 'r';
      break;
    case '\b':
      letter = 'b';
      break;
    case '\f':
      letter = 'f';
      break;
    default:
      break;
  }
  *to++ = '\\';
  if (letter != '\0') {
    *to++ = letter;
    return to;
  }
  const char rest[] = {'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
  std::memcpy(to, rest, sizeof rest);
  return to + sizeof rest;
}

// 1 when `byte` lies in [low, high].
int within(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high ? 1 : 0;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view bytes);

namespace {

// 1 when none of the eight bytes at `from` needs more than copying: none
// lies at or above 0x80, below the blank, or is a quote, a backslash or
// DEL. A byte lies below n (n <= 0x80) exactly when (x - n) & ~x has its
// high bit, in each byte of a block with no high bit set; a byte equal to c
// is one below 1 in x ^ c.
int plainBlock(const char* from) {
  constexpr std::uint64_t ones = 0x0101010101010101U;
  constexpr std::uint64_t high = 0x8080808080808080U;
  std::uint64_t x;
  std::memcpy(&x, from, sizeof x);
  auto below = [&](std::uint64_t v, std::uint64_t n) { return (v - ones * n) & ~v & high; };
  std::uint64_t odd = (x & high) | below(x, 0x20) | below(x ^ (ones * '"'), 1) |
                      below(x ^ (ones * '\\'), 1) | below(x ^ (ones * 0x7F), 1);
  return odd == 0 ? 1 : 0;
}

static_assert(
    [] {
      for (int c = 0; c < 256; ++c) {
        bool plain = c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
        if (plain != (byteNeeds[static_cast<std::size_t>(c)] == 0)) {
          return false;
        }
      }
      return true;
    }(),
    "plainBlock passes exactly the bytes that byteNeeds lets go as they are");

// Writes `bytes` as a JSON string at `to`, which has room for 2 + 6 times
// its size, and returns where it ends.
char* writeText(char* to, std::string_view bytes) {
  *to++ = '"';
  const char* from = bytes.data();
  const char* const end = from + bytes.size();
  while (from < end) {
    if (end - from >= 8 && plainBlock(from) == 1) {
      std::memcpy(to, from, 8);
      to += 8;
      from += 8;
      continue;
    }
    unsigned char byte = static_cast<unsigned char>(*from);
    unsigned char need = byteNeeds[byte];
    if (need == 0) {
      *to++ = *from++;
      continue;
    }
    std::size_t sequence =
        need == 2 ? utf8SequenceLength({from, static_cast<std::size_t>(end - from)}) : 0;
    if (sequence == 0) {
      to = writeEscape(to, byte);
      ++from;
      continue;
    }
    for (std::size_t k = 0; k < sequence; ++k) {
      *to++ = *from++;
    }
  }
  *to++ = '"';
  return to;
}

// jsonList for a list of strings of any kind, with room asked for once.
template <typename Text>
void writeList(JsonLines& out, std::span<const Text> items) {
  std::size_t worst = 3;
  for (const Text& item : items) {
    worst += 3 + 6 * item.size();
  }
  int comma = needsComma(out);
  char* to = room(out, worst);
  if (comma == 1) {
    *to++ = ',';
  }
  *to++ = '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      *to++ = ',';
    }
    to = writeText(to, items[i]);
  }
  *to++ = ']';
  advance(out, to);
}

}  // namespace

std::string_view jsonWritten(const JsonLines& out) {
  return {out.bytes.data(), out.length};
}

void clearJson(JsonLines& out) {
  out.length = 0;
}

void openObject(JsonLines& out) {
  appendMark(out, '{', needsComma(out));
}

void closeObject(JsonLines& out) {
  appendMark(out, '}', 0);
}

void closeRecord(JsonLines& out) {
  char* to = room(out, 2);
  to[0] = '}';
  to[1] = '\n';
  advance(out, to + 2);
}

void openArray(JsonLines& out) {
  appendMark(out, '[', needsComma(out));
}

void closeArray(JsonLines& out) {
  appendMark(out, ']', 0);
}

void jsonRaw(JsonLines& out, std::string_view text) {
  char* to = room(out, text.size());
  std::memcpy(to, text.data(), text.size());
  advance(out, to + text.size());
}

void jsonKey(JsonLines& out, std::string_view name) {
  // A key is a name of this program's own, which needs no escape.
  int comma = needsComma(out);
  char* to = room(out, name.size() + 4);
  if (comma == 1) {
    *to++ = ',';
  }
  *to++ = '"';
  for (char c : name) {
    *to++ = c;
  }
  *to++ = '"';
  *to++ = ':';
  advance(out, to);
}

std::size_t utf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) {
    return 0;
  }
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = at(0);
  // The range of the second byte and the length, by the lead byte; the
  // narrower ranges keep out overlong forms, surrogates and what lies past
  // U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  std::size_t length = 0;
  if (lead < 0x80) {
    return 1;
  } else if (within(lead, 0xC2, 0xDF) == 1) {
    length = 2;
  } else if (within(lead, 0xE0, 0xEF) == 1) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (within(lead, 0xF0, 0xF4) == 1) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (bytes.size() < length || within(at(1), low, high) != 1) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (within(at(i), 0x80, 0xBF) != 1) {
      return 0;
    }
  }
  return length;
}

void jsonText(JsonLines& out, std::string_view bytes) {
  // Room for the worst case, a comma, the quotes and six bytes for every
  // byte, is asked for once.
  int comma = needsComma(out);
  char* to = room(out, 3 + 6 * bytes.size());
  if (comma == 1) {
    *to++ = ',';
  }
  advance(out, writeText(to, bytes));
}

int isUtf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = utf8SequenceLength(bytes.substr(at));
    if (length == 0) {
      return 0;
    }
    at += length;
  }
  return 1;
}

namespace {

// Writes `bytes` in base64 at `to`, which has room for 4 bytes for every 3
// and 4 more, and returns where it ends.
char* writeBase64(char* to, std::string_view bytes) {
  constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t at = 0;
  auto byte = [&](std::size_t k) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[k]));
  };
  for (; at + 3 <= bytes.size(); at += 3) {
    unsigned bits = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
    const char four[] = {digits[bits >> 18], digits[(bits >> 12) & 63], digits[(bits >> 6) & 63],
                         digits[bits & 63]};
    std::memcpy(to, four, 4);
    to += 4;
  }
  std::size_t left = bytes.size() - at;
  if (left > 0) {
    unsigned bits = byte(at) << 16 | (left == 2 ? byte(at + 1) << 8 : 0);
    *to++ = digits[bits >> 18];
    *to++ = digits[(bits >> 12) & 63];
    *to++ = left == 2 ? digits[(bits >> 6) & 63] : '=';
    *to++ = '=';
  }
  return to;
}

// Writes the user's `bytes` at `to`, which has room for 14 + 6 times
// their size, and returns where it ends.
char* writeUserText(char* to, std::string_view bytes) {
  // Most are a token or an item of a stack: one byte, or a few, that need
  // nothing.
  if (bytes.size() == 1 && byteNeeds[static_cast<unsigned char>(bytes[0])] == 0) {
    const char quoted[] = {'"', bytes[0], '"'};
    std::memcpy(to, quoted, sizeof quoted);
    return to + sizeof quoted;
  }
  if (std::all_of(bytes.begin(), bytes.end(),
                  [](char c) { return byteNeeds[static_cast<unsigned char>(c)] == 0; })) {
    *to++ = '"';
    std::memcpy(to, bytes.data(), bytes.size());
    to += bytes.size();
    *to++ = '"';
    return to;
  }
  if (isUtf8(bytes) == 1) {
    return writeText(to, bytes);
  }
  constexpr std::string_view opening = "{\"bytes\":\"";
  std::memcpy(to, opening.data(), opening.size());
  to = writeBase64(to + opening.size(), bytes);
  *to++ = '"';
  *to++ = '}';
  return to;
}

}  // namespace

void jsonUserText(JsonLines& out, std::string_view bytes) {
  int comma = needsComma(out);
  char* to = room(out, 16 + 6 * bytes.size());
  if (comma == 1) {
    *to++ = ',';
  }
  advance(out, writeUserText(to, bytes));
}

void jsonUserList(JsonLines& out, std::span<const std::string_view> items) {
  std::size_t worst = 3;
  for (std::string_view item : items) {
    worst += 16 + 6 * item.size();
  }
  int comma = needsComma(out);
  char* to = room(out, worst);
  if (comma == 1) {
    *to++ = ',';
  }
  *to++ = '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      *to++ = ',';
    }
    to = writeUserText(to, items[i]);
  }
  *to++ = ']';
  advance(out, to);
}

void jsonPlain(JsonLines& out, std::string_view text) {
  assert(std::all_of(text.begin(), text.end(),
                     [](char c) { return byteNeeds[static_cast<unsigned char>(c)] == 0; }));
  int comma = needsComma(out);
  char* to = room(out, text.size() + 3);
  if (comma == 1) {
    *to++ = ',';
  }
  *to++ = '"';
  std::memcpy(to, text.data(), text.size());
  to += text.size();
  *to++ = '"';
  advance(out, to);
}

void jsonPlainList(JsonLines& out, std::span<const std::string_view> items) {
  openArray(out);
  for (std::string_view item : items) {
    jsonPlain(out, item);
  }
  closeArray(out);
}

// Writes `text` between quotes at `to` and returns where it ends.
char* writePlain(char* to, std::string_view text) {
  assert(std::all_of(text.begin(), text.end(),
                     [](char c) { return byteNeeds[static_cast<unsigned char>(c)] == 0; }));
  *to++ = '"';
  std::memcpy(to, text.data(), text.size());
  to += text.size();
  *to++ = '"';
  return to;
}

// Writes `key` at `to` and returns where it ends.
char* writeKey(char* to, std::string_view key) {
  std::memcpy(to, key.data(), key.size());
  return to + key.size();
}

void jsonPlainField(JsonLines& out, std::string_view key, std::string_view text) {
  char* to = room(out, key.size() + text.size() + 2);
  advance(out, writePlain(writeKey(to, key), text));
}

void jsonPlainListField(JsonLines& out, std::string_view key,
                        std::span<const std::string_view> items) {
  std::size_t size = key.size() + 2;
  for (std::string_view item : items) {
    size += item.size() + 3;
  }
  char* to = writeKey(room(out, size), key);
  *to++ = '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      *to++ = ',';
    }
    to = writePlain(to, items[i]);
  }
  *to++ = ']';
  advance(out, to);
}

void jsonPlainCharactersField(JsonLines& out, std::string_view key, std::string_view characters) {
  char* to = writeKey(room(out, key.size() + 2 + 4 * characters.size()), key);
  *to++ = '[';
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i > 0) {
      *to++ = ',';
    }
    to = writePlain(to, characters.substr(i, 1));
  }
  *to++ = ']';
  advance(out, to);
}

void jsonIntegerField(JsonLines& out, std::string_view key, std::int64_t value) {
  char* to = writeKey(room(out, key.size() + 21), key);
  advance(out, std::to_chars(to, to + 21, value).ptr);
}

void jsonList(JsonLines& out, std::span<const std::string_view> items) {
  writeList(out, items);
}

void jsonList(JsonLines& out, std::span<const std::string> items) {
  writeList(out, items);
}

void jsonCharacterList(JsonLines& out, std::string_view characters) {
  int comma = needsComma(out);
  char* to = room(out, 3 + 9 * characters.size());
  if (comma == 1) {
    *to++ = ',';
  }
  *to++ = '[';
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i > 0) {
      *to++ = ',';
    }
    to = writeText(to, characters.substr(i, 1));
  }
  *to++ = ']';
  advance(out, to);
}

void jsonIntegerList(JsonLines& out, std::span<const std::int32_t> values) {
  int comma = needsComma(out);
  char* to = room(out, 3 + 12 * values.size());
  if (comma == 1) {
    *to++ = ',';
  }
  *to++ = '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) {
      *to++ = ',';
    }
    to = std::to_chars(to, to + 11, std::int64_t{values[i]}).ptr;
  }
  *to++ = ']';
  advance(out, to);
}

void jsonInteger(JsonLines& out, std::int64_t value) {
  int comma = needsComma(out);
  char* to = room(out, 24);
  if (comma == 1) {
    *to++ = ',';
  }
  advance(out, std::to_chars(to, to + 21, value).ptr);
}

void jsonNull(JsonLines& out) {
  int comma = needsComma(out);
  char* to = room(out, 5);
  if (comma == 1) {
    *to++ = ',';
  }
  std::memcpy(to, "null", 4);
  advance(out, to + 4);
}

void jsonField(JsonLines& out, std::string_view name, std::string_view bytes) {
  jsonKey(out, name);
  jsonText(out, bytes);
}

void jsonField(JsonLines& out, std::string_view name, std::int64_t value) {
  jsonKey(out, name);
  jsonInteger(out, value);
}

}  // namespace trace
