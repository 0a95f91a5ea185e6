# QUORVAN_DRIVER=text quorvan missing.qv: nobody can answer the message boxes on the text
# display, so each is shown in a frame and answered at once; the program ends with status 1.
set(ENV{QUORVAN_DRIVER} text)
execute_process(COMMAND ${PROGRAM} ${WORKDIR}/missing.qv RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 50)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status} instead of 1: ${err}\n${out}")
endif()
string(ASCII 12 formFeed)
if(NOT out MATCHES "missing\\.qv.*OK.*${formFeed}\n.*bad parameter file:[ \n]+[^\n]*missing\\.qv.*OK.*${formFeed}\n")
  message(FATAL_ERROR "the file error and the fatal error box are not both shown:\n${out}")
endif()
