// Instance names of the data block as UTF-8.
#pragma once

#include <string>

#include "platform/platform.h"

// The instance's UTF-16 name, whole, as UTF-8; a surrogate without its other half becomes
// U+FFFD, so that the text is always valid UTF-8.
void InstanceNameUtf8(const PERF_INSTANCE_DEFINITION* instance, std::string& out);
