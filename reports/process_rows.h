// The resources report's process lines: one row per current process with its rates, put in
// the order of the previous paint, busy ones brought into view.
#pragma once

#include <cstdint>

#include "perf/sample_store.h"

// A plain fixed-layout record: MemSort finds its key by byte offset.
struct ProcessRow {
    char rowName[16];
    double cpuPercent;
    double ioPerSec;
    double kbPerSec;
    double faultsPerSec;
    double workingSetKB;
    int32_t priority;
    int32_t procIndex;
    int32_t lastPos;
    int32_t activity;
};

// Fills rows[0 .. curCount-1] from the current processes, each against its own previous
// record (same id, name and start time), or against zeros when it is new.
void BuildProcessRows(ProcessRow* rows, const ProcessSample* cur, int32_t curCount,
                      const ProcessSample* prev, int32_t prevCount, double interval);

// Sorts by lastPos, then swaps each busy row below the first `visible` rows with the least
// busy visible row when it is busier.
void OrderProcessRows(ProcessRow* rows, int32_t count, int32_t visible);

// The promotion step alone.
void PromoteBusyRows(ProcessRow* rows, int32_t count, int32_t visible);
