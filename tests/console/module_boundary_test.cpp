// The terminal module's side of the boundary, in the module as built: its
// table's head, and the program's table taken only when it is of the
// module's interface and size.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/module/terminal_module.h"

namespace console {
namespace {

class ModuleBoundaryTest : public testing::Test {
 protected:
  // Loaded once for the process's life and never closed, as the programs
  // load it: the C++ runtime linked into the module keeps memory of its own
  // from its start, which closing it would strand.
  void SetUp() override {
    handle = dlopen(RECKONER_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    module = static_cast<const TerminalModule*>(dlsym(handle, terminalModuleSymbol));
    ASSERT_NE(module, nullptr) << dlerror();
  }

  void* handle = nullptr;
  const TerminalModule* module = nullptr;
};

TEST_F(ModuleBoundaryTest, ItsTableSaysItsInterfaceAndSize) {
  EXPECT_EQ(module->head.interface, terminalInterface);
  EXPECT_EQ(module->head.size, sizeof(TerminalModule));
}

TEST_F(ModuleBoundaryTest, ItTakesTheProgramsTableOnlyOfItsOwnInterfaceAndSize) {
  struct Case {
    std::string name;
    TableHead head;
    int taken;
  };
  const auto interface = terminalInterface;
  const auto size = static_cast<std::uint32_t>(sizeof(ProgramCalls));
  for (const Case& tried : std::vector<Case>{
           {"another interface", {interface + 1, size}, 0},
           {"an older interface", {interface - 1, size}, 0},
           {"a shorter table", {interface, size - 8}, 0},
           {"a longer table", {interface, size + 8}, 0},
           {"its own", {interface, size}, 1},
       }) {
    SCOPED_TRACE(tried.name);
    ProgramCalls calls{};
    calls.head = tried.head;
    EXPECT_EQ(module->connect(&calls), tried.taken);
  }
  EXPECT_EQ(module->connect(nullptr), 0);
}

}  // namespace
}  // namespace console
