cmake_minimum_required(VERSION 3.25)
# Writes the page OUTPUT from page.html in SOURCE: its markers
# /*STYLE*/, /*SCRIPT*/ and ENGINE_BASE64 are replaced by page.css, by
# engine.js with page.js, and by the engine ENGINE gzipped (-9n: no name and
# no time, so that builds repeat exactly) and in base64, and @VERSION@ by
# VERSION. Everything the page needs is then inside it.
execute_process(COMMAND sh -c "\"$1\" -9n -c \"$2\" | \"$3\" -w 0" bundle ${GZIP} ${ENGINE} ${BASE64}
  OUTPUT_VARIABLE engine RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not compress ${ENGINE}")
endif()
file(READ ${SOURCE}/page.html page)
file(READ ${SOURCE}/page.css style)
file(READ ${SOURCE}/engine.js engine_script)
file(READ ${SOURCE}/page.js page_script)
string(REPLACE "/*STYLE*/" "${style}" page "${page}")
string(REPLACE "/*SCRIPT*/" "${engine_script}\n${page_script}" page "${page}")
string(REPLACE "ENGINE_BASE64" "${engine}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
