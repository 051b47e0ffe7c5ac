#pragma once

// What the formats for handouts and slides (Markdown, LaTeX, HTML) share:
// from the records, each writes for every expression a heading, a table a
// phase (its rows written as their steps come, their cells made as the
// text table's, steps.h), its outcome and its tree; or, without --steps
// and --tree, one table of the expressions and their answers. A format is
// the few ways it marks these up.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trace/steps.h"
#include "trace/writer.h"

namespace trace {

// The bytes of `chars` as a table to look them up in, as the escapes of the
// formats ask of every byte they write.
constexpr std::array<bool, 256> byteSet(std::string_view chars) {
  std::array<bool, 256> set{};
  for (char c : chars) {
    set[static_cast<unsigned char>(c)] = true;
  }
  return set;
}

// 1 when every byte of `text` is printable ASCII and none is in `special`.
inline int isPlain(std::string_view text, const std::array<bool, 256>& special) {
  for (char c : text) {
    if (c < ' ' || c > '~' || special[static_cast<unsigned char>(c)]) {
      return 0;
    }
  }
  return 1;
}

// Appends `text` to `out`, each byte of it in `special` replaced by what
// `replace` appends for it, copying the runs between them whole. With
// `utf8` 1 every byte that is no part of a UTF-8 sequence is shown first as
// shownUtf8 shows it; with 0, `special` is to hold every byte that is not
// printable ASCII. `stops`, when given, holds the bytes of `special` and,
// with `utf8` 1, every byte that is not printable ASCII: each byte is then
// looked up once.
void appendEscaped(std::string& out, std::string_view text, const std::array<bool, 256>& special,
                   void (*replace)(std::string& out, char c), int utf8,
                   const std::array<bool, 256>* stops = nullptr);

// The bytes of `chars` and every byte that is not printable ASCII.
constexpr std::array<bool, 256> byteSetWithControls(std::string_view chars) {
  std::array<bool, 256> set = byteSet(chars);
  for (std::size_t byte = 0; byte < set.size(); ++byte) {
    set[byte] = set[byte] || byte < 0x20 || byte >= 0x7F;
  }
  return set;
}

// How a format escapes a text: appending it to `out`.
using Escape = void (*)(std::string& out, std::string_view text);

// Appends `text` escaped by `escape`, as a string.
std::string escapedText(std::string_view text, Escape escape);

// What stands for each byte a format escapes in a cell; empty for a byte
// written as it is.
using Replacements = std::array<std::string_view, 256>;

constexpr Replacements replacementsOf(
    std::initializer_list<std::pair<char, std::string_view>> pairs) {
  Replacements replacements{};
  for (const auto& [c, replacement] : pairs) {
    replacements[static_cast<unsigned char>(c)] = replacement;
  }
  return replacements;
}

// A few bytes kept whole, with room to spare, so that they are copied in one
// move of the whole room: what opens and closes a row or a cell, or what a
// byte of a cell is written as. The last byte of the room holds their
// count, so that a table of pieces is looked up a room at a time.
template <std::size_t roomSize>
struct Piece {
  std::array<char, roomSize> bytes{};
  constexpr Piece() = default;
  constexpr explicit Piece(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      bytes[i] = text[i];  // past the room: no constant, the build fails
    }
    bytes[roomSize - 1] = static_cast<char>(text.size());
  }
  constexpr std::size_t size() const {
    return static_cast<unsigned char>(bytes[roomSize - 1]);
  }
  // True when the bytes left the last one to their count.
  constexpr bool fits() const {
    return size() < roomSize;
  }
  // Implicit, so that a look is written as its texts.
  template <std::size_t length>
  constexpr Piece(const char (&text)[length])  // NOLINT(google-explicit-constructor)
      : Piece(std::string_view(text, length - 1)) {}
};

using Tag = Piece<32>;
using ByteForm = Piece<16>;

