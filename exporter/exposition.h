// The metrics of one sample in the Prometheus text format (0.0.4) or in OpenMetrics text.
#pragma once

#include <cstdint>
#include <string>

#include "exporter/name_groups.h"
#include "exporter/sample.h"

enum class ExpositionFormat { PrometheusText, OpenMetrics };

// The Content-Type of each format.
const char* ExpositionContentType(ExpositionFormat format);

// What the exposition shows of the processes: a series set per command name (the groups), or
// one per process.
struct ExpositionInput {
    const ExportedSample& sample;
    const NameGroups& groups;
    bool perProcess;
    uint64_t scrapes; // served so far, this one included
    double endedLost; // ended processes whose final figures the system could not keep
};

// Appends every metric family of the sample to out, each with its HELP and TYPE.
void WriteExposition(std::string& out, const ExpositionInput& input, ExpositionFormat format);
