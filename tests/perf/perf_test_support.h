// What the performance data tests share: a FatalMessage that can be caught, title indices for
// the catalogue, and blocks built in the published layout.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "perf/counter_table.h"
#include "perf/sample_store.h"
#include "platform/registry/block_writer.h"

using platform::registry::BlockTimes;
using platform::registry::BlockWriter;
using platform::registry::CounterSpec;

// The text FatalMessage was called with while running body; empty when it was not called.
// FatalMessage's ending throws here instead of ending the process.
std::string FatalOf(const std::function<void()>& body);

// Title indices: the objects at 4, 236 and 230, the counters at 100 + 2 * entry, both
// "Page Faults/sec" entries at one index.
DWORD TestTitle(int entry);

// The counters of the given catalogue entries, all of one type.
std::vector<CounterSpec> Counters(std::initializer_list<int> entries,
                                  DWORD type = PERF_COUNTER_LARGE_RAWCOUNT);

// Empties the store and the catalogue's help texts, sets the test title indices, and removes
// any registry fixture afterwards.
class PerfTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
