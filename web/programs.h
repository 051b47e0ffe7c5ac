#pragma once

// The three programs as the page's engine runs them: each takes its command
// line as the program does and returns its exit status, with its output on
// standard output, its messages on standard error and, for a quiz, the
// answers from standard input. Nothing holds a dialogue or a terminal.
//
// The calculator's sources are built twice into the engine, the basic
// edition's with its namespace named calculator_basic (web/CMakeLists.txt),
// so that both editions' tables and state live side by side.

namespace calculator {
int runTool(int argc, char** argv);
}  // namespace calculator

namespace calculator_basic {
int runTool(int argc, char** argv);
}  // namespace calculator_basic

namespace converter {
int runTool(int argc, char** argv);
}  // namespace converter
