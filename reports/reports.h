// The three reports, each painted in full into the paint's device context; each sets
// ReportLayout's extents unless it finds nothing to show.
#pragma once

#include "platform/platform.h"

// Report mode 1: the watched objects and counters with their help texts.
void PaintCounterDescr(HDC dc);
// Report mode 2: the values of the current sample as stored.
void PaintCounterValues(HDC dc);
// Report mode 3: rates between the previous and the current sample.
void PaintResources(HDC dc);
