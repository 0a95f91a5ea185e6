// The exporter's command line.
#pragma once

#include <string>

#include "exporter/records.h"

// Where the exporter listens unless told otherwise: loopback only, on a port of its own.
extern const char defaultListen[];

struct ExporterOptions {
    bool help = false, version = false;
    std::string listen;   // empty: no HTTP server
    std::string textfile; // empty: no textfile
    bool records = false;
    RecordFormat format = RecordFormat::Csv;
    long count = 0; // samples of the textfile and the records before the end; 0: no end
    double interval = 2.0;
    bool perProcess = false;
};

// Reads the arguments into options; false with the fault in error. With no output named,
// the exporter listens on the default address.
bool ParseOptions(int argc, char** argv, ExporterOptions& options, std::string& error);

extern const char ExporterUsage[];
extern const char ExporterVersion[];
