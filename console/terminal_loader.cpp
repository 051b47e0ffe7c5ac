// The programs' side of the terminal module: the functions of line_editor.h
// clear.h and terminfo.h that need libedit or libtinfo, each loading the module the
// first time it is at a terminal and calling its function. Away from a
// terminal none of them loads it, and they do what the module would do
// there: no editor, the prompt written as it is, no clearing.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/clear.h"
#include "console/line_editor.h"
#include "console/module/terminal_module.h"
#include "console/terminfo.h"

namespace console {
namespace {

const TerminalModule* loadedModule = nullptr;
int loadTried = 0;
// Why the module could not be loaded, kept until a program name is known.
char loadFailure[512] = "";

// The module, loaded at the first call (and only tried once); null when it
// cannot be loaded. Its path is relative to the program's own folder, so
// that a program in the build tree takes the module built with it.
const TerminalModule* terminalModule() {
  if (loadTried == 0) {
    loadTried = 1;
    void* handle = dlopen(RECKONER_TERMINAL_MODULE, RTLD_NOW | RTLD_LOCAL);
    void* table = handle != nullptr ? dlsym(handle, terminalModuleSymbol) : nullptr;
    if (table != nullptr) {
      loadedModule = static_cast<const TerminalModule*>(table);
    } else {
      const char* reason = dlerror();
      std::string_view text = reason != nullptr ? reason : RECKONER_TERMINAL_MODULE;
      std::memcpy(loadFailure, text.data(), std::min(text.size(), sizeof loadFailure - 1));
    }
  }
  return loadedModule;
}

}  // namespace

int startLineEditor(InputStream& in, std::FILE* out, const char* program, FileComplaint complain) {
  // Only where the editor can read at all; the module checks the rest.
  if (out != stdout || in.fd != STDIN_FILENO || isatty(STDIN_FILENO) != 1 ||
      isatty(STDOUT_FILENO) != 1) {
    return 0;
  }
  const TerminalModule* module = terminalModule();
  if (module == nullptr) {
    // A broken installation: the dialogue goes on without the editor.
    if (loadFailure[0] != '\0') {
      std::fprintf(stderr, "%s: no line editor: %s\n", program, loadFailure);
      loadFailure[0] = '\0';
    }
    return 0;
  }
  return module->startLineEditor(in, out, program, complain);
}

void showPrompt(InputStream& in, std::FILE* out, std::string_view lead, std::string_view prompt,
                int lineNeeded) {
  if (loadedModule != nullptr) {
    loadedModule->showPrompt(in, out, lead, prompt, lineNeeded);
    return;
  }
  std::fwrite(prompt.data(), 1, prompt.size(), out);
}

void clearConsole(std::FILE* out) {
  int fd = fileno(out);
  if (fd < 0 || isatty(fd) != 1) {
    return;
  }
  const TerminalModule* module = terminalModule();
  if (module != nullptr) {
    module->clearConsole(out);
  }
}

// Asked only once the editor reads the lines (for bracketed paste), when
// the module is loaded; never a reason to load it, so that a signal
// handler may ask too.
const char* terminalString(const char* name) {
  return loadedModule != nullptr ? loadedModule->terminalString(name) : nullptr;
}

int terminalKnown() {
  return loadedModule != nullptr ? loadedModule->terminalKnown() : 0;
}

}  // namespace console
