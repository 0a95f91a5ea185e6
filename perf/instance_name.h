// Instance names in the 8-bit text of the records.
#pragma once

#include <cstddef>

#include "platform/platform.h"

// The instance's UTF-16 name as 8-bit text, left-justified and filled with spaces, cut to
// size - 1 characters and closed with a NUL. Printable ASCII comes through unchanged; every
// other character, a surrogate pair counting as one, becomes '?', so that one character stays
// one column.
void InstanceName8(const PERF_INSTANCE_DEFINITION* instance, char* out, size_t size);
