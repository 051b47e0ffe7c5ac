/*
 * Reads one JSON value from a line of text into a Json tree by recursive descent, and gives a
 * message with a byte offset when the text breaks the grammar. readJson starts a Reader at byte 0;
 * value looks at the next character and hands over to the reader of that kind, and array and
 * object call value again for what they hold. These share one cursor and one error, and a false
 * return passes straight up. Numbers are integers only, and a key given twice is refused.
 */
#include "json_reader.h"

#include <cstdlib>

namespace support {
namespace {

// The cursor `at` moves forward only and stays at or below text.size(), which the substr calls
// rely on. `text` is a view, so the line must outlive the Reader.
struct Reader {
  std::string_view text;
  std::size_t at = 0;
  std::string error;

  // Keeps the first message only, and returns false so that a caller can write `return fail(...)`.
  // The offset is wherever the cursor stands: after an unknown escape's letter, but on the lead
  // byte of a bad UTF-8 sequence.
  bool fail(const std::string& why) {
    if (error.empty()) {
      error = why + " at byte " + std::to_string(at);
    }
    return false;
  }
  void skipBlanks() {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
      ++at;
    }
  }
  bool take(char c) {
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  bool word(std::string_view w) {
    if (text.substr(at, w.size()) == w) {
      at += w.size();
      return true;
    }
    return false;
  }
  bool value(Json& out);
  bool string(std::string& out);
  bool escape(std::string& out);
  bool utf8(std::string& out);
  bool number(Json& out);
  bool array(Json& out);
  bool object(Json& out);
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends code point `cp` in UTF-8, except that U+0080 to U+00FF stand for
// the bytes the writer could not give as UTF-8: the records use no other
// characters there.
void appendCodePoint(std::string& out, unsigned cp) {
  if (cp < 0x100) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Three bytes are enough, since four hex digits reach no further than U+FFFF: 20AC gives E2 82
    // AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool Reader::escape(std::string& out) {
  if (at >= text.size()) return fail("escape cut short");
  char c = text[at++];
  switch (c) {
    case '"':
      out += '"';
      return true;
    case '\\':
      out += '\\';
      return true;
    case '/':
      out += '/';
      return true;
    case 'b':
      out += '\b';
      return true;
    case 'f':
      out += '\f';
      return true;
    case 'n':
      out += '\n';
      return true;
    case 'r':
      out += '\r';
      return true;
    case 't':
      out += '\t';
      return true;
    case 'u':
      break;
    default:
      return fail("unknown escape");
  }
  unsigned cp = 0;
  for (int k = 0; k < 4; ++k) {
    int digit = at < text.size() ? hexDigit(text[at]) : -1;
    if (digit < 0) return fail("bad \\u escape");
    cp = cp * 16 + static_cast<unsigned>(digit);
    ++at;
  }
  if (cp >= 0xD800 && cp <= 0xDFFF) return fail("surrogate escape");
  appendCodePoint(out, cp);
  return true;
}

// A raw byte at or above 0x80 must start a whole UTF-8 sequence: its lead
// byte says how many continuation bytes follow, and the code point it
// gives is no overlong form, no surrogate and not past U+10FFFF.
bool Reader::utf8(std::string& out) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t count = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // The last continuation byte is at `at + count`, so that index must lie inside the text.
  if (count == 0 || lead > 0xF4 || at + count >= text.size()) {
    return fail("a byte that starts no UTF-8 sequence");
  }
  // Keeps the lead byte's payload bits: for E2, count is 2, the mask is 0x0F and cp starts as 2;
  // 82 and AC then make it 0x20AC.
  unsigned cp = lead & (0x3F >> count);
  for (std::size_t k = 1; k <= count; ++k) {
    unsigned char next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return fail("a UTF-8 sequence cut short");
    cp = (cp << 6) | (next & 0x3F);
  }
  // The smallest code point that needs each count of continuation bytes; a lower one is an
  // overlong form, as C0 80 is for 0.
  const unsigned least[] = {0, 0x80, 0x800, 0x10000};
  if (cp < least[count] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return fail("an invalid UTF-8 sequence");
  }
  out.append(text.substr(at, count + 1));
  at += count + 1;
  return true;
}

bool Reader::string(std::string& out) {
  if (!take('"')) return fail("string expected");
  while (at < text.size()) {
    // Unsigned, because a byte from 0x80 up would be negative where char is signed and pass for a
    // control character.
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == '"') {
      ++at;
      return true;
    }
    if (c < 0x20) return fail("bare control character");
    if (c >= 0x80) {
      if (!utf8(out)) return false;
      continue;
    }
    ++at;
    if (c == '\\') {
      if (!escape(out)) return false;
    } else {
      out += static_cast<char>(c);
    }
  }
  return fail("string not closed");
}

bool Reader::number(Json& out) {
  std::size_t start = at;
  take('-');
  // A leading zero ends the number: "01" reads as 0, and the 1 left over fails in the caller.
  if (take('0')) {
  } else if (at < text.size() && text[at] >= '1' && text[at] <= '9') {
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  } else {
    return fail("number expected");
  }
  if (at < text.size() && (text[at] == '.' || text[at] == 'e' || text[at] == 'E')) {
    return fail("a number that is no integer");
  }
  out.kind = Json::Kind::number;
  out.number = std::strtoll(std::string(text.substr(start, at - start)).c_str(), nullptr, 10);
  return true;
}

bool Reader::array(Json& out) {
  out.kind = Json::Kind::array;
  skipBlanks();
  if (take(']')) return true;
  for (;;) {
    // The item is read in place. After a comma a value must follow, so "[1,]" fails at the
    // bracket.
    out.items.emplace_back();
    if (!value(out.items.back())) return false;
    skipBlanks();
    if (take(']')) return true;
    if (!take(',')) return fail("',' or ']' expected");
  }
}

bool Reader::object(Json& out) {
  out.kind = Json::Kind::object;
  skipBlanks();
  if (take('}')) return true;
  for (;;) {
    skipBlanks();
    std::string name;
    if (!string(name)) return false;
    skipBlanks();
    if (!take(':')) return fail("':' expected");
    // Checked before fields[name], which would itself create the key.
    if (out.fields.count(name) != 0) return fail("key '" + name + "' twice");
    if (!value(out.fields[name])) return false;
    skipBlanks();
    if (take('}')) return true;
    if (!take(',')) return fail("',' or '}' expected");
  }
}

bool Reader::value(Json& out) {
  skipBlanks();
  if (take('{')) return object(out);
  if (take('[')) return array(out);
  if (at < text.size() && text[at] == '"') {
    out.kind = Json::Kind::text;
    return string(out.text);
  }
  // Leaves `out` as it came, a fresh Json from each caller, so a null field looks the same as a
  // missing one through operator[].
  if (word("null")) return true;
  if (word("true") || word("false")) {
    out.kind = Json::Kind::boolean;
    // Tells the words apart by their ends, "ue" against "se".
    out.boolean = text[at - 1] == 'e' && text[at - 2] == 'u';
    return true;
  }
  return number(out);
}

}  // namespace

// A missing name gives a shared empty Json, so lookups can be chained without a check at each
// step.
const Json& Json::operator[](const std::string& name) const {
  static const Json none;
  auto found = fields.find(name);
  return found == fields.end() ? none : found->second;
}

bool readJson(std::string_view line, Json& value, std::string& error) {
  Reader reader{line, 0, {}};
  value = Json{};
  bool read = reader.value(value);
  reader.skipBlanks();
  // Only blanks may follow the value. On failure `value` may hold the part read so far; on success
  // `error` is empty.
  if (read && reader.at != line.size()) {
    read = reader.fail("more after the value");
  }
  error = reader.error;
  return read;
}

}  // namespace support
