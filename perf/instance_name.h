// Instance names in the 8-bit text of the records.
#pragma once

#include <cstddef>

#include "platform/platform.h"

// The most bytes one character takes in the records' 8-bit text (UTF-8).
constexpr size_t CharBytesMax = 4;

// The instance's UTF-16 name as 8-bit text (UTF-8), left-justified and filled with spaces
// to (size - 1) / CharBytesMax characters, cut to as many whole characters, and closed with
// a NUL. A surrogate without its other half becomes U+FFFD.
void InstanceName8(const PERF_INSTANCE_DEFINITION* instance, char* out, size_t size);
