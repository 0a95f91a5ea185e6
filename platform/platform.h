// The platform layer's public face: the one header application code includes.
// It declares the operations, records and constants the application calls, under the
// platform's published names; everything Linux-specific stays behind it.
#pragma once

#include "api/base.h"
#include "api/kernel.h"
#include "api/registry.h"
#include "api/window.h"
