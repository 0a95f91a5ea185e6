// The sample the exporter serves, shared by the HTTP server's thread and the main loop: one
// lock, held while a sample is taken and while it is written out.
#pragma once

#include <string>

#include "exporter/exposition.h"
#include "exporter/records.h"

// Whether the exposition lists processes one by one instead of by name.
void ServePerProcess(bool perProcess);

// Takes a new sample and brings the name groups to it.
void TakeServedSample();

// Brings into the name groups the processes that ended since the last sample, between two:
// so that none waits in the system, where room is bounded, while no scrape comes.
void TakeServedEnds();

// The text of the last sample (a new one first when asked).
void ServedExposition(ExpositionFormat format, bool fresh, std::string& out);
void ServedRecords(RecordFormat format, bool fresh, std::string& out);

// A scrape of /metrics: a fresh sample unless the last one is younger than a second.
void Scrape(ExpositionFormat format, std::string& body);

// The processes of the last sample.
const std::vector<ExportedProcess>& ServedProcesses();
