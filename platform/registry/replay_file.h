// A recording of performance data, replayed with QUORVAN_PERFDATA=FILE: the name table and a
// sequence of data blocks.
//
// File layout, little-endian: the 8 bytes "QVPERF01", then records of a 4-byte kind, a 4-byte
// length and that many bytes. Kind 1 holds "Counters", kind 2 "Help" (one of each, before the
// blocks), kind 3 one data block as the query returned it (at least one).
#pragma once

#include <string>
#include <vector>

#include "platform/api/base.h"

namespace platform::registry {

struct Recording {
    std::string counters;
    std::string help;
    std::vector<std::vector<BYTE>> blocks;
};

// Reads a whole recording; false with a message naming the fault when the file cannot be
// read or is damaged.
bool ReadRecording(const std::string& path, Recording& recording, std::string& error);
// The same for a recording's bytes; path only names it in the message.
bool ParseRecording(const std::string& bytes, const std::string& path, Recording& recording,
                    std::string& error);

// A recording's bytes, and the file of them (written whole or not at all).
std::string RecordingBytes(const Recording& recording);
bool WriteRecording(const std::string& path, const Recording& recording, std::string& error);

} // namespace platform::registry
