# The trace's sources, in this folder: the trace library's, and the page's
# engine's (web/CMakeLists.txt).
set(trace_sources handout.cpp html_writer.cpp json.cpp json_writer.cpp latex_writer.cpp lesson.cpp
  markdown_writer.cpp output.cpp quiz.cpp rules.cpp steps.cpp table.cpp text_writer.cpp tree.cpp
  worksheet.cpp writer.cpp)
