// The built-in English name table: the values "Counters" and "Help" as the registry serves
// them, pairs of NUL-terminated strings (decimal index, text) closed by an empty string.
#pragma once

#include <string>

namespace platform::registry {

const std::string& BuiltInCounters();
const std::string& BuiltInHelp();

} // namespace platform::registry
