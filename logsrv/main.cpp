// htlogsrv: the log server of Quorvan's kit. It owns the mailslot HTlog and appends every
// record sent to it to the user's log file.
#include "logsrv/log_file.h"
#include "logsrv/server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// All that the handler touches: a type that a signal handler may write, volatile so that the
// server's loop reads it afresh each round.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

void printHelp(const std::string& logPath) {
    std::printf("Usage: htlogsrv [--help]\n"
                "\n"
                "The log server of Quorvan's kit. It receives the kit's fatal error records on\n"
                "the mailslot HTlog (a socket in $XDG_RUNTIME_DIR/quorvan, else\n"
                "~/.local/state/quorvan/run, else /tmp/quorvan-UID), from processes of this\n"
                "user only, and appends one line per record: time, sender pid, sequence\n"
                "number, value and text.\n"
                "One server runs per user; Quorvan starts it when it is not running.\n"
                "SIGTERM or SIGINT ends it.\n"
                "\n"
                "Log file: %s\n"
                "          ($XDG_STATE_HOME/quorvan/htlog.log, else "
                "~/.local/state/quorvan/htlog.log)\n",
                logPath.empty() ? "(none: neither XDG_STATE_HOME nor HOME is set)"
                                : logPath.c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::string logPath = logFilePath();
    // Help comes before the check of the path, so it also works when no log folder can be found,
    // and then says so.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printHelp(logPath);
        return 0;
    }
    // Status 2 marks a wrong call; failures to open the log or to serve give 1.
    if (argc > 1) {
        std::fprintf(stderr, "htlogsrv: unknown argument %s (try --help)\n", argv[1]);
        return 2;
    }
    if (logPath.empty()) {
        std::fprintf(stderr, "htlogsrv: no log folder: set XDG_STATE_HOME or HOME\n");
        return 1;
    }
    // Lives until main returns, so it outlasts runServer, which writes to it by reference; its
    // destructor then closes the file.
    LogFile log;
    if (!log.open(logPath)) {
        std::fprintf(stderr, "htlogsrv: cannot open %s: %s\n", logPath.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // Set before runServer creates the mailslot: a stop request that comes during the start stays
    // in the flag, and the loop there ends before its first read.
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    // Started by a program in a terminal, the server outlives it and its terminal.
    std::signal(SIGHUP, SIG_IGN);
    return runServer(log, stopRequested);
}
