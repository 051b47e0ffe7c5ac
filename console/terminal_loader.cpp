// The programs' side of the terminal module: the functions of line_editor.h
// clear.h and terminfo.h that need libedit or libtinfo, each loading the module the
// first time it is at a terminal and calling its function. Away from a
// terminal none of them loads it, and they do what the module would do
// there: no editor, the prompt written as it is, no clearing. A module that
// cannot be used is said once, with its path and why, and the dialogue goes
// on as away from a terminal. The screen module, for the full-screen
// step-through, is loaded by the same checks, and only when asked for.

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/clear.h"
#include "console/input.h"
#include "console/line_editor.h"
#include "console/module/terminal_module.h"
#include "console/paste.h"
#include "console/screen/screen_module.h"
#include "console/terminal.h"
#include "console/terminfo.h"

// The program's own ELF header, which the linker places at the start of
// its image: the class, byte order and machine a module must share.
using ElfHeader = ElfW(Ehdr);
using ElfSegment = ElfW(Phdr);
extern "C" [[gnu::visibility("hidden")]] const ElfHeader __ehdr_start;

namespace console {
namespace {

const ProgramCalls programCalls = {
    {terminalInterface, sizeof(ProgramCalls)},
    &consoleDescriptor,
    &enterReadMode,
    &leaveReadMode,
    &takeResumed,
    &takeResized,
    &waitForInput,
    &readTerminalByte,
    &readByteWithin,
    &pasteSwitches,
    &acceptPastes,
    &readPaste,
    &pastedText,
    &takePastedLine,
    &handOverLine,
};

const TerminalModule* loadedModule = nullptr;
int loadTried = 0;

// A module's file, its path, and why it cannot be used, kept until the
// program can say so; the reason is empty once said, or when there is none.
// (The name is an array, not a pointer the program would relocate at its
// start.)
struct ModuleFile {
  char name[16];  // in the modules' folder
  char path[PATH_MAX];
  char failure[512];
};

ModuleFile terminalFile = {"terminal.so", "", ""};
ModuleFile screenFile = {"screen.so", "", ""};
// The one being loaded, of which the functions below speak; set by
// openModule before any of them is called.
ModuleFile* loading = nullptr;

void fail(const char* reason) {
  std::snprintf(loading->failure, sizeof loading->failure, "%s", reason);
}

// Sets loading->path to the module's real path: the program's own folder as
// the kernel names it (every symbolic link resolved), up as many folders
// as the path from the programs' folder to the modules' climbs, then down
// to the module; where "$ORIGIN/..." would lead the dynamic loader.
// Returns 0, with the reason kept, when the program's folder is unknown.
int findModulePath() {
  constexpr std::string_view self = "/proc/self/exe";
  ssize_t length = readlink(self.data(), loading->path, sizeof loading->path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof loading->path) {
    fail(length < 0 ? std::strerror(errno) : std::strerror(ENAMETOOLONG));
    std::snprintf(loading->path, sizeof loading->path, "%s", self.data());
    return 0;
  }
  loading->path[length] = '\0';  // which readlink does not write
  std::string_view folder(loading->path, static_cast<std::size_t>(length));
  for (int level = 0; level <= RECKONER_MODULE_LEVELS_UP; ++level) {
    folder = folder.substr(0, folder.rfind('/'));  // the program's name first
  }
  constexpr std::string_view modules = RECKONER_MODULE_BELOW;
  const std::string_view name = loading->name;
  if (folder.size() + 1 + modules.size() + name.size() >= sizeof loading->path) {
    fail(std::strerror(ENAMETOOLONG));  // said of the program's own path
    return 0;
  }
  char* end = loading->path + folder.size();
  *end++ = '/';
  std::memcpy(end, modules.data(), modules.size());
  end += modules.size();
  std::memcpy(end, name.data(), name.size());
  end[name.size()] = '\0';
  return 1;
}

// 1 when `header` is of an ELF shared object made for the program's own
// class, byte order and machine; else 0, with the reason kept.
int isSharedObjectForHere(const ElfHeader& header) {
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    fail("not an ELF file");
    return 0;
  }
  if (header.e_ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS]) {
    fail("an ELF file of another class than the program's (32 or 64 bits)");
    return 0;
  }
  if (header.e_ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA] ||
      header.e_machine != __ehdr_start.e_machine) {
    fail("an ELF file for another machine than the program's");
    return 0;
  }
  if (header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfSegment)) {
    fail("not an ELF shared object");
    return 0;
  }
  return 1;
}

// The end of `length` bytes from `offset`, or the largest figure when a
// hostile header makes it overflow.
std::uint64_t endOf(std::uint64_t offset, std::uint64_t length) {
  std::uint64_t end = 0;
  return __builtin_add_overflow(offset, length, &end) ? UINT64_MAX : end;
}

