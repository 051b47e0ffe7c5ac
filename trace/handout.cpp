#include "trace/handout.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "trace/json.h"

namespace trace {
namespace {

constexpr Column answerColumns[] = {
    {"where", 0, 0, Mark::added},
    {"expression", 0, 0, Mark::added},
    {"answer", 0, 0, Mark::added},
};

}  // namespace

void appendEscaped(std::string& out, std::string_view text, const std::array<bool, 256>& special,
                   void (*replace)(std::string& out, char c), int utf8,
                   const std::array<bool, 256>* stops) {
  // The first byte that asks for more than a copy: one that the format
  // replaces, or with `utf8` one that is not printable ASCII; `stops`
  // names both at once.
  std::size_t first = 0;
  if (stops != nullptr) {
    while (first < text.size() && !(*stops)[static_cast<unsigned char>(text[first])]) {
      ++first;
    }
  } else {
    while (first < text.size() && !special[static_cast<unsigned char>(text[first])] &&
           (utf8 == 0 || (text[first] >= ' ' && text[first] <= '~'))) {
      ++first;
    }
  }
  if (first == text.size()) {
    out += text;  // as nearly every text is
    return;
  }
  // The bytes before `first` are printable ASCII, which shownUtf8 keeps.
  std::string shown;
  if (utf8 == 1 && isPlain(text.substr(first), {}) == 0) {
    shown = shownUtf8(text);
    text = shown;
  }
  std::size_t run = 0;
  for (std::size_t at = first; at < text.size(); ++at) {
    if (special[static_cast<unsigned char>(text[at])]) {
      out.append(text.substr(run, at - run));
      replace(out, text[at]);
      run = at + 1;
    }
  }
  out.append(text.substr(run));
}

std::string escapedText(std::string_view text, Escape escape) {
  std::string out;
  escape(out, text);
  return out;
}

namespace {

// The room past the longest a row can be, for the moves of whole pieces.
constexpr std::size_t slack = Tag().bytes.size();

// 0 when `source`, which holds every byte of a table's cells that `bytes`
// replaces, holds none: then no cell does, and none is searched. 1 when
// it does or there is no such text.
int mayReplace(std::optional<std::string_view> source, const CellBytes& bytes) {
  if (!source) {
    return 1;
  }
  const char* end = source->data() + source->size();
  return nextReplaced(source->data(), end, bytes) == end ? 0 : 1;
}

// `text`, a part of a cell in `source` (a Table, or a RowStream's bytes,
// with room for moves past it), escaped at `at`: the runs of bytes written
// as themselves copied whole out of it (nearly every cell is one run), each
// other byte as its replacement; copied whole at once when `replacing` is 0.
template <int replacing, class Source>
char* putEscaped(char* at, const Source& source, std::string_view text, const CellBytes& bytes) {
  const char* c = text.data();
  const char* const end = c + text.size();
  if constexpr (replacing == 0) {
    // The source holds every byte replaced, and it holds none.
    assert(nextReplaced(c, end, bytes) == end);
    return source.copyOut(at, text);
  }
  while (c != end) {
    const char* const run = c;
    c = nextReplaced(c, end, bytes);
    at = source.copyOut(at, {run, static_cast<std::size_t>(c - run)});
    if (c != end) {
      at = putPiece(at, bytes.forms[static_cast<unsigned char>(*c)]);
      ++c;
    }
  }
  return at;
}

// The cell `text` escaped, its part [markFrom, markTo) between the marks of `mark`.
template <int replacing, class Source>
char* putCell(char* at, const Source& source, std::string_view text, const Cell& marks, Mark mark,
              const RowLook& look) {
  assert(isPlain(text, {}) == 1);
  const CellBytes& bytes = *look.bytes;
  std::size_t from = std::min(marks.markFrom, text.size());
  std::size_t to = std::min(marks.markTo, text.size());
  if (from >= to) {
    return putEscaped<replacing>(at, source, text, bytes);
  }
  at = putEscaped<replacing>(at, source, text.substr(0, from), bytes);
  auto kind = static_cast<std::size_t>(mark);
  at = putPiece(at, look.markOpen[kind]);
  at = putEscaped<replacing>(at, source, text.substr(from, to - from), bytes);
  at = putPiece(at, look.markClose[kind]);
  return putEscaped<replacing>(at, source, text.substr(to), bytes);
}

// A RowStream's bytes, which it keeps with room for moves past them.
struct Moves {
  static char* copyOut(char* at, std::string_view text) {
    return Table::copyInMoves(at, text);
  }
};

// 1 when `kept` is `raw` escaped by `bytes`: what a column of items keeps
// of the row before, for the builds with assertions to check.
[[maybe_unused]] bool escapesTo(std::string_view raw, std::string_view kept,
                                const CellBytes& bytes) {
  std::string source(raw);
  source.resize(raw.size() + Table::slack);
  std::string escaped(raw.size() * ByteForm().bytes.size() + Table::slack, '\0');
  const char* end = putEscaped<1>(escaped.data(), Moves(), {source.data(), raw.size()}, bytes);
  return std::string_view(escaped.data(), static_cast<std::size_t>(end - escaped.data())) == kept;
}

// The tags `parts` one after another, as one tag.
Tag joined(std::initializer_list<Tag> parts) {
  std::array<char, Tag().bytes.size()> text{};
  std::size_t size = 0;
  for (const Tag& part : parts) {
    assert(size + part.size() < text.size());  // as fitsItsRoom checks of every look
    std::memcpy(text.data() + size, part.bytes.data(), part.size());
    size += part.size();
  }
  return Tag(std::string_view(text.data(), size));
}

// Appends the rows of `table`, each cell after its tag in `before`, and
// `after` the last: each row into room for the longest it can be, `fixed`
// the most that its tags take, then the text is cut to what was written.
template <int replacing>
void putRows(std::string& out, const Table& table, const RowLook& look, std::span<const Tag> before,
             const Tag& after, std::size_t fixed) {
  std::span<const Column> columns = table.columns();
  std::size_t used = out.size();
  for (std::size_t row = 0; row < table.rowCount(); ++row) {
    // A row's cells lie one after another in the table's text.
    std::size_t bytes = table.cell(row, columns.size() - 1).to - table.cell(row, 0).from;
    std::size_t room = fixed + slack + bytes * look.longest;
    char* const first = roomIn(out, used, room);
    char* at = first;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      at = putPiece(at, before[k]);
      const Cell& cell = table.cell(row, k);
      at = putCell<replacing>(at, table, table.textOf(cell), cell, columns[k].mark, look);
    }
    at = putPiece(at, after);
    assert(at + slack <= first + room);
    used += static_cast<std::size_t>(at - first);
  }
  out.resize(used);
}

}  // namespace

