# A write error on the text display (a full disk) ends the program with a message and status
# 1; a reader that goes away (quorvan | head -3) ends it quietly, as by SIGPIPE. Neither is
# bounded by a frame count: the program must end by itself.
set(ENV{QUORVAN_DRIVER} text)
unset(ENV{QUORVAN_FRAMES})

execute_process(COMMAND ${PROGRAM} OUTPUT_FILE /dev/full RESULT_VARIABLE status
                ERROR_VARIABLE err TIMEOUT 50)
if(NOT status EQUAL 1 OR NOT err MATCHES "^Quorvan: cannot write [^\n]*: No space left on device\n$")
  message(FATAL_ERROR "to /dev/full: exit status ${status}, standard error:\n${err}")
endif()

execute_process(COMMAND ${PROGRAM} COMMAND head -3 RESULTS_VARIABLE statuses
                OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 50)
if(NOT statuses STREQUAL "SIGPIPE;0" OR NOT err STREQUAL "")
  message(FATAL_ERROR "into head -3: statuses ${statuses}, standard error:\n${err}")
endif()
