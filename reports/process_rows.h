// The resources report's process lines: one row per current process with its rates, put in
// the order of the previous paint, busy ones brought into view.
#pragma once

#include <cstdint>

#include "perf/sample_store.h"

// A plain fixed-layout record: MemSort finds its key by byte offset.
struct ProcessRow {
    char rowName[sizeof ProcessSample::processName]; // 15 characters, blank-filled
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
// record (by id and start time, as ProcessPairing finds it), or against zeros when it is
// new. A counter that went backwards counts 0.
void BuildProcessRows(ProcessRow* rows, const ProcessSample* cur, int32_t curCount,
                      const ProcessSample* prev, int32_t prevCount, double interval);

// Sorts by lastPos, then swaps each busy row below the first `visible` rows with the least
// busy visible row when it is busier.
void OrderProcessRows(ProcessRow* rows, int32_t count, int32_t visible);

// The promotion step alone.
void PromoteBusyRows(ProcessRow* rows, int32_t count, int32_t visible);

// The current sample's rows in the order shown, their places written into the current
// records (displayPos). Kept from paint to paint and made again only when the store holds
// another sample or the interval or the number of visible rows changed, so that a repaint
// (scroll, expose) neither pairs nor sorts. A fresh build of one sample at one window height
// gives the same order, since it starts from the previous sample's places each time.
struct ShownRows {
    const ProcessRow* rows;
    int32_t count;
};
ShownRows CurrentProcessRows(double interval, int32_t visible);
// Frees the rows kept, which the next sample makes stale: a snapshot then does not hold them
// beside the two samples and the data block.
void ReleaseProcessRows();
