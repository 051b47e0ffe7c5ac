// A terminal module that cannot be used, however it is damaged: the program
// says once which file and why, and the dialogue goes on without the line
// editor, never dying of a signal. Each program is copied into a
// throw-away tree with the damaged module where the programs look for it,
// relative to their own folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/module/terminal_module.h"
#include "terminal_session.h"

namespace dialogue {
namespace {

namespace fs = std::filesystem;

const fs::path reckoner = RECKONER_PATH;
const fs::path transcriber = TRANSCRIBER_PATH;
const fs::path builtModule = RECKONER_MODULE_PATH;
const fs::path otherInterfaceModule = OTHER_INTERFACE_MODULE_PATH;

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The built module with the bytes from `offset` on replaced by `bytes`.
void writeChanged(const fs::path& path, std::size_t offset, const std::string& bytes) {
  std::string module = contents(builtModule);
  module.replace(offset, bytes.size(), bytes);
  write(path, module);
}

struct Damage {
  std::string name;
  std::function<void(const fs::path&)> make;  // puts the damaged module at the path
  std::string reason;                         // what the program says of it
};

// ctest lists a case by its name, not by its bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

const std::vector<Damage> damages = {
    {"Missing", [](const fs::path&) {}, "No such file or directory"},
    {"Empty", [](const fs::path& at) { write(at, ""); }, "an empty file"},
    // Its header and segment table whole, the segments cut short.
    {"Truncated", [](const fs::path& at) { write(at, contents(builtModule).substr(0, 6000)); },
     "truncated: 6000 bytes, where its segments need "},
    {"ForeignClass", [](const fs::path& at) { writeChanged(at, 4, "\x01"); },  // ELFCLASS32
     "an ELF file of another class than the program's (32 or 64 bits)"},
    {"ForeignMachine",
     [](const fs::path& at) { writeChanged(at, 18, std::string("\xb7\x00", 2)); },  // AArch64
     "an ELF file for another machine than the program's"},
    {"NotElf", [](const fs::path& at) { write(at, "#!/bin/sh\nexit 0\n"); }, "not an ELF file"},
    {"OtherInterface", [](const fs::path& at) { fs::copy_file(otherInterfaceModule, at); },
     "a module of interface " + std::to_string(console::terminalInterface + 1) +
         " with a table of " + std::to_string(sizeof(console::TerminalModule)) +
         " bytes, where the program's is interface " + std::to_string(console::terminalInterface) +
         " of " + std::to_string(sizeof(console::TerminalModule)) + " bytes"},
};

class DamagedModuleTest : public testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/damaged-moduleXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = fs::canonical(pattern);
  }

  void TearDown() override {
    finish(session);
    fs::remove_all(root);
  }

  // Copies `program` into the tree, with the damaged module where it looks
  // for it; returns the copy and sets modulePath.
  fs::path install(const fs::path& program) {
    fs::path folder = root / program.parent_path().filename();
    fs::path moduleFolder =
        (folder / builtModule.parent_path().lexically_relative(program.parent_path()))
            .lexically_normal();
    fs::create_directories(folder);
    fs::create_directories(moduleFolder);
    fs::path copy = folder / program.filename();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    modulePath = moduleFolder / builtModule.filename();
    fs::remove_all(modulePath);
    GetParam().make(modulePath);
    return copy;
  }

  // Starts the copy of `program` at a terminal and waits for the message
  // and then `prompt`.
  void startDamaged(const fs::path& program, const std::string& name, const std::string& prompt) {
    session = start({install(program).string(), {}, {}, {"TERM=xterm"}, {}});
    ASSERT_GT(session.pid, 0);
    std::string said = name + ": " + modulePath.string() + ": " + GetParam().reason;
    ASSERT_TRUE(waitUntil(session, [&](const std::string& output) {
      return output.find(prompt) != std::string::npos;
    })) << session.output;
    EXPECT_TRUE(session.output.starts_with(said)) << session.output;
    // One message, one line.
    EXPECT_EQ(session.output.find(name + ": ", 1), std::string::npos) << session.output;
    EXPECT_NE(session.output.find("\r\n"), std::string::npos);
  }

  void expectPlainEnd() {
    ASSERT_TRUE(waitForEnd(session)) << session.output;
    EXPECT_FALSE(WIFSIGNALED(session.status)) << "signal " << WTERMSIG(session.status);
    EXPECT_TRUE(exitedWithZero(session.status)) << session.status;
    EXPECT_TRUE(sameSettings(currentSettings(session), session.before));
  }

  fs::path root;
  fs::path modulePath;
  Session session;
};

TEST_P(DamagedModuleTest, TheCalculatorSaysSoAndAnswersWithoutTheEditor) {
  startDamaged(reckoner, "reckoner", "vared konid");
  // The terminal's own line editing: Backspace is the terminal's erase.
  type(session, "2+33\x7f*4\r");
  ASSERT_TRUE(waitUntil(session, [](const std::string& output) {
    return output.find("Natije .......................... : 14") != std::string::npos &&
           output.ends_with("continue(y/n):");
  })) << session.output;
  type(session, "n");
  expectPlainEnd();
}

TEST_P(DamagedModuleTest, TheConverterSaysSoAndConvertsWithoutTheEditor) {
  startDamaged(transcriber, TRANSCRIBER_NAME, "Enter an expression: ");
  // No module, no clearing: the window is left as it is.
  EXPECT_EQ(session.output.find('\x1b'), std::string::npos) << session.output;
  type(session, "a+b*c\r");
  ASSERT_TRUE(waitUntil(session, [](const std::string& output) {
    return output.ends_with("6)Postfix to Prefix");
  })) << session.output;
  type(session, "2");
  ASSERT_TRUE(waitUntil(session, [](const std::string& output) {
    return output.find("abc*+") != std::string::npos;
  })) << session.output;
  type(session, "x");
  expectPlainEnd();
}

INSTANTIATE_TEST_SUITE_P(Modules, DamagedModuleTest, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& damage) {
                           return damage.param.name;
                         });

}  // namespace
}  // namespace dialogue
