# The kit's fatal path on the text display when the log client fails: nobody can acknowledge
# the message window there, so it is shown in a frame and answered by itself, the failure and
# its cause go to standard error, and the program ends with status 1. Each case has a broken
# runtime folder or log server of its own; a hang fails by the timeout.
set(root ${WORKDIR}/fatal-window-text)
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root}/fresh ${root}/open/quorvan ${root}/state)
file(CHMOD ${root}/fresh DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
# Open to others, as another user's folder is not this user's own: refused alike.
file(CHMOD ${root}/open/quorvan DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(WRITE ${root}/a-file "")

set(ENV{QUORVAN_DRIVER} text)

# case: runtime folder, log server, HOME (unset when "-", with XDG_STATE_HOME: the server
# then has no log folder), what standard error must say.
set(madeNone " \\(the log server [^\n]+ was started but made no mailslot[^\n]+\\)")
set(cases
  "fresh|/nonexistent/htlogsrv|$ENV{HOME}|CreateProcess\\(HTlog\\) failure: 2 /nonexistent/htlogsrv: no such file"
  "a-file/run|${LOGSRV}|$ENV{HOME}|CreateFile\\(mailslot\\) failure: 3: [^\n]+${madeNone}"
  "open|${LOGSRV}|$ENV{HOME}|CreateFile\\(mailslot\\) failure: 5: access denied${madeNone}"
  "fresh|${LOGSRV}|-|CreateFile\\(mailslot\\) failure: 2: no such file${madeNone}")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 folder)
  list(GET fields 1 server)
  list(GET fields 2 home)
  list(GET fields 3 expected)
  set(ENV{XDG_RUNTIME_DIR} ${root}/${folder})
  set(ENV{QUORVAN_LOGSRV} ${server})
  if(home STREQUAL "-")
    unset(ENV{HOME})
    unset(ENV{XDG_STATE_HOME})
  else()
    set(ENV{HOME} ${home})
    set(ENV{XDG_STATE_HOME} ${root}/state)
  endif()
  execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status EQUAL 1 OR NOT err MATCHES "^Quorvan: ${expected}\n$"
     OR NOT out MATCHES "failure.*ACK" OR out MATCHES "assertWMI")
    # A server that did start, against the case, is stopped.
    execute_process(COMMAND ${CMAKE_COMMAND} -DLOG=${root}/state/quorvan/htlog.log
                    -P ${STOP_SERVER})
    message(FATAL_ERROR "runtime folder ${folder}, server ${server}, HOME ${home}: "
                        "exit status ${status}, standard error:\n${err}\nframes:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${root})