RowTags rowTagsOf(std::span<const Column> columns, const RowLook& look) {
  RowTags tags;
  tags.fixed = look.rowOpen.size() + look.rowClose.size();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    tags.fixed += std::max(look.cellOpen[0].size(), look.cellOpen[1].size()) +
                  look.cellClose.size() + look.between.size() + longestOf(look.markOpen) +
                  longestOf(look.markClose);
  }
  assert(!columns.empty() && columns.size() <= tags.before.size());
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Tag& open = look.cellOpen[columns[k].rightAligned == 1 ? 1 : 0];
    tags.before[k] =
        k == 0 ? joined({look.rowOpen, open}) : joined({look.cellClose, look.between, open});
  }
  tags.after = joined({look.cellClose, look.rowClose});
  return tags;
}

void appendRows(std::string& out, const Table& table, const RowLook& look,
                std::optional<std::string_view> source) {
  const std::size_t count = table.columns().size();
  const RowTags tags = rowTagsOf(table.columns(), look);
  if (mayReplace(source, *look.bytes) == 1) {
    putRows<1>(out, table, look, {tags.before.data(), count}, tags.after, tags.fixed);
  } else {
    putRows<0>(out, table, look, {tags.before.data(), count}, tags.after, tags.fixed);
  }
}

void RowStream::clear(std::span<const Column> columns, int printable) {
  columns_ = columns;
  printable_ = printable;
  rows_ = 0;
  column_ = 0;
}

void RowStream::start(std::string& out, const RowLook& look, int replacing) {
  out_ = &out;
  look_ = &look;
  tags_ = &tagsOf(columns_);
  fixedRoom_ = tags_->fixed + slack;
  longest_ = look.longest;
  used_ = out.size();
  replacing_ = replacing;
}

