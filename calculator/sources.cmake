# The calculator's sources in this folder but the dialogue's
# (command_line.cpp): its options, its scripted run and its stages, which the
# page's engine builds too (web/CMakeLists.txt).
set(calculator_script_sources
  cycle.cpp
  errors.cpp
  evaluate.cpp
  options.cpp
  postfix.cpp
  script.cpp
  trace.cpp
  tokenizer.cpp
  watch.cpp
  working_stack.cpp
  worksheet.cpp
)
