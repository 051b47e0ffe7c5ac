#include "formats/json.h"

#include <array>
#include <charconv>

namespace formats {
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

// Appends a comma unless the next item is the first of its record, object
// or array, or the value of a key.
void separate(std::string& out) {
  if (!out.empty()) {
    char last = out.back();
    if (last != '{' && last != '[' && last != ':' && last != '\n') {
      out += ',';
    }
  }
}

void appendEscape(std::string& out, unsigned char byte) {
  constexpr char hex[] = "0123456789abcdef";
  switch (byte) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    default:
      break;
  }
  const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
  out.append(escape, sizeof escape);
}

// 1 when `byte` lies in [low, high].
int within(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high ? 1 : 0;
}

}  // namespace

void openObject(std::string& out) {
  separate(out);
  out += '{';
}

void closeObject(std::string& out) {
  out += '}';
}

void closeRecord(std::string& out) {
  out += "}\n";
}

void openArray(std::string& out) {
  separate(out);
  out += '[';
}

void closeArray(std::string& out) {
  out += ']';
}

void jsonKey(std::string& out, std::string_view name) {
  jsonText(out, name);
  out += ':';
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

void jsonText(std::string& out, std::string_view bytes) {
  separate(out);
  out += '"';
  std::size_t plainFrom = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    unsigned char need = byteNeeds[byte];
    if (need == 0) {
      ++i;
      continue;
    }
    std::size_t sequence = need == 2 ? utf8SequenceLength(bytes.substr(i)) : 0;
    if (sequence != 0) {
      i += sequence;
      continue;
    }
    // Runs of bytes that go as they are, appended in one piece.
    out.append(bytes.data() + plainFrom, i - plainFrom);
    appendEscape(out, byte);
    plainFrom = ++i;
  }
  out.append(bytes.data() + plainFrom, bytes.size() - plainFrom);
  out += '"';
}

void jsonInteger(std::string& out, std::int64_t value) {
  separate(out);
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void jsonNull(std::string& out) {
  separate(out);
  out += "null";
}

void jsonField(std::string& out, std::string_view name, std::string_view bytes) {
  jsonKey(out, name);
  jsonText(out, bytes);
}

void jsonField(std::string& out, std::string_view name, std::int64_t value) {
  jsonKey(out, name);
  jsonInteger(out, value);
}

}  // namespace formats
