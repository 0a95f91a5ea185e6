// The kit's log client: records to the log server's mailslot "\\.\mailslot\HTlog".
#pragma once

#include <bit>
#include <cstdint>

// Most characters of text one record carries.
constexpr int LogTextMax = 204;

// One record is one mailslot message of 8 + n bytes, n the text's length cut to LogTextMax;
// no NUL is sent. The integers go as they lie in memory, which is the little-endian order
// the record has.
struct LogRecord {
    int32_t seq;
    int32_t value;
    char text[LogTextMax];
};
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(LogRecord) == 8 + LogTextMax);

// Sends one record. seq 0 takes the next number of the process's counter; any other seq is
// sent as it is and moves the counter on to follow it. Opens the mailslot on first use and
// starts the server when no server owns it (the server path is set at build time;
// QUORVAN_LOGSRV overrides it). Returns only when the record was written: every failure is
// shown in the message window, written with its cause to standard error, and ends the process
// with status 1.
void LogSend(int32_t seq, int32_t value, const char* text);
