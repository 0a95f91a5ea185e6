// The sample as records for scripts: one per counter of each instance, as CSV (with a header
// line) or as JSON lines. Values are what the counter has counted (or stands at), in the units
// of the unit field: timers in seconds.
#pragma once

#include <string>

#include "exporter/sample.h"

enum class RecordFormat { Csv, JsonLines };

// The CSV header line.
void WriteCsvHeader(std::string& out);

// Appends the records of the sample to out.
void WriteRecords(std::string& out, const ExportedSample& sample, RecordFormat format);

// The sample's time as RFC 3339 in the local zone, with its offset:
// 2026-12-25T23:55:39.123+01:00.
std::string Rfc3339(const SYSTEMTIME& utc);
