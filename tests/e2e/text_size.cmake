# The text display's size from COLUMNS and LINES: LINES=8191 shows every process down to the
# _Total row (or, on a machine that runs more, says how many lines it left out), and a bad value gives the frames of 80 x 25 that an unset one gives.
set(ENV{QUORVAN_DRIVER} text)
set(ENV{QUORVAN_FRAMES} 2)
string(ASCII 12 formFeed)

# The lines of the last frame that LINES=lines (unset when empty) gives, in ${result}.
function(last_frame lines result)
  if(lines STREQUAL "")
    unset(ENV{LINES})
  else()
    set(ENV{LINES} "${lines}")
  endif()
  execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 50)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "LINES=${lines}: exit status ${status}: ${err}")
  endif()
  # The frame ends at the last form feed line and starts after the one before it.
  string(FIND "${out}" "${formFeed}\n" end REVERSE)
  string(SUBSTRING "${out}" 0 ${end} frames)
  string(FIND "${frames}" "${formFeed}\n" start REVERSE)
  math(EXPR start "${start} + 2")
  string(SUBSTRING "${frames}" ${start} -1 frame)
  set(${result} "${frame}" PARENT_SCOPE)
endfunction()

function(line_count text result)
  string(REGEX MATCHALL "\n" ends "${text}")
  list(LENGTH ends count)
  set(${result} ${count} PARENT_SCOPE)
endfunction()

last_frame("" default)
line_count("${default}" defaultLines)
foreach(bad 0 -5 abc 25x)
  last_frame("${bad}" frame)
  line_count("${frame}" lines)
  if(NOT lines EQUAL defaultLines)
    message(FATAL_ERROR "LINES=${bad}: ${lines} lines instead of the default ${defaultLines}")
  endif()
endforeach()

last_frame(60 frame)
line_count("${frame}" lines)
math(EXPR expected "${defaultLines} + 35")
if(NOT lines EQUAL expected)
  message(FATAL_ERROR "LINES=60: ${lines} lines instead of ${expected}")
endif()

last_frame(8191 frame)
if(NOT frame MATCHES "\n *Process +%CPU[^\n]*\n.*\n( *_Total +-?[0-9]|\\.\\.\\. [0-9]+ lines left out\n$)")
  message(FATAL_ERROR "LINES=8191 does not show every process down to _Total:\n${frame}")
endif()
