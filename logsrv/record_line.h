// How one record reads in the log file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A record as it arrives: 4-byte sequence number, 4-byte value (both little-endian, signed),
// then the text, as long as the message is.
constexpr size_t recordHeaderSize = 8;

// "pid PID seq SEQ value VALUE: TEXT" for a message of at least recordHeaderSize bytes. The
// text's control characters and backslashes are written as \xNN and \\, so that each record
// stays one line and no sender can forge a line of its own or steer the terminal that shows
// the log. Control characters are C0, DEL and C1: bytes 0x80 to 0x9f outside well-formed
// UTF-8, and U+0080 to U+009F written in UTF-8 (both bytes escaped). Other text, well-formed
// UTF-8 or not, is kept as sent.
std::string recordLine(uint32_t senderPid, const unsigned char* message, size_t length);