const RowTags& RowStream::tagsOf(std::span<const Column> columns) {
  // Every set of columns is one of the fixed tables of steps.cpp, so that
  // where it lies names it; a writer has one look.
  for (const auto& [first, tags] : tagSets_) {
    if (first == columns.data()) {
      return tags;
    }
  }
  tagSets_.emplace_back(columns.data(), rowTagsOf(columns, *look_));
  return tagSets_.back().second;
}

void RowStream::grow(std::size_t most) {
  roomIn(*out_, used_, fixedRoom_ + most * longest_);
}

namespace {

// `text`, which has no room past it, escaped at `at` as putEscaped does.
char* putEscapedText(char* at, std::string_view text, const CellBytes& bytes) {
  const char* c = text.data();
  const char* const end = c + text.size();
  while (c != end) {
    const char* const run = c;
    c = nextReplaced(c, end, bytes);
    at = put(at, {run, static_cast<std::size_t>(c - run)});
    if (c != end) {
      at = putPiece(at, bytes.forms[static_cast<unsigned char>(*c)]);
      ++c;
    }
  }
  return at;
}

}  // namespace

inline char* RowStream::putText(char* at, std::string_view text, int marked) {
  if (printable_ == 0 && isPlain(text, {}) == 0) {
    // Shown first, as every cell is: out of the way of the common case.
    if (text.size() > spare_.size()) {
      spare_.resize(2 * text.size());
    }
    std::memcpy(spare_.data(), text.data(), text.size());
    std::replace_if(
        spare_.begin(), spare_.begin() + static_cast<std::ptrdiff_t>(text.size()),
        [](char c) { return c < ' ' || c > '~'; }, '?');
    text = {spare_.data(), text.size()};
  }
  const auto mark = static_cast<std::size_t>(columns_[column_].mark);
  const int tagged = marked == 1 && !text.empty() ? 1 : 0;
  if (tagged == 1) {
    at = putPiece(at, look_->markOpen[mark]);
  }
  at = replacing_ == 1 ? putEscapedText(at, text, *look_->bytes) : put(at, text);
  if (tagged == 1) {
    at = putPiece(at, look_->markClose[mark]);
  }
  return at;
}

void RowStream::addText(std::string_view text, int marked) {
  endCell(putText(openCell(text.size()), text, marked));
}

void RowStream::addStepCells(std::int64_t step, std::int64_t column, std::string_view token) {
  // One room for the three: the tags of a whole row are counted in it.
  char* at = putNumber(openCell(2 * longestNumber + token.size()), step);
  assert(column_ + 2 < columns_.size());
  at = putPiece(at, tags_->before[++column_]);
  at = putNumber(at, column);
  at = putPiece(at, tags_->before[++column_]);
  endCell(putText(at, token, 1));
}

void RowStream::addStepCells(std::int64_t step, std::string_view token) {
  char* at = putNumber(openCell(longestNumber + token.size()), step);
  assert(column_ + 1 < columns_.size());
  at = putPiece(at, tags_->before[++column_]);
  endCell(putText(at, token, 1));
}

void RowStream::addNumber(std::int64_t number) {
  endCell(putNumber(openCell(longestNumber), number));  // no format replaces a digit
}

void RowStream::close(char* end, std::size_t markFrom, std::size_t markTo) {
  char* const cell = out_->data() + cellAt_;
  const auto size = static_cast<std::size_t>(end - cell);
  if (printable_ == 0) {
    std::replace_if(
        cell, end, [](char c) { return c < ' ' || c > '~'; }, '?');
  }
  if (std::min(markFrom, size) >= std::min(markTo, size) &&
      (replacing_ == 0 || nextReplaced(cell, end, *look_->bytes) == end)) {
    endCell(end);  // as most are: nothing to mark or replace
    return;
  }
  // Written out again from a copy, around its marks.
  if (size + Table::slack > spare_.size()) {
    spare_.resize(2 * (size + Table::slack));
  }
  Table::copyInMoves(spare_.data(), {cell, size});  // the room past it is the row's
  const std::string_view text(spare_.data(), size);
  const Cell marks{0, 0, markFrom, markTo};
  const Mark mark = columns_[column_].mark;
  endCell(replacing_ == 1 ? putCell<1>(cell, Moves(), text, marks, mark, *look_)
                          : putCell<0>(cell, Moves(), text, marks, mark, *look_));
}

