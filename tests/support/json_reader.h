#pragma once

// A strict reader of one JSON text, for the tests that read the programs'
// records back: it accepts exactly what RFC 8259 allows, so a record the
// writer got wrong fails here instead of being read leniently.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace support {

struct Json {
  enum class Kind { null, boolean, number, text, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  std::int64_t number = 0;  // integers only: the records hold no other
  std::string text;         // bytes; a \u00XX escape gives the byte XX
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  // The field `name`, or a null one when there is none.
  const Json& operator[](const std::string& name) const;
  bool has(const std::string& name) const {
    return fields.count(name) == 1;
  }
};

// Reads `line` as one JSON value; returns false, with `error` saying where,
// when it is not exactly one.
bool readJson(std::string_view line, Json& value, std::string& error);

}  // namespace support