// What each byte of a cell is written as: itself, or its replacement; and
// which bytes have one, so that the runs between them are copied whole.
struct CellBytes {
  std::array<ByteForm, 256> forms;
  std::array<bool, 256> replaced;
};

constexpr CellBytes cellBytesOf(const Replacements& replacements) {
  CellBytes bytes{};
  for (std::size_t byte = 0; byte < bytes.forms.size(); ++byte) {
    bytes.replaced[byte] = !replacements[byte].empty();
    if (replacements[byte].empty()) {
      char c = static_cast<char>(static_cast<unsigned char>(byte));
      bytes.forms[byte] = ByteForm(std::string_view(&c, 1));
    } else {
      bytes.forms[byte] = ByteForm(replacements[byte]);
    }
  }
  return bytes;
}

// How a format writes the rows of a table: what opens and closes a row and
// each cell (by the column's rightAligned), what goes between two cells,
// what opens and closes a cell's marked part (by the column's Mark), and
// what each byte is written as, none longer than `longest`.
struct RowLook {
  Tag rowOpen;
  Tag rowClose;
  std::array<Tag, 2> cellOpen;
  Tag cellClose;
  Tag between;
  std::array<Tag, markCount> markOpen;
  std::array<Tag, markCount> markClose;
  const CellBytes* bytes;
  std::size_t longest;
};

// The longest of `tags`.
template <std::size_t count>
constexpr std::size_t longestOf(const std::array<Tag, count>& tags) {
  std::size_t longest = 0;
  for (const Tag& tag : tags) {
    longest = std::max(longest, tag.size());
  }
  return longest;
}

// 1 when `bytes` write every byte of `chars` as itself.
constexpr bool replacesNone(const CellBytes& bytes, std::string_view chars) {
  for (char c : chars) {
    if (bytes.replaced[static_cast<unsigned char>(c)]) {
      return false;
    }
  }
  return true;
}

// Every byte form of `bytes` fits its room and `longest`, each byte copied
// in a run is written as itself, and so are a number and the blank
// between two items.
constexpr bool formsFit(const CellBytes& bytes, std::size_t longest) {
  bool fits = replacesNone(bytes, "0123456789- ");
  for (std::size_t byte = 0; byte < bytes.forms.size(); ++byte) {
    const ByteForm& form = bytes.forms[byte];
    fits = fits && form.fits() && form.size() <= longest;
    fits = fits && (bytes.replaced[byte] ||
                    (form.size() == 1 && static_cast<unsigned char>(form.bytes[0]) == byte));
  }
  return fits;
}

// Every tag and byte form fits its room: checked where a format makes its look.
constexpr bool fitsItsRoom(const RowLook& look) {
  bool fits = look.longest < ByteForm().bytes.size();
  for (const Tag& tag : {look.rowOpen, look.rowClose, look.cellOpen[0], look.cellOpen[1],
                         look.cellClose, look.between}) {
    fits = fits && tag.fits();
  }
  for (std::size_t mark = 0; mark < markCount; ++mark) {
    fits = fits && look.markOpen[mark].fits() && look.markClose[mark].fits();
  }
  // The tags that go together between two cells, and around a row, fit one room.
  std::size_t open = std::max(look.cellOpen[0].size(), look.cellOpen[1].size());
  fits = fits && look.rowOpen.size() + open < Tag().bytes.size() &&
         look.cellClose.size() + look.between.size() + open < Tag().bytes.size() &&
         look.cellClose.size() + look.rowClose.size() < Tag().bytes.size();
  return fits && formsFit(*look.bytes, look.longest);
}

// The most columns a table has.
inline constexpr std::size_t maxColumns = 8;

// Appends the rows of `table` as `look` has them. Each row is written into
// room made at once for the longest it can be: a cell is printable ASCII
// (table.h), so that every byte of it is either itself or its replacement.
// With `source`, every byte of a cell that `look` replaces is a byte of it
// (the fixed words of the tables hold none but the "^" of the note on a
// "^"): when the source holds none, the cells are copied without a look
// at their bytes.
void appendRows(std::string& out, const Table& table, const RowLook& look,
                std::optional<std::string_view> source = std::nullopt);

