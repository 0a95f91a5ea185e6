# A desktop display that cannot be opened, asked for by name or chosen by DISPLAY: an error
# that says why, and status 1.
set(ENV{DISPLAY} :${FREE_DISPLAY})
foreach(driver x11 "")
  if(driver)
    set(ENV{QUORVAN_DRIVER} ${driver})
  else()
    unset(ENV{QUORVAN_DRIVER})
  endif()
  execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err INPUT_FILE /dev/null TIMEOUT 50)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "QUORVAN_DRIVER=${driver}: exit status ${status} instead of 1: ${err}")
  endif()
  if(NOT err STREQUAL "display x11: cannot open the X display :${FREE_DISPLAY}; another display: QUORVAN_DRIVER=text\n"
     AND NOT err MATCHES "^display x11: cannot open the X display :${FREE_DISPLAY}; another display: QUORVAN_DRIVER=tty or QUORVAN_DRIVER=text\n$")
    message(FATAL_ERROR "QUORVAN_DRIVER=${driver}: not one clear message:\n${err}")
  endif()
  if(out)
    message(FATAL_ERROR "QUORVAN_DRIVER=${driver}: frames on standard output:\n${out}")
  endif()
endforeach()
