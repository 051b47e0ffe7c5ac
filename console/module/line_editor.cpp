#include "console/line_editor.h"

#include <fcntl.h>
#include <histedit.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <string_view>

#include "console/paste.h"
#include "console/terminal.h"
#include "console/terminfo.h"

namespace console {
namespace {

// The lines entered in this run that Up and Down walk; kept in memory only.
constexpr int rememberedLines = 500;

struct LineEditor {
  EditLine* editLine = nullptr;
  History* history = nullptr;
  std::FILE* out = nullptr;
  // What the library writes on its error stream, kept here: it says an
  // unknown terminal type out loud, which an unknown TERM must not, and
  // what it says of a broken settings file becomes one message of ours.
  std::FILE* complaints = nullptr;
  std::string complaintText;
  // What the editor shows before the typing: the screen line's text and the
  // prompt. Used for one line: a line read after it in the same cycle (when
  // the one before held only blanks) starts where the cursor stands.
  std::string prompt;
  std::size_t leadLength = 0;  // of the text already on the screen it begins with
  // What is left of the last line read, handed over as the buffer has room.
  std::span<const unsigned char> pending;
  int readError = 0;
  // Bytes read ahead to tell the start mark of a paste from a key that
  // begins alike, to be read again as keys.
  std::string readAhead;
  // 1 when the line being read starts with the next line of the pasted
  // text kept.
  int pastedLineFirst = 0;
  // The pasted line being handed over as typed, and whether a line end
  // followed it in the paste.
  std::string_view replay;
  int replayLineEnd = 0;
  int replaying = 0;
  const char* program = "";
  // The bound of the line read (InputStream::longestEdited), and 1 once
  // text was dropped from it.
  std::size_t longest = 0;
  int dropped = 0;
  // Where a typed key's escape sequence stands, so that its bytes are never
  // taken for text: 0 outside one, 1 after ESC, 2 after "ESC [" up to its
  // final byte, 3 after "ESC O" for its one byte.
  int sequence = 0;
};

LineEditor editor;

char* promptText(EditLine*) {
  return editor.prompt.data();
}

// The library's mode for editing, made from the settings in force: it
// derives its own from those it finds when it switches, so it is first
// told to leave the mode it may still be in (after a stop), and finds the
// settings in force on the terminal.
int applyEditMode(int fd, const termios& inForce) {
  el_set(editor.editLine, EL_PREP_TERM, 0);
  if (tcsetattr(fd, TCSANOW, &inForce) != 0) {
    return 0;
  }
  return el_set(editor.editLine, EL_PREP_TERM, 1) == 0 ? 1 : 0;
}

// A read of one byte of standard input, the console, through the reader
// the key reader shares; 0 at its end, -1 on failure.
int readInputByte(char& byte) {
  int got = readTerminalByte(STDIN_FILENO);
  if (got >= 0) {
    byte = static_cast<char>(got);
    return 1;
  }
  if (errno == 0) {
    return 0;
  }
  editor.readError = errno;
  return -1;
}

// After a resize, the prompt and the line drawn again as a shell's editor
// draws them: from the start of the prompt's first screen line, found by
// the old width (a terminal that does not reflow keeps what it showed
// where it was, cut at the new margin), with the screen below it cleared.
void redrawResized(EditLine* editLine) {
  int oldColumns = 0;
  el_get(editLine, EL_GETTC, "co", &oldColumns);
  el_resize(editLine);
  const LineInfoW* line = el_wline(editLine);
  std::size_t before = editor.prompt.size() + static_cast<std::size_t>(line->cursor - line->buffer);
  std::size_t rows = oldColumns > 0 ? before / static_cast<std::size_t>(oldColumns) : 0;
  std::fflush(editor.out);
  writeTerminalString(STDOUT_FILENO, "cr");
  for (; rows > 0; --rows) {
    writeTerminalString(STDOUT_FILENO, "cuu1");
  }
  writeTerminalString(STDOUT_FILENO, "ed");
  el_set(editLine, EL_REFRESH);
}

// Waits for the next byte as the key reader does: back from a stop it
// takes the terminal again, in the foreground, and draws the line again; a
// resize is answered while it waits. 1 with a byte, else as readInputByte.
int awaitInputByte(EditLine* editLine, char& byte) {
  for (;;) {
    if (takeResumed() == 1) {
      if (enterReadMode(STDIN_FILENO, applyEditMode, 1) != 1) {
        editor.readError = EIO;
        return -1;
      }
      el_set(editLine, EL_REFRESH);
    }
    if (takeResized() == 1) {
      redrawResized(editLine);
    }
    if (waitForInput(STDIN_FILENO) == 1) {
      return readInputByte(byte);
    }
  }
}

// The next byte of what is typed: those read ahead first.
int nextByte(EditLine* editLine, char& byte) {
  if (!editor.readAhead.empty()) {
    byte = editor.readAhead.front();
    editor.readAhead.erase(0, 1);
    return 1;
  }
  return awaitInputByte(editLine, byte);
}

// How long to wait for the rest of the start mark of a paste; a terminal
// sends it in one go, so this only matters for a lone Escape.
constexpr int restOfMarkWaitMs = 30;

// 1 when the Escape just read starts the start mark of a paste, all of
// which is read then; else what was read after it waits to be read again.
int isPasteStart() {
  std::string_view start = pasteSwitches().start;
  if (start.empty() || start.front() != '\x1b') {
    return 0;
  }
  for (std::size_t matched = 1; matched < start.size(); ++matched) {
    int got = readByteWithin(STDIN_FILENO, restOfMarkWaitMs);
    if (got < 0) {
      return 0;
    }
    char byte = static_cast<char>(got);
    editor.readAhead.push_back(byte);
    if (byte != start[matched]) {
      return 0;
    }
  }
  editor.readAhead.clear();
  return 1;
}

// Starts handing over the next line of the pasted text kept, as if typed.
void replayPastedLine() {
  int lineEnded = 0;
  editor.replay = takePastedLine(lineEnded);
  editor.replayLineEnd = lineEnded;
  editor.replaying = 1;
}

// The next byte of a pasted line, as the editor is to take it: a control
// byte is no text and must not act as a key, so it comes as "?" (a tab as
// a blank); the line end comes as Enter. 0 when the line is handed over.
int nextPastedByte(char& byte) {
  if (editor.replay.empty()) {
    editor.replaying = 0;
    byte = '\n';
    return editor.replayLineEnd;
  }
  byte = editor.replay.front();
  editor.replay.remove_prefix(1);
  unsigned char code = static_cast<unsigned char>(byte);
  if (code < ' ' || code == 0x7f) {
    byte = code == '\t' ? ' ' : '?';
  }
  return 1;
}

// The next byte for the editor: of the pasted line being handed over,
// else of what is typed, where the start mark of a paste begins the
// handing over of its first line.
int nextEditorByte(EditLine* editLine, char& byte) {
  for (;;) {
    if (editor.replaying == 1 && nextPastedByte(byte) == 1) {
      return 1;
    }
    int readBefore = editor.readAhead.empty() ? 0 : 1;
    int got = nextByte(editLine, byte);
    if (got != 1 || byte != '\x1b' || readBefore == 1 || isPasteStart() != 1) {
      return got;
    }
    if (readPaste(STDIN_FILENO) != 1) {
      return 0;
    }
    replayPastedLine();
  }
}

// The state after `character` of the escape sequence a typed key sends.
int followSequence(int state, wchar_t character) {
  switch (state) {
    case 0:
      return character == L'\x1b' ? 1 : 0;
    case 1:
      return character == L'[' ? 2 : character == L'O' ? 3 : 0;
    case 2:
      return character >= 0x40 && character <= 0x7e ? 0 : 2;
    default:
      return 0;
  }
}

// 1 when `character`, just read, is text that the line has no room for:
// then it is dropped, with the rest of the pasted line it belongs to.
int overflows(EditLine* editLine, wchar_t character) {
  int typedKeyPart = 0;
  if (editor.replaying == 0) {
    typedKeyPart = editor.sequence != 0 || character == L'\x1b' ? 1 : 0;
    editor.sequence = followSequence(editor.sequence, character);
  }
  if (editor.longest == 0 || typedKeyPart == 1 || character < L' ' || character == 0x7f) {
    return 0;
  }
  const LineInfoW* line = el_wline(editLine);
  if (static_cast<std::size_t>(line->lastchar - line->buffer) < editor.longest) {
    return 0;
  }
  editor.dropped = 1;
  editor.replay = {};
  return 1;
}

// The characters of the pasted line being handed over that the line has
// room for, taken from it: a control byte is no text and must not act as a
// key, so it comes as "?" (a tab as a blank); a byte that is no character
// here comes as it is, for the word to reject. What has no room is dropped.
std::wstring takePastedRun(EditLine* editLine) {
  const LineInfoW* line = el_wline(editLine);
  std::size_t held = static_cast<std::size_t>(line->lastchar - line->buffer);
  std::size_t room = editor.longest == 0     ? editor.replay.size()
                     : editor.longest > held ? editor.longest - held
                                             : 0;
  std::wstring run;
  std::mbstate_t state{};
  while (!editor.replay.empty() && run.size() < room) {
    unsigned char code = static_cast<unsigned char>(editor.replay.front());
    wchar_t wide = static_cast<wchar_t>(code);
    std::size_t used = 1;
    if (code < ' ' || code == 0x7f) {
      wide = code == '\t' ? L' ' : L'?';
    } else {
      used = std::mbrtowc(&wide, editor.replay.data(), editor.replay.size(), &state);
      if (used == 0 || used > editor.replay.size()) {
        wide = static_cast<wchar_t>(code);
        used = 1;
        state = {};
      }
    }
    run.push_back(wide);
    editor.replay.remove_prefix(used);
  }
  if (!editor.replay.empty()) {
    editor.dropped = 1;
    editor.replay = {};
  }
  return run;
}

// Hands the pasted line being handed over to the editor in one piece: all
// but its last character go into the line at once, drawn once, and the last
// comes back in `last` to be taken as typed. Drawing the line again for
// each character would cost a paste of a long line far more than its
// reading. 0 when nothing of it is left.
int insertPastedRun(EditLine* editLine, wchar_t& last) {
  std::wstring run = takePastedRun(editLine);
  if (run.empty()) {
    return 0;
  }
  last = run.back();
  run.pop_back();
  if (!run.empty()) {
    el_winsertstr(editLine, run.c_str());
    el_set(editLine, EL_REFRESH);
  }
  return 1;
}

// The editor's reading of one character: the line pasted ahead first, when
// the line starts with one; a paste is handed over as typed text, never as
// keys, whatever the keymap; the bytes of a character of the user's
// language come as one; text beyond the line's bound never.
int readCharacter(EditLine* editLine, wchar_t* character) {
  if (editor.pastedLineFirst == 1) {
    editor.pastedLineFirst = 0;
    replayPastedLine();
  }
  std::mbstate_t state{};
  for (;;) {
    // Between characters only: the bytes of one begun go on one at a time.
    if (editor.replaying == 1 && std::mbsinit(&state) != 0 &&
        insertPastedRun(editLine, *character) == 1) {
      return 1;
    }
    char byte = 0;
    int got = nextEditorByte(editLine, byte);
    if (got != 1) {
      return got;
    }
    wchar_t wide = 0;
    std::size_t used = std::mbrtowc(&wide, &byte, 1, &state);
    if (used == static_cast<std::size_t>(-2)) {
      continue;  // more bytes of the same character to come
    }
    if (used == static_cast<std::size_t>(-1)) {
      // Not a character here: taken as it is, for the word to reject.
      wide = static_cast<wchar_t>(static_cast<unsigned char>(byte));
    }
    if (overflows(editLine, wide) == 1) {
      continue;
    }
    *character = wide;
    return 1;
  }
}

void remember(const char* line, int count) {
  std::string_view text(line, static_cast<std::size_t>(count));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  if (text.find_first_not_of(" \t") == std::string_view::npos) {
    return;
  }
  HistEvent event;
  history(editor.history, &event, H_ENTER, std::string(text).c_str());
}

// Reads one line with the editor, which has the terminal meanwhile.
const char* readWithEditor(int& count) {
  editor.pastedLineFirst = pastedText().empty() ? 0 : 1;
  editor.dropped = 0;
  editor.sequence = 0;
  if (enterReadMode(STDIN_FILENO, applyEditMode, 1) != 1) {
    count = -1;
    editor.readError = EIO;
    return nullptr;
  }
  const char* line = el_gets(editor.editLine, &count);
  leaveReadMode();
  editor.replaying = 0;
  return line;
}

// Reads one line with the editor for `in`, at the prompt set; a line that
// lost text beyond the bound is refused when `in` says so, and another
// read in its place. Null at the end or on failure (count < 0).
const char* readBoundedLine(const InputStream& in, int& count) {
  editor.longest = in.longestEdited;
  for (;;) {
    if (editor.leadLength > 0) {
      // Back to the start of the screen line, which the editor draws whole.
      std::fputc('\r', editor.out);
    }
    const char* line = readWithEditor(count);
    if (line == nullptr || count <= 0 || editor.dropped != 1 || in.refuseOverlong != 1) {
      return line;
    }
    std::fflush(editor.out);
    std::fprintf(stderr, "%s: line too long\n", editor.program);
    // The prompt again, alone on a line of its own.
    editor.prompt.erase(0, editor.leadLength);
    editor.leadLength = 0;
  }
}

std::size_t readEditedLine(InputStream& in) {
  if (editor.pending.empty()) {
    int count = 0;
    const char* line = readBoundedLine(in, count);
    editor.prompt.clear();
    editor.leadLength = 0;
    if (line == nullptr || count <= 0) {
      if (count < 0) {
        in.readError = editor.readError != 0 ? editor.readError : EIO;
      }
      return 0;
    }
    remember(line, count);
    editor.pending = {reinterpret_cast<const unsigned char*>(line),
                      static_cast<std::size_t>(count)};
  }
  return handOverLine(in, editor.pending);
}

// 1 when descriptor `fd` is the console itself: only the controlling
// terminal has a foreground process group to tell.
int isConsole(int fd) {
  return consoleDescriptor() >= 0 && isatty(fd) == 1 && tcgetpgrp(fd) != -1 ? 1 : 0;
}

// The bindings are made through the library's wide-character calls, as it
// keeps them: its narrow ones convert every word first.
void bind(const wchar_t* keys, const wchar_t* command) {
  el_wset(editor.editLine, EL_BIND, keys, command, nullptr);
}

// Makes `keys` do nothing: bound to the empty text, which the library
// types as no key at all. Binding a command instead would have the library
// look its name up among all of its own, for each of two hundred keys: as
// much as the rest of a start at the terminal.
void ignore(const wchar_t* keys) {
  el_wset(editor.editLine, EL_BIND, L"-s", keys, L"", nullptr);
}

// The keys the library does not know, which would otherwise leave the
// tail of their escape sequence in the line: with Shift, Alt or Ctrl
// (modifier 2 to 8), the arrows, Home, End and F1 to F4 as "ESC [ 1 ; m X";
// Insert, Delete, PageUp, PageDown and F5 to F12 as "ESC [ n ~" and
// "ESC [ n ; m ~"; F1 to F4 as "ESC O P" to "ESC O S" and older forms.
void bindUnusedKeys() {
  wchar_t key[8] = L"\033[1;mX";
  for (wchar_t modifier = L'2'; modifier <= L'8'; ++modifier) {
    key[4] = modifier;
    for (wchar_t last : std::wstring_view(L"ABCDHFPQRS")) {
      key[5] = last;
      ignore(key);
    }
  }
  for (std::wstring_view number : {L"2", L"3", L"5", L"6", L"11", L"12", L"13", L"14", L"15", L"17",
                                   L"18", L"19", L"20", L"21", L"23", L"24"}) {
    wchar_t* after = std::copy(number.begin(), number.end(), key + 2);
    after[0] = L'~';
    after[1] = L'\0';
    if (number != L"3") {  // Delete, which is bound
      ignore(key);
    }
    after[0] = L';';
    after[2] = L'~';
    after[3] = L'\0';
    for (wchar_t modifier = L'2'; modifier <= L'8'; ++modifier) {
      after[1] = modifier;
      ignore(key);
    }
  }
  for (const wchar_t* other : {L"\033OP", L"\033OQ", L"\033OR", L"\033OS", L"\033[[A", L"\033[[B",
                               L"\033[[C", L"\033[[D", L"\033[[E"}) {
    ignore(other);
  }
}

// The bindings of ours, over the library's own.
void bindKeys() {
  // As in a shell: Ctrl-U and Ctrl-W delete back to the line's start and
  // over the word before the cursor; Home, End and Delete as most
  // terminals send them; Ctrl-Left and Ctrl-Right move by words.
  bindUnusedKeys();
  bind(L"^U", L"vi-kill-line-prev");
  bind(L"^W", L"ed-delete-prev-word");
  for (const wchar_t* home : {L"\033[1~", L"\033[7~", L"\033[H", L"\033OH"}) {
    bind(home, L"ed-move-to-beg");
  }
  for (const wchar_t* end : {L"\033[4~", L"\033[8~", L"\033[F", L"\033OF"}) {
    bind(end, L"ed-move-to-end");
  }
  bind(L"\033[3~", L"ed-delete-next-char");
  bind(L"\033[1;5D", L"ed-prev-word");
  bind(L"\033[1;5C", L"em-next-word");
}

ssize_t keepComplaint(void*, const char* bytes, std::size_t size) {
  editor.complaintText.append(bytes, size);
  return static_cast<ssize_t>(size);
}

// The user's settings file as the library finds it: $EDITRC, else
// ~/.editrc; empty when neither can be named.
std::string settingsPath() {
  const char* named = std::getenv("EDITRC");
  if (named != nullptr && named[0] != '\0') {
    return named;
  }
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] != '\0' ? std::string(home) + "/.editrc" : std::string();
}

// 1 when `status` is that of /dev/null, the usual way to have no settings.
int isNullDevice(const struct stat& status) {
  struct stat null {};
  return S_ISCHR(status.st_mode) && stat("/dev/null", &null) == 0 && null.st_rdev == status.st_rdev
             ? 1
             : 0;
}

// Why a settings file of this kind cannot be used, or nullptr: only a
// regular file is read, as nothing else is sure to end (a FIFO would wait
// for a writer, a device may never stop giving).
const char* refusedKind(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) {
    return std::strerror(EISDIR);
  }
  return S_ISREG(status.st_mode) || isNullDevice(status) == 1 ? nullptr : "not a regular file";
}

