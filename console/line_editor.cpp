#include "console/line_editor.h"

#include <histedit.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cwchar>
#include <string>

#include "console/terminal.h"

namespace console {
namespace {

// The lines entered in this run that Up and Down walk; kept in memory only.
constexpr int rememberedLines = 500;

struct LineEditor {
  EditLine* editLine = nullptr;
  History* history = nullptr;
  std::FILE* out = nullptr;
  // What the editor shows before the typing: the screen line's text and the
  // prompt. Used for one line: a line read after it in the same cycle (when
  // the one before held only blanks) starts where the cursor stands.
  std::string prompt;
  int leadShown = 0;  // 1 when the prompt begins with text already on the screen
  // What is left of the last line read, handed over as the buffer has room.
  std::span<const unsigned char> pending;
  int readError = 0;
};

LineEditor editor;

char* promptText(EditLine*) {
  return editor.prompt.data();
}

// The editor's reading of one character: waits as the key reader does, so
// that a stop and a resize are answered while it waits, and turns the bytes
// of a character of the user's language into one.
int readCharacter(EditLine* editLine, wchar_t* character) {
  std::mbstate_t state{};
  for (;;) {
    if (takeResumed() == 1) {
      el_set(editLine, EL_REFRESH);
    }
    if (takeResized() == 1) {
      el_resize(editLine);
    }
    if (waitForInput(STDIN_FILENO) != 1) {
      continue;
    }
    char byte = 0;
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 0) {
      return 0;
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      editor.readError = errno;
      return -1;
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

std::size_t readEditedLine(InputStream& in) {
  if (editor.pending.empty()) {
    if (editor.leadShown == 1) {
      // Back to the start of the screen line, which the editor draws whole.
      std::fputc('\r', editor.out);
    }
    // Quiet before the editor draws its prompt, which it does before it
    // takes the terminal: a key pressed at once would otherwise be echoed
    // by the terminal and then drawn again by the editor. The settings are
    // put back once the line is read.
    termios found;
    int haveSettings = tcgetattr(STDIN_FILENO, &found) == 0 ? 1 : 0;
    if (haveSettings == 1) {
      termios quiet = found;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
      quiet.c_cc[VMIN] = 1;
      quiet.c_cc[VTIME] = 0;
      tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    int count = 0;
    const char* line = el_gets(editor.editLine, &count);
    if (haveSettings == 1) {
      tcsetattr(STDIN_FILENO, TCSANOW, &found);
    }
    editor.prompt.clear();
    editor.leadShown = 0;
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

}  // namespace

int startLineEditor(InputStream& in, std::FILE* out, const char* program) {
  if (out != stdout || in.fd != STDIN_FILENO || isConsole(STDIN_FILENO) != 1 ||
      isConsole(STDOUT_FILENO) != 1) {
    return 0;
  }
  // The user's characters, so that what the editor shows is what was typed.
  std::setlocale(LC_CTYPE, "");
  editor.editLine = el_init(program, stdin, stdout, stderr);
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
  // As in a shell: Ctrl-U and Ctrl-W delete back to the line's start and
  // over the word before the cursor; Home, End and Delete as most
  // terminals send them.
  el_set(editor.editLine, EL_BIND, "^U", "vi-kill-line-prev", nullptr);
  el_set(editor.editLine, EL_BIND, "^W", "ed-delete-prev-word", nullptr);
  for (const char* home : {"\033[1~", "\033[7~", "\033[H", "\033OH"}) {
    el_set(editor.editLine, EL_BIND, home, "ed-move-to-beg", nullptr);
  }
  for (const char* end : {"\033[4~", "\033[8~", "\033[F", "\033OF"}) {
    el_set(editor.editLine, EL_BIND, end, "ed-move-to-end", nullptr);
  }
  el_set(editor.editLine, EL_BIND, "\033[3~", "ed-delete-next-char", nullptr);
  editor.out = out;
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
  editor.leadShown = lead.empty() ? 0 : 1;
}

}  // namespace console
