// A block built in a caller's memory, where it fits or up to where it does not, is the block
// the writer builds in its own.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/registry/block_writer.h"

using namespace platform::registry;

namespace {

struct Built {
    std::vector<BYTE> block;
    bool inRoom;
};

// A block of two objects, one with instances, built with room bytes of room.
Built Build(std::vector<BYTE>& room) {
    static constexpr CounterSpec counters[] = {{10, PERF_COUNTER_RAWCOUNT},
                                               {12, PERF_COUNTER_LARGE_RAWCOUNT}};
    BlockWriter writer(BlockTimes{{2026, 12, 6, 26, 3, 4, 5, 6}, 7, 8, 9}, u"host", room);
    writer.beginObject(2, counters, true);
    for (const char16_t* name : {u"first", u"a longer second name", u"3"})
        writer.addInstance(name, std::vector<LONGLONG>{1, -2});
    writer.endObject();
    writer.beginObject(4, counters, false);
    writer.addValues(std::vector<LONGLONG>{5, LONGLONG{1} << 40});
    writer.endObject();
    std::vector<BYTE> own = writer.finish();
    if (writer.inRoom()) return {{room.begin(), room.begin() + writer.size()}, true};
    return {own, false};
}

TEST(BlockWriter, ABlockBuiltInRoomOrPastItIsTheSameBlock) {
    std::vector<BYTE> none;
    const std::vector<BYTE> whole = Build(none).block;
    ASSERT_GT(whole.size(), 200u);
    struct Case {
        size_t room;
        bool fits;
    };
    for (const Case& c : {Case{8, false}, Case{100, false}, Case{whole.size() - 1, false},
                          Case{whole.size(), true}, Case{whole.size() * 2, true}}) {
        SCOPED_TRACE(c.room);
        std::vector<BYTE> room(c.room, 0xEE);
        const Built built = Build(room);
        EXPECT_EQ(built.inRoom, c.fits);
        EXPECT_EQ(built.block, whole);
    }
}

} // namespace
