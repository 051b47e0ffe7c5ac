# The converter's sources in this folder but the dialogue's
# (command_line.cpp): its options, its scripted run and its stages, which the
# page's engine builds too (web/CMakeLists.txt).
set(converter_script_sources
  converter_state.cpp
  errors.cpp
  flow.cpp
  infix_scan.cpp
  options.cpp
  rebuild.cpp
  script.cpp
  trace.cpp
  watch.cpp
  worksheet.cpp
)
