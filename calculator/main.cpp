// reckoner: reads integer infix expressions, shows each one's postfix form
// and value, and asks whether to go on.

#include <cstdio>

#include "calculator/cycle.h"
#include "console/input.h"
#include "console/key.h"

int main() {
  // Fully buffered: the continue prompt must reach the screen only once the
  // key mode is on, and the key reader flushes it then.
  static char outputBuffer[4096];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

  static console::InputStream input;
  input.tie = stdout;

  int key = 'y';
  while (key == 'y') {
    calculator::runCycle(input, stdout);
    key = console::readKey(stdout);
  }
  return 0;
}
