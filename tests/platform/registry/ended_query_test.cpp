// The value name Ended on the live source: the Process object of the processes that ended
// since the last such query, each told once with its figures at its end, then _Lost. Only the
// BPF source sees processes end; on /proc the object holds _Lost alone.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/registry/fixture.h"
#include "platform/registry/process_records.h"
#include "platform/registry/titles.h"
#include "tests/platform/registry/block_reading.h"
#include "tests/platform/registry/test_processes.h"

using namespace platform::registry;
using namespace std::chrono_literals;

namespace {

// The Ended object's instances other than _Lost, checked to end with _Lost.
ObjectValues EndedObject() {
    const std::vector<ObjectValues> objects = CheckedObjects(Query("Ended"));
    EXPECT_EQ(objects.size(), 1u);
    if (objects.empty()) return {};
    ObjectValues ended = objects[0];
    EXPECT_EQ(ended.title, TitleProcess);
    EXPECT_FALSE(ended.instances.empty());
    if (ended.instances.empty()) return ended;
    EXPECT_EQ(ended.instances.back().first, u"_Lost");
    EXPECT_EQ(ended.instances.back().second.at(TitleIdProcess), 0) << "ends lost";
    ended.instances.pop_back();
    ended.numInstances = static_cast<LONG>(ended.instances.size());
    return ended;
}

TEST(EndedQueryTest, EachProcessThatEndedIsToldOnceWithItsFiguresAtItsEnd) {
    unsetenv("QUORVAN_PERFDATA");
    fixture::Remove();
    const char* named = std::getenv("QUORVAN_SOURCE");
    std::string why;
    const bool seesEnds =
        !(named && std::strcmp(named, "proc") == 0) && MakeBpfRecords(why) != nullptr;

    EndedObject(); // kept from now on
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_NAME, "qvendedtest", 0, 0, 0);
        Burn(30ms);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    const ObjectValues ended = EndedObject();
    const std::map<DWORD, LONGLONG>* values = Find(ended, child);
    if (!seesEnds) {
        EXPECT_FALSE(values) << "the /proc source sees no process end";
        return;
    }
    ASSERT_TRUE(values);
    for (const auto& [name, counters] : ended.instances) {
        if (counters.at(TitleIdProcess) == child) {
            EXPECT_EQ(name, u"qvendedtest");
        }
    }
    EXPECT_GE(values->at(TitleProcessorTime), 300000); // 30 ms in 100 ns units
    EXPECT_GT(values->at(TitleElapsedTime), 0);
    EXPECT_FALSE(Find(EndedObject(), child)) << "told twice";
}

} // namespace
