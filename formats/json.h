#pragma once

// JSON Lines written by hand: a record is one object on one line, appended
// to a string that the caller writes out and clears, so that its room is
// reused from one record to the next. Commas need no state of their own: a
// value or a key follows a comma unless it opens its object or array, or
// follows the colon of its key.

#include <cstdint>
#include <string>
#include <string_view>

namespace formats {

// Appends "{" or "[" and their closing counterparts.
void openObject(std::string& out);
void closeObject(std::string& out);
void openArray(std::string& out);
// Closes the record's object and ends its line: the next record starts afresh.
void closeRecord(std::string& out);
void closeArray(std::string& out);

// Appends `name` as the key of the next value.
void jsonKey(std::string& out, std::string_view name);

// Appends `bytes` as a JSON string: the characters JSON reserves escaped,
// each control character as "\n", "\t" and the like or "\u00XX", a valid
// UTF-8 sequence as it is, and every byte that is no part of one as the
// "\u00XX" of that byte, so that no byte is lost and the line stays JSON.
void jsonText(std::string& out, std::string_view bytes);

void jsonInteger(std::string& out, std::int64_t value);
void jsonNull(std::string& out);

// A key and its value in one call.
void jsonField(std::string& out, std::string_view name, std::string_view bytes);
void jsonField(std::string& out, std::string_view name, std::int64_t value);

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 when
// its first byte starts none (a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF, or a sequence cut short).
std::size_t utf8SequenceLength(std::string_view bytes);

}  // namespace formats