// Copies the whole room of `piece` to `at`, which has room for it: past
// its size, into the slack kept past a row. Returns the byte after its size.
template <std::size_t roomSize>
char* putPiece(char* at, const Piece<roomSize>& piece) {
  std::memcpy(at, piece.bytes.data(), roomSize);
  return at + piece.size();
}

// The first byte of [c, end) that `bytes` replaces.
[[gnu::always_inline]] inline const char* nextReplaced(const char* c, const char* end,
                                                       const CellBytes& bytes) {
  while (c != end && !bytes.replaced[static_cast<unsigned char>(*c)]) {
    ++c;
  }
  return c;
}

// What goes before each column's cell of a row (its opening, the last
// cell's close) and after the last, each one move; and the most that the
// tags of a row take.
struct RowTags {
  std::array<Tag, maxColumns> before;
  Tag after;
  std::size_t fixed = 0;
};

RowTags rowTagsOf(std::span<const Column> columns, const RowLook& look);

// A handout's table of steps written into its output as the steps come, a
// cell as soon as it is given, escaped as it is written, with no table of
// cells between: the cells are made (steps.cpp) as for the text table,
// through the same calls as Table's. A text or a number is written straight
// where it goes; a cell made in pieces (room() and close()) is made aside
// and written out through its marks; of a cell of items, only the items
// from the first that changed are escaped again, those before it are the
// row before's, whose escaped form is kept.
class RowStream {
 public:
  // A new phase's table: nothing written yet.
  void clear(std::span<const Column> columns, int printable);
  // The rows go on at the end of `out` as `look` has them; with `replacing`
  // 0 the caller vouches that no cell holds a byte that `look` replaces.
  void start(std::string& out, const RowLook& look, int replacing);
  // `out` is cut to what the rows wrote: its size ran ahead of them.
  void finish() {
    out_->resize(used_);
  }

  std::span<const Column> columns() const {
    return columns_;
  }
  std::size_t rowCount() const {
    return rows_;
  }
  // The cells as Table takes them.
  void addText(std::string_view text, int marked);
  void addNumber(std::int64_t number);
  void addItems(const ItemsCell& cell);
  // The cells that begin a row of steps, as Table's, written at once.
  void addStepCells(std::int64_t step, std::int64_t column, std::string_view token);
  void addStepCells(std::int64_t step, std::string_view token);
  // Room for `most` bytes of the next cell, written from the pointer
  // returned and ended by close() as Table's: where it goes, and moved
  // only when it is marked or holds a byte replaced.
  char* room(std::size_t most) {
    char* const cell = openCell(most);
    cellAt_ = static_cast<std::size_t>(cell - out_->data());
    return cell;
  }
  void close(char* end, std::size_t markFrom, std::size_t markTo);

 private:
  // The tags of a row of `columns_`, made once for each set of columns.
  const RowTags& tagsOf(std::span<const Column> columns);
  // Makes room in *out_ for a cell of `most` bytes.
  void grow(std::size_t most);
  // The next cell, of at most `most` bytes before escaping, begins: where its text goes.
  [[gnu::always_inline]] char* openCell(std::size_t most) {
    if (used_ + fixedRoom_ + most * longest_ > out_->size()) {
      grow(most);
    }
    return putPiece(out_->data() + used_, tags_->before[column_]);
  }
  // The cell ends at `end`; and at the last, the row.
  void endCell(char* end) {
    if (++column_ == columns_.size()) {
      end = putPiece(end, tags_->after);
      column_ = 0;
      ++rows_;
    }
    used_ = static_cast<std::size_t>(end - out_->data());
  }
  // Writes `text` at `at` as the open cell's, wholly marked when `marked` is 1.
  [[gnu::always_inline]] char* putText(char* at, std::string_view text, int marked);
  // Escapes the items of `cell` from its changed one on after those kept of
  // the row before, in the column's kept text; returns where they end.
  [[gnu::always_inline]] std::size_t keepItems(const ItemsCell& cell);

