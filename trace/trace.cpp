/*
 * Builds the parts of JSON trace records and joins one expression's text pictures. The record
 * functions append to the caller's JsonLines in call order, which is thus the order of the keys.
 * writeBeginRecord writes a whole record, while openStepRecord and openEndRecord leave theirs open
 * for the field writers to extend, and the caller must close them. Nothing is kept here between
 * calls.
 */
#include "trace/trace.h"

#include "trace/json.h"

namespace trace {

Trace traceFor(const Show& show, int fd) {
  return {showsAnything(show), show, lookAt(show, fd)};
}

// The cells follow the order of stepColumns: step 3 at column 5 reading "+" gives "3", "5" and a
// marked "+".
Row stepRow(std::size_t step, std::int64_t column, std::string_view token) {
  return {textCell(std::to_string(step), 0), textCell(std::to_string(column), 0),
          textCell(token, 1)};
}

void writeBeginRecord(JsonLines& out, std::string_view expression, std::string_view source) {
  jsonRaw(out, "{\"type\":\"begin\",\"expression\":");
  jsonText(out, expression);
  jsonRaw(out, ",\"source\":");
  jsonText(out, source);
  closeRecord(out);
}

void openStepRecord(JsonLines& out, std::string_view opening, std::string_view token, int end,
                    int plain, std::int64_t column) {
  jsonRaw(out, opening);
  // The end is tested before `plain`, and `token` is then not read.
  if (end == 1) {
    jsonNull(out);
  } else if (plain == 1) {
    jsonPlain(out, token);
  } else {
    jsonText(out, token);
  }
  jsonIntegerField(out, ",\"column\":", column);
}

void writeReasons(JsonLines& out, std::span<const std::string_view> actions, std::string_view why,
                  int plain) {
  if (plain == 1) {
    jsonPlainListField(out, ",\"actions\":", actions);
    jsonPlainField(out, ",\"why\":", why);
    return;
  }
  jsonRaw(out, ",\"actions\":");
  jsonList(out, actions);
  jsonRaw(out, ",\"why\":");
  jsonText(out, why);
}

void writeCharacters(JsonLines& out, std::string_view key, std::string_view characters, int plain) {
  if (plain == 1) {
    jsonPlainCharactersField(out, key, characters);
    return;
  }
  // `key` goes out as it stands, so it must bring its own comma, quotes and colon.
  jsonRaw(out, key);
  jsonCharacterList(out, characters);
}

void writeTexts(JsonLines& out, std::string_view key, std::span<const std::string> texts) {
  jsonRaw(out, key);
  jsonList(out, texts);
}

void openEndRecord(JsonLines& out, const Trace& trace, std::string_view expression) {
  jsonRaw(out, trace.show.steps == 1 ? "{\"type\":\"end\",\"expression\":" : "{\"expression\":");
  jsonText(out, expression);
}

void writeError(JsonLines& out, std::string_view reason, int placed, std::int64_t column) {
  jsonRaw(out, ",\"error\":");
  jsonText(out, reason);
  if (placed == 1) {
    jsonRaw(out, ",\"column\":");
    jsonInteger(out, column);
  }
}

void writePictures(std::string& out, const Trace& trace, std::string_view steps, const Tree& tree,
                   int root) {
  if (trace.show.dot == 1) {
    if (root != noNode) {
      writeDot(out, tree, root);
    }
    // Returns even without a tree, so that no step text gets in among the digraphs.
    return;
  }
  if (trace.show.steps == 1) {
    out += steps;
  }
  if (root != noNode && trace.show.tree == 1) {
    out += trace.show.steps == 1 ? "tree:\n" : "";
    writeTreeText(out, tree, root, trace.look.utf8);
  }
}

}  // namespace trace
