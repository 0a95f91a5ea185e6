// The log server's work: the mailslot HTlog, read record by record into the log file.
#pragma once

#include "logsrv/log_file.h"

#include <csignal>

constexpr char logMailslotName[] = "\\\\.\\mailslot\\HTlog";

// Creates the mailslot (one server per user) and logs every message until stop becomes
// non-zero. Returns the program's exit status: 0 after a requested stop, 1 when the mailslot
// cannot be created or read, or the log cannot be written; says why on standard error.
int runServer(LogFile& log, const volatile std::sig_atomic_t& stop);