// Opens the settings file at `path` for reading, or returns nullptr (a
// missing file silently, else said). Its kind is looked at before it is
// opened, since opening a device may already do something, and again
// after, in case the name has changed meanwhile; opened without waiting,
// so that a FIFO put in its place meanwhile is refused, not waited for.
std::FILE* openSettings(const std::string& path, FileComplaint complain) {
  struct stat named {};
  if (stat(path.c_str(), &named) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      complain(path.c_str(), 0, std::strerror(errno));
    }
    return nullptr;
  }
  const char* refused = refusedKind(named);
  int fd = refused != nullptr ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat opened {};
  if (refused == nullptr && (fd < 0 || fstat(fd, &opened) != 0)) {
    refused = std::strerror(errno);
  } else if (refused == nullptr) {
    refused = refusedKind(opened);
  }
  std::FILE* file = refused == nullptr ? fdopen(fd, "r") : nullptr;
  if (file == nullptr) {
    complain(path.c_str(), 0, refused != nullptr ? refused : std::strerror(errno));
    if (fd >= 0) {
      close(fd);
    }
  }
  return file;
}

// 1 when `line` is text in the user's character set: no NUL, no byte that
// is no character there.
int isText(std::string_view line) {
  std::mbstate_t state{};
  while (!line.empty()) {
    wchar_t wide = 0;
    std::size_t used = std::mbrtowc(&wide, line.data(), line.size(), &state);
    if (used == 0 || used > line.size()) {
      return 0;  // a NUL, a byte that starts no character, or one cut short
    }
    line.remove_prefix(used);
  }
  return 1;
}

