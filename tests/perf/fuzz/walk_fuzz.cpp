// libFuzzer target: any bytes as the data block a query returned, walked and extracted as a
// snapshot does. A malformed block must end in FatalMessage, never in a bad read or write.
#include <cstdint>
#include <cstring>
#include <memory>

#include "perf/counter_table.h"
#include "perf/data_block_walk.h"
#include "perf/extract_counter.h"
#include "perf/fatal_message.h"
#include "perf/sample_store.h"
#include "walk_fuzz_titles.h"

namespace {

struct FatalEnd {};

// FatalMessage's ending in place of the program's, which ends the process: here the input is
// done.
void EndInput(const char*) {
    throw FatalEnd{};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool titled = [] {
        SetFuzzTitles();
        SetFatalEnding(EndInput);
        return true;
    }();
    (void)titled;
    // The query's buffer comes from new[], aligned for every structure of the block.
    std::unique_ptr<BYTE[]> block(new BYTE[size ? size : 1]);
    std::memcpy(block.get(), data, size);
    try {
        DataBlockHeader(block.get(), static_cast<DWORD>(size));
        WalkDataBlock(block.get(), static_cast<DWORD>(size), ExtractCounter);
    } catch (const FatalEnd&) {
    }
    FreeSampleStore();
    return 0;
}