inline std::size_t RowStream::keepItems(const ItemsCell& cell) {
  Written& written = written_[column_];
  const std::size_t count = cell.ends.size();
  if (written.ends.size() < count) {
    written.ends.resize(count);
  }
  const std::size_t most = cell.text.size() * longest_ + Table::slack;
  if (written.text.size() < most) {
    written.text.resize(2 * most);  // keeps the items written
  }
  char* const first = written.text.data();
  char* at = first + (cell.changed == 0 ? 0 : written.ends[cell.changed - 1]);
  // The items before the changed one are the row before's, kept escaped.
  assert(cell.changed <= written.count &&
         escapesTo(cell.text.substr(0, cell.changed == 0 ? 0 : cell.ends[cell.changed - 1]),
                   {first, static_cast<std::size_t>(at - first)}, *look_->bytes));
  for (std::size_t i = cell.changed; i < count; ++i) {
    // The item with the separator before it, which is written as it is.
    const std::size_t from = i == 0 ? 0 : cell.ends[i - 1];
    at = putEscaped<1>(at, Moves(), cell.text.substr(from, cell.ends[i] - from), *look_->bytes);
    written.ends[i] = static_cast<std::size_t>(at - first);
  }
  written.count = count;
  return count == 0 ? 0 : written.ends[count - 1];
}

void RowStream::addItems(const ItemsCell& cell) {
  // Without a byte to replace, the items are written as the cell holds them.
  const char* text = cell.text.data();
  std::size_t size = cell.text.size();
  std::size_t markFrom = cell.startOf(cell.changed);
  if (replacing_ == 1) {
    size = keepItems(cell);
    const Written& written = written_[column_];
    text = written.text.data();
    markFrom = cell.changed == 0 ? 0 : written.ends[cell.changed - 1] + cell.separator;
  }
  char* at = openCell(cell.text.size());
  if (cell.changed < cell.ends.size() && markFrom < size) {
    const auto mark = static_cast<std::size_t>(columns_[column_].mark);
    at = Table::copyInMoves(at, {text, markFrom});
    at = putPiece(at, look_->markOpen[mark]);
    at = Table::copyInMoves(at, {text + markFrom, size - markFrom});
    at = putPiece(at, look_->markClose[mark]);
  } else {
    at = Table::copyInMoves(at, {text, size});
  }
  endCell(at);
}

void appendPhaseTitle(std::string& out, const PhaseTable& table) {
  out += phaseHeading(table.phase);
  if (table.phase != Phase::conversion && table.phase != Phase::evaluation &&
      table.phase != Phase::check && table.phase != Phase::reading) {
    appendShownUtf8(out, table.text);
  }
}

void appendShownUtf8(std::string& out, std::string_view bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
    out += bytes;  // as nearly every text is
    return;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = utf8SequenceLength(bytes.substr(at));
    auto byte = static_cast<unsigned char>(bytes[at]);
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
      ++at;
      continue;
    }
    out.append(bytes.substr(at, length));
    at += length;
  }
}

std::string shownUtf8(std::string_view bytes) {
  std::string shown;
  appendShownUtf8(shown, bytes);
  return shown;
}

void HandoutWriter::begin(const Begin& begin) {
  tables_.leaveBlank(settings_.sheet.blanks);
  tables_.begin(begin, begin.place);
  if (opened_ == 0) {
    openDocument();
    opened_ = 1;
    if (!settings_.sheet.heading.empty()) {
      line(settings_.sheet.heading);
    }
  }
  streaming_ = settings_.show.steps;
  tables_.streamTo(streaming_ == 1 ? &rows_ : nullptr);
  started_ = 0;
  if (settings_.show.steps == 0 && settings_.show.tree == 0) {
    return;
  }
  const Gathered& gathered = tables_.gathered;
  // Each text is put together in room kept from the expression before.
  std::string& text = scratch_;
  text.assign(gathered.place).append(": ");
  appendShownUtf8(text, gathered.expression);
  if (gathered.program == Program::transcriber) {
    text.append(", mode ").append(1, gathered.mode).append(", ").append(gathered.edition);
  }
  heading(text);
  // Every byte of a cell that a format replaces is a byte of the expression
  // (the fixed words of the tables hold none but the "^" of the note on a
  // "^"), unless a token lies past the part of a long one that the record keeps.
  const std::string_view expression = gathered.expression;
  replacing_ = begin.length == expression.size() ? mayReplace(expression, *rowLook().bytes) : 1;
}

