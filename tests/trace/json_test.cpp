// JSON Lines as the trace writes them: strings escaped so that every line is
// JSON and no byte of the input is lost, and records put together.

#include "trace/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trace {
namespace {

struct EscapeCase {
  std::string bytes;
  std::string json;
};

TEST(JsonText, EscapesWhatJsonReservesAndKeepsEveryByte) {
  const std::vector<EscapeCase> cases = {
      {"2+3*4", R"("2+3*4")"},
      {"", R"("")"},
      {"a\"b\\c/", R"("a\"b\\c/")"},
      {"\n\t\r\b\f", R"("\n\t\r\b\f")"},
      {std::string("\x00\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
      // Valid UTF-8 of two, three and four bytes stays as it is.
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
      // Bytes that start no valid sequence: a stray continuation byte, an
      // overlong "/", a surrogate, a code point past U+10FFFF, a sequence
      // cut short by the end and by another character, bytes never used.
      {"\x80", R"("\u0080")"},
      {"\xc0\xaf", R"("\u00c0\u00af")"},
      {"\xed\xa0\x80", R"("\u00ed\u00a0\u0080")"},
      {"\xf4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},
      {"1\xe2\x82", R"("1\u00e2\u0082")"},
      {"\xe2\x82+", R"("\u00e2\u0082+")"},
      {"\xfe\xff", R"("\u00fe\u00ff")"},
      {"\xc3\xa9\xc3", "\"\xc3\xa9\\u00c3\""},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.json);
    JsonLines out;
    jsonText(out, c.bytes);
    EXPECT_EQ(jsonWritten(out), c.json);
  }
}

// Plain bytes go eight at a time: a byte that needs more is found at every
// place of a block, and in the bytes after the last whole block.
TEST(JsonText, FindsWhatNeedsEscapingAtEveryPlaceOfALongText) {
  struct Odd {
    char byte;
    std::string json;
  };
  const Odd odds[] = {{'"', "\\\""},       {'\\', "\\\\"},      {'\n', "\\n"},
                      {'\x1f', "\\u001f"}, {'\x7f', "\\u007f"}, {'\x80', "\\u0080"},
                      {'\xff', "\\u00ff"}};
  for (const Odd& odd : odds) {
    for (std::size_t at = 0; at < 20; ++at) {
      std::string text = std::string(at, 'a') + odd.byte + std::string(19 - at, 'z');
      SCOPED_TRACE(testing::PrintToString(text));
      JsonLines out;
      jsonText(out, text);
      EXPECT_EQ(jsonWritten(out),
                "\"" + std::string(at, 'a') + odd.json + std::string(19 - at, 'z') + "\"");
    }
  }
}

TEST(JsonRecord, PutsCommasBetweenItemsAndNoneAtTheStartOfARecord) {
  JsonLines out;
  openObject(out);
  jsonField(out, "type", "end");
  jsonKey(out, "postfix");
  openArray(out);
  jsonText(out, "2");
  jsonText(out, "3");
  closeArray(out);
  jsonKey(out, "empty");
  openArray(out);
  closeArray(out);
  jsonKey(out, "token");
  jsonNull(out);
  jsonKey(out, "tree");
  openObject(out);
  jsonField(out, "token", "2");
  closeObject(out);
  jsonField(out, "value", std::int64_t{-14});
  closeRecord(out);
  openObject(out);
  jsonField(out, "smallest", INT64_MIN);
  closeRecord(out);
  EXPECT_EQ(jsonWritten(out),
            "{\"type\":\"end\",\"postfix\":[\"2\",\"3\"],\"empty\":[],\"token\":null,"
            "\"tree\":{\"token\":\"2\"},\"value\":-14}\n"
            "{\"smallest\":-9223372036854775808}\n");
  // Emptied, it starts a record afresh in the room it kept.
  clearJson(out);
  openArray(out);
  jsonText(out, std::string(5000, 'x'));
  jsonNull(out);
  closeArray(out);
  EXPECT_EQ(jsonWritten(out), "[\"" + std::string(5000, 'x') + "\",null]");
}

TEST(Utf8SequenceLength, TakesTheLongestValidFormsAtTheirBounds) {
  struct Case {
    std::string bytes;
    std::size_t length;
  };
  const std::vector<Case> cases = {
      {"a", 1},
      {"\x7f", 1},
      {"\xc2\x80", 2},
      {"\xdf\xbf", 2},
      {"\xc1\xbf", 0},
      {"\xe0\xa0\x80", 3},
      {"\xe0\x9f\xbf", 0},
      {"\xed\x9f\xbf", 3},
      {"\xef\xbf\xbf", 3},
      {"\xf0\x90\x80\x80", 4},
      {"\xf0\x8f\xbf\xbf", 0},
      {"\xf4\x8f\xbf\xbf", 4},
      {"\xf5\x80\x80\x80", 0},
      {"\xe2\x28\xa1", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8SequenceLength(c.bytes), c.length);
  }
}

}  // namespace
}  // namespace trace
