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

# An XAUTHORITY that is no regular file would have Xlib read it for ever (a device) or wait
# for ever (a FIFO): refused before any connection, with status 1.
set(fifo ${WORKDIR}/x11_unreachable.fifo)
file(REMOVE ${fifo})
execute_process(COMMAND mkfifo ${fifo})
set(ENV{QUORVAN_DRIVER} x11)
foreach(authority /dev/zero ${fifo})
  set(ENV{XAUTHORITY} ${authority})
  execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status ERROR_VARIABLE err
                  INPUT_FILE /dev/null TIMEOUT 50)
  if(NOT status EQUAL 1 OR NOT err MATCHES "^display x11: XAUTHORITY names ${authority}, which is not a regular file")
    message(FATAL_ERROR "XAUTHORITY=${authority}: status ${status}: ${err}")
  endif()
endforeach()
file(REMOVE ${fifo})
