#pragma once

// JSON Lines written by hand: a record is one object on one line, written
// into a buffer that the caller writes out and empties, so that its room is
// reused from one record to the next. Commas need no state of their own: a
// value or a key follows a comma unless it opens its object or array, or
// follows the colon of its key, or starts a line.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace trace {

// Records on their way out. Only the first `length` bytes of `bytes` are
// written; the rest is room, made a block at a time, so that a write asks
// for room once and then stores its bytes without a test for each.
struct JsonLines {
  std::string bytes;
  std::size_t length = 0;
};

// What is written so far.
std::string_view jsonWritten(const JsonLines& out);

// Empties the buffer, keeping its room.
void clearJson(JsonLines& out);

// Appends "{" or "[" and their closing counterparts.
void openObject(JsonLines& out);
void closeObject(JsonLines& out);
void openArray(JsonLines& out);
void closeArray(JsonLines& out);
// Closes the record's object and ends its line: the next record starts afresh.
void closeRecord(JsonLines& out);

// Appends `text` as it is: JSON put together beforehand, such as the
// keys and marks a record always starts with.
void jsonRaw(JsonLines& out, std::string_view text);

// Appends `name`, which needs no escape, as the key of the next value.
void jsonKey(JsonLines& out, std::string_view name);

// Appends `bytes` as a JSON string: the characters JSON reserves escaped,
// each control character as "\n", "\t" and the like or "\u00XX", a valid
// UTF-8 sequence as it is, and every byte that is no part of one as the
// "\u00XX" of that byte, so that no byte is lost and the line stays JSON.
void jsonText(JsonLines& out, std::string_view bytes);

// Appends text that carries the user's bytes: a JSON string when they are
// UTF-8, else {"bytes":"BASE64"} of them, so that nothing is lost and no
// two texts read alike.
void jsonUserText(JsonLines& out, std::string_view bytes);
void jsonUserList(JsonLines& out, std::span<const std::string_view> items);

// 1 when `bytes` are all UTF-8.
int isUtf8(std::string_view bytes);

// Appends ["...","..."]: each of `items` as jsonText writes it, in one go.
void jsonList(JsonLines& out, std::span<const std::string_view> items);
void jsonList(JsonLines& out, std::span<const std::string> items);

// Appends ["c","c",...]: a string for each byte of `characters`.
void jsonCharacterList(JsonLines& out, std::string_view characters);

// Appends [N,N,...].
void jsonIntegerList(JsonLines& out, std::span<const std::int32_t> values);

// jsonText for a text that needs no escape at all: printable ASCII without
// a quote or a backslash, as every text a program puts together from its
// own words and operator characters is. Debug builds assert it.
void jsonPlain(JsonLines& out, std::string_view text);
void jsonPlainList(JsonLines& out, std::span<const std::string_view> items);

// `key`, JSON of the program's own that follows a value, such as
// ,"why": then the value, each in one go: a record has tens of them.
void jsonPlainField(JsonLines& out, std::string_view key, std::string_view text);
void jsonPlainListField(JsonLines& out, std::string_view key,
                        std::span<const std::string_view> items);
// A list of the characters of `characters`, each a string needing no escape.
void jsonPlainCharactersField(JsonLines& out, std::string_view key, std::string_view characters);
void jsonIntegerField(JsonLines& out, std::string_view key, std::int64_t value);

void jsonInteger(JsonLines& out, std::int64_t value);
void jsonNull(JsonLines& out);

// A key and its value in one call.
void jsonField(JsonLines& out, std::string_view name, std::string_view bytes);
void jsonField(JsonLines& out, std::string_view name, std::int64_t value);

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 when
// its first byte starts none (a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF, or a sequence cut short).
std::size_t utf8SequenceLength(std::string_view bytes);

}  // namespace trace