void HandoutWriter::phase(const PhaseStart& start) {
  if (streaming_ == 1 && !tables_.gathered.phases.empty()) {
    tables_.finishPhase();
    finishTable(tables_.gathered.phases.back());
  }
  tables_.phase(start);
  if (streaming_ == 0) {
    return;
  }
  // reckoner shows a table only where it has a row; transcriber every table.
  if (tables_.gathered.program == Program::transcriber) {
    startTable();
  }
}

void HandoutWriter::step(const Step& step) {
  if (streaming_ == 1 && started_ == 0 && !tables_.gathered.phases.empty()) {
    startTable();
  }
  tables_.step(step);
}

void HandoutWriter::fault(const Fault& fault) {
  tables_.fault(fault);
}

void HandoutWriter::startTable() {
  const PhaseTable& table = tables_.gathered.phases.back();
  scratch_.clear();
  appendPhaseTitle(scratch_, table);
  tableStart(scratch_, rows_.columns());
  rows_.start(text_, rowLook(), replacing_);
  started_ = 1;
}

void HandoutWriter::finishTable(const PhaseTable& table) {
  if (started_ == 0) {
    return;
  }
  rows_.finish();
  tableEnd();
  if (!table.closing.empty() && rows_.rowCount() > 0) {
    line(table.closing);
  }
  started_ = 0;
}

void HandoutWriter::end(const End& end) {
  tables_.end(end);
  if (settings_.show.steps == 0 && settings_.show.tree == 0) {
    addAnswer(tables_.gathered);
    return;
  }
  const Gathered& gathered = tables_.gathered;
  if (streaming_ == 1) {
    if (!gathered.phases.empty()) {
      finishTable(gathered.phases.back());
    }
    writeOutcome(gathered);
  }
  if (settings_.show.tree == 1 && gathered.root != noNode) {
    tree(gathered.tree, gathered.root);
  }
}

void HandoutWriter::writeOutcome(const Gathered& gathered) {
  std::string& text = scratch_;
  if (gathered.failed == 1) {
    std::int32_t column = gathered.faultColumn > 0
                              ? gathered.faultColumn
                              : static_cast<std::int32_t>(gathered.faultText.size()) + 1;
    text.assign(gathered.message).append(" at column ").append(std::to_string(column));
    appendShownUtf8(text.append(" of "), gathered.faultText);
  } else {
    text.assign(gathered.program == Program::reckoner ? "value: " : "result: ");
    appendShownUtf8(text, gathered.answer);
  }
  line(text);
}

void HandoutWriter::addAnswer(const Gathered& gathered) {
  if (answers_.columns().empty()) {
    answers_.clear(answerColumns);
  }
  addTextCell(answers_, gathered.place, 0);
  addTextCell(answers_, gathered.expression, 0);
  addTextCell(answers_, gathered.failed == 1 ? gathered.message : gathered.answer, gathered.failed);
}

std::string_view HandoutWriter::headOf(std::span<const Column> columns) {
  // Every set of columns is one of the fixed tables (steps.cpp, answerColumns),
  // so that where it lies names it.
  for (const auto& [first, head] : heads_) {
    if (first == columns.data()) {
      return head;
    }
  }
  heads_.emplace_back(columns.data(), std::string());
  writeHead(heads_.back().second, columns);
  return heads_.back().second;
}

void HandoutWriter::close() {
  if (opened_ == 0) {
    openDocument();
    opened_ = 1;
  }
  if (answers_.rowCount() > 0) {
    tableStart("answers", answers_.columns());
    appendRows(text_, answers_, rowLook());
    tableEnd();
  }
  closeDocument();
}

}  // namespace trace
