# QUORVAN_DRIVER=text QUORVAN_FRAMES=3 quorvan: three frames of the resources report on
# standard output, each ended by a form feed line, and exit status 0.
set(ENV{QUORVAN_DRIVER} text)
set(ENV{QUORVAN_FRAMES} 3)
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 50)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}: ${err}")
endif()
string(ASCII 12 formFeed)
string(REGEX MATCHALL "${formFeed}\n" frames "${out}")
list(LENGTH frames count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "${count} frames instead of 3:\n${out}")
endif()
# The report needs two samples; from the second frame on it shows the time line and headings.
string(REGEX MATCHALL "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9] +[0-9.]+ secs\\." lines "${out}")
list(LENGTH lines shown)
if(shown LESS 2 OR NOT out MATCHES "avail\\. KB.*Disk +%busy.*Process +%CPU")
  message(FATAL_ERROR "no resources report in the frames:\n${out}")
endif()
