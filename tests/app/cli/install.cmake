# cmake --install --strip into a staging folder (DESTDIR): the program, stripped of the
# build's symbols and debugging information, the log server, the help
# file, the manual page, the desktop entry and its icon land where a desktop and man look
# for them, and the installed program runs and looks for its log server and help file where
# they were installed.
if(NOT STAGE MATCHES "/install-stage$")
  message(FATAL_ERROR "unexpected staging folder '${STAGE}'")
endif()
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --strip RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}\n${err}")
endif()

set(root "${STAGE}${PREFIX}")
foreach(file ${BINDIR}/quorvan ${BINDIR}/htlogsrv ${DATADIR}/quorvan/quorvan.hlp
             ${MANDIR}/man1/quorvan.1 ${DATADIR}/applications/quorvan.desktop
             ${DATADIR}/icons/hicolor/scalable/apps/quorvan.svg)
  if(NOT EXISTS "${root}/${file}")
    message(FATAL_ERROR "not installed: ${PREFIX}/${file}\n${out}")
  endif()
endforeach()

file(SIZE "${PROGRAM}" built)
file(SIZE "${root}/${BINDIR}/quorvan" installed)
if(NOT installed LESS built)
  message(FATAL_ERROR "the installed quorvan (${installed} bytes) is not stripped: the built "
                      "one has ${built}")
endif()

set(ENV{QUORVAN_DRIVER} no-such-display)
execute_process(COMMAND "${root}/${BINDIR}/quorvan" --version RESULT_VARIABLE status
                OUTPUT_VARIABLE version ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT version STREQUAL "quorvan ${VERSION}\n")
  message(FATAL_ERROR "the installed quorvan --version: status ${status}, '${version}' ${err}")
endif()
execute_process(COMMAND "${root}/${BINDIR}/quorvan" --help OUTPUT_VARIABLE usage)
string(REGEX MATCH "default: ([^)\n]+)\\)" found "${usage}")
set(server "${CMAKE_MATCH_1}")
string(REGEX MATCH "installed in ([^)\n]+)\\)" found "${usage}")
set(data "${CMAKE_MATCH_1}")
if(server STREQUAL "" OR NOT EXISTS "${STAGE}${server}")
  message(FATAL_ERROR "the installed program looks for its log server at '${server}', where "
                      "none was installed:\n${usage}")
endif()
if(data STREQUAL "" OR NOT EXISTS "${STAGE}${data}/quorvan.hlp")
  message(FATAL_ERROR "the help file was not installed in '${data}':\n${usage}")
endif()

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} "${root}/${DATADIR}/applications/quorvan.desktop"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
  endif()
endif()
file(REMOVE_RECURSE "${STAGE}")
