# quorvan --help and --version answer on standard output with status 0 without starting a
# display: QUORVAN_DRIVER names none that exists, so reaching the display would fail. Any
# other command line is the parameter file's name, whole: on the text display its file error
# box shows that name and the program ends with status 1.
set(ENV{QUORVAN_DRIVER} no-such-display)
foreach(option --help -h --version)
  execute_process(COMMAND ${PROGRAM} ${option} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 30)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${option}: exit status ${status}, standard error: ${err}")
  endif()
  set(said_${option} "${out}")
endforeach()

if(NOT "${said_-h}" STREQUAL "${said_--help}")
  message(FATAL_ERROR "-h printed other text than --help:\n${said_-h}")
endif()
if(NOT "${said_--version}" STREQUAL "quorvan ${VERSION}\n")
  message(FATAL_ERROR "--version printed '${said_--version}', not 'quorvan ${VERSION}'")
endif()
foreach(part "Usage: quorvan \\[PARAMETER-FILE\\]" "PARAMETER-FILE  " "QUORVAN_DRIVER=NAME"
             "tty.*text.*x11.*headless" "QUORVAN_FRAMES=N" "QUORVAN_PERFDATA=FILE"
             "QUORVAN_SOURCE=NAME"
             "QUORVAN_LOGSRV=PATH" "QUORVAN_DATADIR=DIR" "COLUMNS, LINES" "F10, Alt\\+letter"
             "\n  q  " "\n  F1  " "PgUp, PgDn, Home, End")
  if(NOT "${said_--help}" MATCHES "${part}")
    message(FATAL_ERROR "--help does not say '${part}':\n${said_--help}")
  endif()
endforeach()

# The displays listed are those of this build's driver table: tty and x11 where built.
set(built_text 1)
set(built_headless 1)
set(built_tty ${TTY})
set(built_x11 ${X11})
foreach(driver tty x11 text headless)
  set(listed 0)
  if("${said_--help}" MATCHES "\n  ${driver}  ")
    set(listed 1)
  endif()
  if(NOT listed EQUAL built_${driver})
    message(FATAL_ERROR "--help lists ${driver}: ${listed}, built: ${built_${driver}}\n"
                        "${said_--help}")
  endif()
endforeach()

set(ENV{QUORVAN_DRIVER} text)
foreach(tail "--helpful" "-hx" "-x|--help")
  string(REPLACE "|" ";" arguments "${tail}")
  string(REPLACE "|" " " name "${tail}")
  execute_process(COMMAND ${PROGRAM} ${arguments} WORKING_DIRECTORY ${WORKDIR}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 50)
  string(FIND "${out}" "${name}" at)
  if(NOT status EQUAL 1 OR at EQUAL -1 OR out MATCHES "Usage:")
    message(FATAL_ERROR "'${name}' was not taken for a parameter file's name "
                        "(status ${status}): ${err}\n${out}")
  endif()
endforeach()
