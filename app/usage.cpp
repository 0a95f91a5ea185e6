// What `quorvan --help` and `quorvan --version` print. The paths are where this build
// installs the log server and the help file.
#include "platform/platform.h"

#ifndef QUORVAN_VERSION
#error "QUORVAN_VERSION, QUORVAN_LOGSRV_PATH and QUORVAN_DATADIR are set by app/CMakeLists.txt"
#endif

// Adjacent literals are joined at compile time, so QUORVAN_VERSION has to be defined as a quoted
// string: "1.0" would give "quorvan 1.0". The text carries no line end of its own, unlike the
// usage below.
const char ProgramVersion[] = "quorvan " QUORVAN_VERSION;

// Raw literals, printed as laid out here: the first line starts right after the opening
// parenthesis, so no blank line precedes it, and the last line end is part of the text. The
// literal is closed twice to let in a path macro, which must be a quoted string too. The
// parenthesis after each reopening is text: a path of /opt/logsrv reads "(default: /opt/logsrv)".
// A closing parenthesis directly before a double quote would end the literal early. Only the two
// paths follow the build; figures such as 2 seconds and 80x25 are plain words, to be changed by
// hand with the code.
const char ProgramUsage[] = R"(Usage: quorvan [PARAMETER-FILE]
       quorvan -h | --help | --version

Quorvan watches this machine's memory, disks and processes. It samples them at an
interval (2 seconds unless you set another) and shows one of three reports in one
scrollable window: the resources in use, the counters' values, or what each counter
measures. Everything is driven from its menu.

PARAMETER-FILE  start with the display parameters (fonts, interval) saved in this
                file by File > Save. The whole rest of the command line is the name;
                write ./-h for a file called -h.

Options:
  -h, --help  print this text and exit
  --version   print the version and exit

Environment:
  QUORVAN_DRIVER=NAME    the display: tty (this terminal), text (frames as plain
                         text on standard output, for batch use), x11 (a window on
                         the desktop), headless (tests). Without it: tty when
                         standard input and output are a terminal, else x11 when
                         DISPLAY is set, else text.
  QUORVAN_FRAMES=N       with the text display: end normally after N frames
  QUORVAN_PERFDATA=FILE  replay recorded performance data instead of this machine's
  QUORVAN_SOURCE=NAME    where the processes' figures come from: bpf (BPF programs
                         that read every task at once: root, or CAP_BPF with
                         CAP_PERFMON) or proc (/proc). Without it: bpf where it can
                         be loaded, else proc.
  QUORVAN_LOGSRV=PATH    the log server started for fatal records
                         (default: )" QUORVAN_LOGSRV_PATH R"()
  QUORVAN_DATADIR=DIR    where the help file quorvan.hlp is looked for first
                         (installed in )" QUORVAN_DATADIR R"()
  COLUMNS, LINES         the text display's size in characters (default 80x25)
  LANG, LC_ALL           the locale: the terminal shows names past ASCII in a UTF-8
                         one (LANG=C.UTF-8), '?' for them in another

Keys:
  F10, Alt+letter        open the menu; arrows and Enter choose, Esc leaves it
  q                      quit
  F1                     help
  arrows, PgUp, PgDn, Home, End
                         scroll the report
  On the desktop the mouse works the menu, the scroll bars and the dialogs, the
  wheel scrolls the window under the pointer, and the close box or Alt+F4 ends
  Quorvan (a dialog's close box cancels the dialog).
)";
