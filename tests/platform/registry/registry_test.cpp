/*
 * Calls RegOpenKeyExA, RegQueryValueExA and RegCloseKey as a client program would and checks their
 * answers for the name table key and for performance data. A test puts its source in place with
 * fixture::Install or ReplaceSource before it queries it, and TearDown removes that source, since
 * the registry calls share it across tests. Blocks carry their number in the seconds of their time
 * stamp, so the second read back from a buffer tells which block was served.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/registry/block_writer.h"
#include "platform/registry/fixture.h"
#include "platform/registry/source.h"

using namespace std::string_literals;
namespace fixture = platform::registry::fixture;

namespace {

const char* const nameTablePath = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009";

// Nothing is added between the constructor and finish, so the block is just its header: the retry
// test counts on a size of sizeof(PERF_DATA_BLOCK).
std::vector<BYTE> BlockAt(WORD second) {
    SYSTEMTIME time{2026, 12, 2, 22, 1, 2, second, 0};
    return platform::registry::BlockWriter(platform::registry::BlockTimes{time}).finish();
}

// Reads the header without a length check, so bytes must hold at least a whole PERF_DATA_BLOCK.
WORD SecondOf(const std::vector<BYTE>& bytes) {
    return reinterpret_cast<const PERF_DATA_BLOCK*>(bytes.data())->SystemTime.wSecond;
}

class RegistryTest : public ::testing::Test {
  protected:
    void TearDown() override { fixture::Remove(); }
};

TEST_F(RegistryTest, NameTableKeyServesItsTwoValues) {
    // The s suffix keeps the embedded nulls; a plain literal would end at the first one. The value
    // is 10 bytes long: "4", null, "Memory" and two closing nulls.
    const std::string counters = "4\0Memory\0\0"s;
    fixture::Install({counters, "5\0help\0\0"s});
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, nameTablePath, 0, KEY_READ, &key), ERROR_SUCCESS);
    HKEY again = nullptr;
    // Key paths match without regard to case, and a second open gives the same handle.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "software\\microsoft\\windows nt\\currentversion\\perflib\\009", 0,
                            KEY_READ, &again),
              ERROR_SUCCESS);
    EXPECT_EQ(again, key);

    DWORD type = REG_NONE, size = 0;
    // With a null buffer the call succeeds and only reports type and size.
    ASSERT_EQ(RegQueryValueExA(key, "Counters", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_EQ(size, counters.size());

    std::string bytes(size, 'x');
    // Three bytes cannot hold the ten of the value: the call fails but still puts the needed size
    // in shortSize.
    DWORD shortSize = 3;
    EXPECT_EQ(RegQueryValueExA(key, "Counters", nullptr, nullptr,
                               reinterpret_cast<LPBYTE>(bytes.data()), &shortSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(shortSize, counters.size());
    ASSERT_EQ(RegQueryValueExA(key, "counters", nullptr, nullptr,
                               reinterpret_cast<LPBYTE>(bytes.data()), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(bytes, counters);

    EXPECT_EQ(RegQueryValueExA(key, "Help", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(RegQueryValueExA(key, "Other", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, OtherKeysAndValuesAreNotFound) {
    // Starts as non-null, so the check for nullptr below proves that a failed open clears it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExA(HKEY_PERFORMANCE_DATA, nameTablePath, 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    // A predefined root is a valid handle that lacks this value, while the handle 8 was never
    // given out, hence the two different errors.
    EXPECT_EQ(RegQueryValueExA(HKEY_LOCAL_MACHINE, "Counters", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(
        RegQueryValueExA(reinterpret_cast<HKEY>(8), "Counters", nullptr, nullptr, nullptr, &size),
        ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(8)), ERROR_INVALID_HANDLE);

    fixture::Install({}, {{BlockAt(1)}});
    BYTE buffer[4096];
    // Each name breaks the form of a list of numbers parted by spaces; the last one does not fit
    // in 32 bits.
    for (const char* name : {"", "Global", "4 x", "-4", "4,6", "99999999999"}) {
        DWORD bufferSize = sizeof buffer;
        EXPECT_EQ(
            RegQueryValueExA(HKEY_PERFORMANCE_DATA, name, nullptr, nullptr, buffer, &bufferSize),
            ERROR_FILE_NOT_FOUND)
            << name;
    }
    // Spaces before, between and after the numbers do no harm.
    DWORD bufferSize = sizeof buffer;
    EXPECT_EQ(
        RegQueryValueExA(HKEY_PERFORMANCE_DATA, " 4  230 ", nullptr, nullptr, buffer, &bufferSize),
        ERROR_SUCCESS);
}

// A short buffer gets ERROR_MORE_DATA; the retry gets the block collected for it, and each
// block is served once.
TEST_F(RegistryTest, RetryAfterMoreDataGetsTheCollectedBlock) {
    fixture::Install({}, {{BlockAt(1), BlockAt(2)}});
    std::vector<BYTE> buffer(4096);
    auto query = [&](DWORD offered, LONG expected) {
        DWORD size = offered;
        DWORD type = REG_NONE;
        EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "4 236 230", nullptr, &type,
                                   buffer.data(), &size),
                  expected);
        if (expected == ERROR_SUCCESS) {
            EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
            EXPECT_EQ(size, sizeof(PERF_DATA_BLOCK));
        }
        return SecondOf(buffer);
    };
    // Neither short call uses up a block: the first full query still gets block 1. Once both
    // blocks are served, a further query gets block 2 again.
    query(10, ERROR_MORE_DATA);
    query(sizeof(PERF_DATA_BLOCK) - 1, ERROR_MORE_DATA);
    EXPECT_EQ(query(4096, ERROR_SUCCESS), 1);
    EXPECT_EQ(query(4096, ERROR_SUCCESS), 2);
    EXPECT_EQ(query(4096, ERROR_SUCCESS), 2);
    DWORD size = 4096;
    // Unlike a name table value, performance data with a null buffer gives ERROR_MORE_DATA, even
    // where the size offered would do.
    EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "4", nullptr, nullptr, nullptr, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(
        RegQueryValueExA(HKEY_PERFORMANCE_DATA, "4", nullptr, nullptr, buffer.data(), nullptr),
        ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(HKEY_PERFORMANCE_DATA), ERROR_SUCCESS);
}

// However long the collection took, the retry is served from its block: /proc is not read again.
TEST_F(RegistryTest, RetryAfterASlowCollectionIsServedFromItsBlock) {
    // Stamps each block with the count of collections so far, so a second collection would show
    // both in the counter and in the block served.
    struct SlowSource : platform::registry::PerfSource {
        const std::string* nameTableValue(std::string_view) override { return nullptr; }
        LONG collect(std::span<const DWORD>, std::vector<BYTE>& block) override {
            ++collected;
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            block = BlockAt(static_cast<WORD>(collected));
            return ERROR_SUCCESS;
        }
        int collected = 0;
    };
    auto owned = std::make_unique<SlowSource>();
    // The registry owns the source after the move; this pointer stays good until TearDown removes
    // the source.
    SlowSource* source = owned.get();
    {
        std::lock_guard lock(platform::registry::RegistryLock());
        platform::registry::ReplaceSource(std::move(owned));
    }
    std::vector<BYTE> buffer(4096);
    DWORD size = 10;
    EXPECT_EQ(
        RegQueryValueExA(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, buffer.data(), &size),
        ERROR_MORE_DATA);
    size = static_cast<DWORD>(buffer.size());
    EXPECT_EQ(
        RegQueryValueExA(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, buffer.data(), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(source->collected, 1);
    EXPECT_EQ(SecondOf(buffer), 1);
}

} // namespace