// Why a line of the settings that is no text is refused; the reading ends
// at it.
constexpr char notText[] = "not text";

// Hands one line of the settings to the editor, as the library would read
// it from the file (blank lines and those starting with "#" are nothing;
// "name:" before a command keeps it for the programs of that name).
// Returns why the line was refused (notText for a line that is no text),
// or an empty text when it was taken; valid until the next call.
const char* takeSettingsLine(Tokenizer* words, std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] == '#') {
    return "";
  }
  if (isText(line) != 1) {
    return notText;
  }
  int count = 0;
  const char** argv = nullptr;
  tok_reset(words);
  if (tok_str(words, std::string(line).c_str(), &count, &argv) != 0) {
    return "a quote or a backslash left open";
  }
  editor.complaintText.clear();
  int taken = count == 0 || el_parse(editor.editLine, count, argv) != -1 ? 1 : 0;
  std::fflush(editor.complaints);
  // The library's own complaint, its first line alone.
  std::string& complaint = editor.complaintText;
  complaint.resize(std::min(complaint.size(), complaint.find('\n')));
  if (complaint.empty() && taken != 1) {
    return "a command the line editor does not know";
  }
  return complaint.c_str();
}

void readSettings(FileComplaint complain) {
  std::string path = settingsPath();
  std::FILE* file = path.empty() ? nullptr : openSettings(path, complain);
  if (file == nullptr) {
    return;
  }
  Tokenizer* words = tok_init(nullptr);
  char* line = nullptr;
  std::size_t size = 0;
  std::uint64_t number = 0;
  int said = 0;
  for (ssize_t got = 0; words != nullptr && (got = getline(&line, &size, file)) >= 0;) {
    ++number;
    const char* reason = takeSettingsLine(words, {line, static_cast<std::size_t>(got)});
    if (reason[0] != '\0' && said == 0) {
      complain(path.c_str(), number, reason);
      said = 1;
    }
    if (reason == notText) {
      break;
    }
  }
  if (std::ferror(file) != 0 && said == 0) {
    complain(path.c_str(), 0, std::strerror(errno));
  }
  std::free(line);
  if (words != nullptr) {
    tok_end(words);
  }
  std::fclose(file);
}