  std::span<const Column> columns_;
  int printable_ = 0;
  int replacing_ = 1;
  std::string* out_ = nullptr;
  const RowLook* look_ = nullptr;
  const RowTags* tags_ = nullptr;
  std::vector<std::pair<const Column*, RowTags>> tagSets_;
  std::size_t fixedRoom_ = 0;  // the room of a cell besides its bytes
  std::size_t longest_ = 0;    // the most a byte is written as
  std::size_t used_ = 0;       // the bytes of *out_ written
  std::size_t cellAt_ = 0;     // where in *out_ the text of the cell given room goes
  std::size_t column_ = 0;
  std::size_t rows_ = 0;
  std::string spare_;  // a cell moved or shown, while it is written out
  // The items of a column of items as the row before wrote them, escaped:
  // its text, with Table::slack bytes of room past it, where each item
  // ends in it, and how many it holds.
  struct Written {
    std::string text;
    std::vector<std::size_t> ends;
    std::size_t count = 0;  // the items it holds
  };
  std::array<Written, maxColumns> written_;
};

class HandoutWriter : public Writer {
 public:
  using Writer::Writer;
  void begin(const Begin& begin) override;
  void phase(const PhaseStart& start) override;
  void step(const Step& step) override;
  void fault(const Fault& fault) override;
  void end(const End& end) override;
  void close() override;

 protected:
  // The page's start and end, around everything else.
  virtual void openDocument() {}
  virtual void closeDocument() {}
  // "argument 1: 2+3*4", and for transcriber the mode.
  virtual void heading(std::string_view title) = 0;
  // A table's title ("conversion to postfix") and head, before its rows;
  // and what ends the table, after them.
  virtual void tableStart(std::string_view title, std::span<const Column> columns) = 0;
  virtual void tableEnd() = 0;
  // How the format writes a table's rows.
  virtual const RowLook& rowLook() const = 0;
  // A line of text: "postfix form: 2 3 4 * +", "value: 14", a fault.
  virtual void line(std::string_view text) = 0;
  // The expression's tree under `root`.
  virtual void tree(const Tree& tree, int root) = 0;
  // Appends the lines that head a table of `columns`, after its title.
  virtual void writeHead(std::string& out, std::span<const Column> columns) = 0;
  // Those lines, made once for each set of columns: a table of steps has
  // the same head in every expression.
  std::string_view headOf(std::span<const Column> columns);

  // What the records say of the expression; its rows go to rows_.
  StepTables tables_;

 private:
  // The table of the phase begun: its title and head, its rows to follow.
  void startTable();
  // The table of the phase that ends, `table`: its end and closing line.
  void finishTable(const PhaseTable& table);
  void writeOutcome(const Gathered& gathered);
  void addAnswer(const Gathered& gathered);

  int opened_ = 0;
  int streaming_ = 0;  // 1 when the tables of steps are written
  int started_ = 0;    // 1 when the table of the phase has its title
  int replacing_ = 1;  // 0 when the expression holds no byte the rows replace
  RowStream rows_;
  std::string scratch_;
  Table answers_;
  std::vector<std::pair<const Column*, std::string>> heads_;
};

// Appends the title of a phase's table, as every format heads it.
void appendPhaseTitle(std::string& out, const PhaseTable& table);

// `bytes` with every byte that is no part of a UTF-8 sequence shown as
// "\xFF", so that the text is UTF-8 whatever the bytes; or appended to `out`.
std::string shownUtf8(std::string_view bytes);
void appendShownUtf8(std::string& out, std::string_view bytes);

}  // namespace trace