// 1 when every segment that the header's table names lies within the
// `size` bytes of the file `fd`: the dynamic loader maps them, and a part
// past the file's end would fault (SIGBUS) the moment it is touched.
int hasWholeSegments(int fd, const ElfHeader& header, std::uint64_t size) {
  std::uint64_t needed = endOf(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ElfSegment));
  for (unsigned index = 0; needed <= size && index < header.e_phnum; ++index) {
    ElfSegment segment{};
    off_t at = static_cast<off_t>(header.e_phoff + index * sizeof segment);
    if (pread(fd, &segment, sizeof segment, at) != static_cast<ssize_t>(sizeof segment)) {
      fail(std::strerror(errno != 0 ? errno : EIO));
      return 0;
    }
    std::uint64_t end = endOf(segment.p_offset, segment.p_filesz);
    needed = end > needed ? end : needed;
  }
  if (needed > size) {
    std::snprintf(loading->failure, sizeof loading->failure,
                  "truncated: %" PRIu64 " bytes, where its segments need %" PRIu64, size, needed);
    return 0;
  }
  return 1;
}

// 1 when the file at loading->path is a whole ELF shared object for the
// program's machine, read before the dynamic loader maps any of it; else
// 0, with the reason kept.
int isWholeSharedObject() {
  int fd = open(loading->path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail(std::strerror(errno));
    return 0;
  }
  struct stat status {};
  ElfHeader header{};
  int whole = 0;
  if (fstat(fd, &status) != 0) {
    fail(std::strerror(errno));
  } else if (!S_ISREG(status.st_mode)) {
    fail("not a regular file");
  } else if (status.st_size == 0) {
    fail("an empty file");
  } else if (pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
    fail("not an ELF file");
  } else {
    whole = isSharedObjectForHere(header) == 1 &&
                    hasWholeSegments(fd, header, static_cast<std::uint64_t>(status.st_size)) == 1
                ? 1
                : 0;
  }
  close(fd);
  return whole;
}

// The module's table when it is of the program's interface and takes the
// program's table; else null, with the reason kept.
// 1 when `symbol` is a table of `interface` and `size`; else 0, with the
// reason kept, `kind` naming the module that it is not.
int isTableOf(const void* symbol, std::uint32_t interface, std::size_t size, const char* kind) {
  if (symbol == nullptr) {
    std::snprintf(loading->failure, sizeof loading->failure, "not a %s module", kind);
    return 0;
  }
  // The head reads alike in a table of any interface.
  const TableHead& head = *static_cast<const TableHead*>(symbol);
  if (head.interface != interface || head.size != size) {
    std::snprintf(loading->failure, sizeof loading->failure,
                  "a module of interface %" PRIu32 " with a table of %" PRIu32
                  " bytes, where the program's is interface %" PRIu32 " of %zu bytes",
                  head.interface, head.size, interface, size);
    return 0;
  }
  return 1;
}

const TerminalModule* connectedTable(const void* symbol) {
  if (isTableOf(symbol, terminalInterface, sizeof(TerminalModule), "terminal") != 1) {
    return nullptr;
  }
  const TerminalModule* module = static_cast<const TerminalModule*>(symbol);
  if (module->connect(&programCalls) != 1) {
    fail("the module does not take the program's table");
    return nullptr;
  }
  return module;
}

// Opens the module `file` checked, and returns its handle, with `symbol`
// in `table`; else null, with why in the file's failure. A reason of the
// dynamic loader names the file itself first.
void* openModule(ModuleFile& file, const char* symbol, const void*& table) {
  loading = &file;
  table = nullptr;
  if (findModulePath() != 1 || isWholeSharedObject() != 1) {
    return nullptr;
  }
  void* handle = dlopen(loading->path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    std::string_view text = reason != nullptr ? reason : "cannot be loaded";
    std::string_view named = loading->path;
    if (text.starts_with(named) && text.substr(named.size()).starts_with(": ")) {
      text.remove_prefix(named.size() + 2);
    }
    std::snprintf(loading->failure, sizeof loading->failure, "%.*s", static_cast<int>(text.size()),
                  text.data());
    return nullptr;
  }
  table = dlsym(handle, symbol);
  return handle;
}

// Opens the terminal module and keeps its table; else says why.
void loadModule() {
  const void* table = nullptr;
  void* handle = openModule(terminalFile, terminalModuleSymbol, table);
  if (handle == nullptr) {
    return;
  }
  loadedModule = connectedTable(table);
  if (loadedModule == nullptr) {
    dlclose(handle);
  }
}

// The module, loaded at the first call (and only tried once); null when it
// cannot be used.
const TerminalModule* terminalModule() {
  if (loadTried == 0) {
    loadTried = 1;
    loadModule();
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
    if (terminalFile.failure[0] != '\0') {
      complain(terminalFile.path, 0, terminalFile.failure);
      terminalFile.failure[0] = '\0';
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

namespace {

const ScreenModule* loadedScreen = nullptr;
int screenTried = 0;

}  // namespace

const ScreenModule* screenModule(const char*& path, const char*& reason) {
  if (screenTried == 0) {
    screenTried = 1;
    const void* table = nullptr;
    void* handle = openModule(screenFile, screenModuleSymbol, table);
    if (handle != nullptr) {
      loadedScreen = isTableOf(table, screenInterface, sizeof(ScreenModule), "screen") == 1
                         ? static_cast<const ScreenModule*>(table)
                         : nullptr;
      if (loadedScreen == nullptr) {
        dlclose(handle);
      }
    }
  }
  path = screenFile.path;
  reason = screenFile.failure;
  return loadedScreen;
}

}  // namespace console
