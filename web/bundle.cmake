cmake_minimum_required(VERSION 3.25)
# Writes the page OUTPUT from page.html in SOURCE: its markers
# ENGINE_BASE64, /*ENGINE*/, /*STYLE*/ and /*SCRIPT*/ are replaced by the
# engine ENGINE gzipped (-9n: no name and no time, so that builds repeat
# exactly) and in base64, by engine.js, by the style sheets STYLES and by
# the scripts SCRIPTS in order,
# and @VERSION@ by VERSION. Everything the page needs is then inside it.
execute_process(COMMAND sh -c "\"$1\" -9n -c \"$2\" | \"$3\" -w 0" bundle ${GZIP} ${ENGINE} ${BASE64}
  OUTPUT_VARIABLE engine RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not compress ${ENGINE}")
endif()
file(READ ${SOURCE}/page.html page)
# The engine first: no script or style can then be taken for its marker.
string(REPLACE "ENGINE_BASE64" "${engine}" page "${page}")
set(style "")
foreach(part IN LISTS STYLES)
  file(READ ${SOURCE}/${part} text)
  string(APPEND style "${text}")
endforeach()
set(script "")
foreach(part IN LISTS SCRIPTS)
  file(READ ${SOURCE}/${part} text)
  string(APPEND script "${text}")
endforeach()
file(READ ${SOURCE}/engine.js text)
string(REPLACE "/*ENGINE*/" "${text}" page "${page}")
string(REPLACE "/*STYLE*/" "${style}" page "${page}")
string(REPLACE "/*SCRIPT*/" "${script}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
