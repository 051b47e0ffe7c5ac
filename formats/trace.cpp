/*
 * Builds the rows, JSON Lines records and tree pictures of a trace. Each record is appended to the
 * caller's string: openStepRecord and openEndRecord leave their object open for further fields,
 * such as those of writeReasons or writeError, until closeRecord ends the line. No state passes
 * between these pieces, since the JSON functions place commas by the last byte already written.
 */
#include "formats/trace.h"

#include "formats/json.h"

namespace formats {

Trace traceFor(const Show& show, int fd) {
  return {showsAnything(show), show, lookAt(show, fd)};
}

Row stepRow(std::size_t step, std::int64_t column, std::string_view token) {
  return {textCell(std::to_string(step), 0), textCell(std::to_string(column), 0),
          textCell(token, 1)};
}

void writeBeginRecord(std::string& out, std::string_view expression, std::string_view source) {
  openObject(out);
  jsonField(out, "type", "begin");
  jsonField(out, "expression", expression);
  jsonField(out, "source", source);
  closeRecord(out);
}

void openStepRecord(std::string& out, std::string_view type, std::string_view key,
                    std::string_view token, int end, std::int64_t column) {
  openObject(out);
  jsonField(out, "type", type);
  jsonKey(out, key);
  // An end step has no token, and null keeps it apart from a token that is text.
  if (end == 1) {
    jsonNull(out);
  } else {
    jsonText(out, token);
  }
  jsonField(out, "column", column);
}

void writeReasons(std::string& out, std::span<const std::string> actions, std::string_view why) {
  writeTexts(out, "actions", actions);
  jsonField(out, "why", why);
}

void writeCharacters(std::string& out, std::string_view key, std::string_view characters) {
  jsonKey(out, key);
  openArray(out);
  for (std::size_t i = 0; i < characters.size(); ++i) {
    jsonText(out, characters.substr(i, 1));
  }
  closeArray(out);
}

void writeTexts(std::string& out, std::string_view key, std::span<const std::string> texts) {
  jsonKey(out, key);
  openArray(out);
  for (const std::string& text : texts) {
    jsonText(out, text);
  }
  closeArray(out);
}

void openEndRecord(std::string& out, const Trace& trace, std::string_view expression) {
  openObject(out);
  // The type tells this record from the step records before it, so it is left out when no steps
  // are shown.
  if (trace.show.steps == 1) {
    jsonField(out, "type", "end");
  }
  jsonField(out, "expression", expression);
}

void writeError(std::string& out, std::string_view reason, int placed, std::int64_t column) {
  jsonField(out, "error", reason);
  if (placed == 1) {
    jsonField(out, "column", column);
  }
}

void writePictures(std::string& out, const Trace& trace, std::string_view steps, const Tree& tree,
                   int root) {
  // DOT output stands alone: even without a root, neither steps nor text tree follow.
  if (trace.show.dot == 1) {
    if (root != noNode) {
      writeDot(out, tree, root);
    }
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

}  // namespace formats
