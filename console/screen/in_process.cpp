// The screen module's entry where the console's code is linked into a
// library or a test rather than a program: there is no module to load, and
// nothing in-process draws a whole screen, so the walk is refused there as
// where a module cannot be used.

#include "console/screen/screen_module.h"

namespace console {

const ScreenModule* screenModule(const char*& path, const char*& reason) {
  path = "screen.so";
  reason = "the screen module is loaded by the programs alone";
  return nullptr;
}

}  // namespace console