// The library's mode of its own applies nothing here: el_init sets the
// terminal by itself, and is let do so between enterReadMode and
// leaveReadMode, which put the settings in force back.
int applyNothing(int, const termios&) {
  return 1;
}

// The library with our bindings and the user's settings; 0 when it
// cannot be made.
int makeEditor(const char* program, FileComplaint complain) {
  cookie_io_functions_t keep = {};
  keep.write = keepComplaint;
  editor.complaints = fopencookie(nullptr, "w", keep);
  editor.editLine =
      el_init(program, stdin, stdout, editor.complaints != nullptr ? editor.complaints : stderr);
  editor.history = history_init();
  if (editor.editLine == nullptr || editor.history == nullptr) {
    // Out of memory: the dialogue goes on reading plain lines, and says why
    // the keys of the editor do nothing.
    std::fprintf(stderr, "%s: cannot start the line editor\n", program);
    return 0;
  }
  HistEvent event;
  history(editor.history, &event, H_SETSIZE, rememberedLines);
  history(editor.history, &event, H_SETUNIQUE, 1);
  el_set(editor.editLine, EL_EDITOR, "emacs");
  el_set(editor.editLine, EL_PROMPT, promptText);
  el_set(editor.editLine, EL_HIST, history, editor.history);
  el_set(editor.editLine, EL_GETCFN, readCharacter);
  // The library's mode for editing forces the terminal's signals on; the
  // user's choice holds instead. Its mode for running commands, in force
  // only for an instant here, forces flags of its own, and it sees that
  // the user has changed the settings when they differ from that mode, so
  // a change to a flag forced there goes unseen. That matters only for a
  // flag the mode for editing takes from the user's settings and that
  // acts there: isig. (The others it forces are forced for editing too,
  // but echoe and echoctl, which do nothing without icanon and echo.)
  // Each name costs the library some 100,000 instructions to look up.
  const wchar_t* followSignals[] = {L"setty", L"-d", L"isig", nullptr};
  el_wparse(editor.editLine, static_cast<int>(std::size(followSignals) - 1), followSignals);
  const wchar_t* followChanges[] = {L"setty", L"-x", L"isig", nullptr};
  el_wparse(editor.editLine, static_cast<int>(std::size(followChanges) - 1), followChanges);
  acceptPastes(program);
  bindKeys();
  readSettings(complain);
  return 1;
}

}  // namespace

int startLineEditor(InputStream& in, std::FILE* out, const char* program, FileComplaint complain) {
  if (out != stdout || in.fd != STDIN_FILENO || isConsole(STDIN_FILENO) != 1 ||
      isConsole(STDOUT_FILENO) != 1) {
    return 0;
  }
  // The user's characters, so that what the editor shows is what was typed.
  std::setlocale(LC_CTYPE, "");
  if (enterReadMode(STDIN_FILENO, applyNothing, 0) != 1) {
    return 0;
  }
  int made = makeEditor(program, complain);
  leaveReadMode();
  if (made != 1) {
    return 0;
  }
  editor.out = out;
  editor.program = program;
  in.lineSource = readEditedLine;
  return 1;
}

void showPrompt(InputStream& in, std::FILE* out, std::string_view lead, std::string_view prompt,
                int lineNeeded) {
  if (in.lineSource != readEditedLine || lineNeeded != 1) {
    std::fwrite(prompt.data(), 1, prompt.size(), out);
    return;
  }
  editor.prompt.assign(lead);
  editor.prompt.append(prompt);
  editor.leadLength = lead.size();
}

}  // namespace console
