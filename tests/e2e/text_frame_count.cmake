# QUORVAN_FRAMES on the batch display: every frame counts, also on a display too small for a
# report line, and the first frame already shows the report; a bad count is an error that
# says what is wrong, with status 2.
set(ENV{QUORVAN_DRIVER} text)
string(ASCII 12 formFeed)

function(run frames columns lines)
  set(ENV{QUORVAN_FRAMES} "${frames}")
  set(ENV{COLUMNS} "${columns}")
  set(ENV{LINES} "${lines}")
  execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 30)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

foreach(size "80;1" "80;2" "80;3" "1;25" "1;1")
  list(GET size 0 columns)
  list(GET size 1 lines)
  run(2 ${columns} ${lines})
  string(REGEX MATCHALL "${formFeed}\n" ends "${out}")
  list(LENGTH ends count)
  if(NOT status EQUAL 0 OR NOT count EQUAL 2)
    message(FATAL_ERROR "COLUMNS=${columns} LINES=${lines}: status ${status}, ${count} frames: ${err}")
  endif()
endforeach()

run(1 80 25)
if(NOT status EQUAL 0 OR NOT out MATCHES "^\n? [0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9]+ +[0-9.]+ secs\\.\n.*avail\\. KB")
  message(FATAL_ERROR "QUORVAN_FRAMES=1: status ${status}, no report in the one frame:\n${out}")
endif()

foreach(bad "abc;not a whole number" "-3;not a whole number" "1e2;not a whole number"
            "1x;not a whole number" "0;at least 1" "99999999999999999999;at most 2147483647")
  list(GET bad 0 value)
  list(GET bad 1 reason)
  run("${value}" 80 25)
  if(NOT status EQUAL 2 OR NOT err MATCHES "QUORVAN_FRAMES=${value}.*${reason}" OR NOT out STREQUAL "")
    message(FATAL_ERROR "QUORVAN_FRAMES=${value}: status ${status}, said: ${err}")
  endif()
endforeach()
