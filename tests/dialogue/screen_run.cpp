/*
 * Keeps a terminal model in step with a session's growing output: `fed` marks how much of it the
 * model has taken, so each wait feeds just the bytes past that mark, and escape sequences act on
 * the model once.
 */
#include "screen_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <string_view>

namespace dialogue {

bool waitForScreen(ScreenRun& run, const std::function<bool(const ScreenModel&)>& holds) {
  auto feed = [&run](const std::string& output) {
    run.screen.feed(std::string_view(output).substr(run.fed));
    run.fed = output.size();
  };
  bool held = waitUntil(run.session, [&](const std::string& output) {
    feed(output);
    return holds(run.screen);
  });
  // The condition never holds, so this wait only feeds what still arrives; the result stays that
  // of the first wait.
  waitUntil(
      run.session,
      [&](const std::string& output) {
        feed(output);
        return false;
      },
      60);
  return held;
}

bool shellPrompted(ScreenRun& run) {
  bool prompted = waitUntil(run.session, [&run](const std::string& output) {
    // A prompt already fed does not count: with `fed` equal to the size, more output must come
    // first.
    return output.size() > run.fed && output.ends_with("$ ");
  });
  run.screen.feed(std::string_view(run.session.output).substr(run.fed));
  run.fed = run.session.output.size();
  return prompted;
}

void resizeWindow(ScreenRun& run, unsigned short rows, unsigned short columns) {
  resize(run.session, rows, columns);
  run.screen.resize(rows, columns);
}

void expectEnd(ScreenRun& run, int status) {
  ASSERT_TRUE(waitForEnd(run.session)) << run.session.output;
  // The last bytes may switch the alternate screen off, so they are fed before it is checked.
  run.screen.feed(std::string_view(run.session.output).substr(run.fed));
  EXPECT_TRUE(WIFEXITED(run.session.status) && WEXITSTATUS(run.session.status) == status)
      << run.session.status;
  EXPECT_FALSE(run.screen.alternate);
  EXPECT_TRUE(sameSettings(currentSettings(run.session), run.session.before));
  EXPECT_EQ(run.screen.unknown, "");
  finish(run.session);
}

}  // namespace dialogue
