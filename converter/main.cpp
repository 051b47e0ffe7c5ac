// transcriber: converts one expression between infix, prefix and postfix.

#include <cstdio>

#include "console/input.h"
#include "converter/flow.h"

int main() {
  // Fully buffered: the menu must reach the screen only once the key mode
  // is on, and the key reader flushes it then.
  static char outputBuffer[4096];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

  static console::InputStream input;
  input.tie = stdout;
  converter::runConverter(input, stdout);
  return 0;
}
