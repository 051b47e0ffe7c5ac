#pragma once

// A full-screen program run at a real pseudo-terminal, and the screen it
// shows read through the model of the terminal.

#include <cstddef>
#include <functional>

#include "screen_model.h"
#include "terminal_session.h"

namespace dialogue {

struct ScreenRun {
  Session session;
  ScreenModel screen{24, 80};
  std::size_t fed = 0;
};

// Waits until the screen holds for `holds`, then for the rest of that
// drawing: the screen is read once nothing more comes for a moment.
bool waitForScreen(ScreenRun& run, const std::function<bool(const ScreenModel&)>& holds);

// The window takes `rows` by `columns`, the model's with it.
void resizeWindow(ScreenRun& run, unsigned short rows, unsigned short columns);

// Waits for an interactive shell's next prompt, "$ ", then reads the
// screen up to it.
bool shellPrompted(ScreenRun& run);

// Waits for the program's end with `status`, and expects the screen given
// back, the terminal's settings as found and no sequence the model does
// not know.
void expectEnd(ScreenRun& run, int status);

}  // namespace dialogue
