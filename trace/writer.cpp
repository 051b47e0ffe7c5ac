/*
 * Gathers a run's settings and picks the writer for its format from one table.
 */
#include "trace/writer.h"

namespace trace {
namespace {

// Every format, once. Adding one is a writer and a row here.
constexpr WriterRow writerRows[] = {
    {Format::text, "text", makeTextWriter},    {Format::json, "json", makeJsonWriter},
    {Format::dot, "dot", makeDotWriter},       {Format::markdown, "markdown", makeMarkdownWriter},
    {Format::latex, "latex", makeLatexWriter}, {Format::html, "html", makeHtmlWriter},
};

}  // namespace

// `sheet` keeps its default here: no heading and no blanks.
Settings settingsFor(const Show& show, int fd) {
  return {showsAnything(show), show, lookAt(show, fd)};
}

int Writer::answerLineFollows() const {
  const Show& show = settings_.show;
  return show.format == Format::text && show.steps == 0 ? 1 : 0;
}

// The writer keeps a reference to `settings`, which must outlive it.
std::unique_ptr<Writer> makeWriter(const Settings& settings) {
  for (const WriterRow& row : writerRows) {
    if (row.format == settings.show.format) {
      return row.make(settings);
    }
  }
  // A format without a row falls back to text, so the result is not null for want of one.
  return makeTextWriter(settings);
}

}  // namespace trace
