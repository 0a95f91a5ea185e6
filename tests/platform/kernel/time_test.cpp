/*
 * Checks the clock, time zone and priority calls against the C library or fixed values. The time
 * zone test changes TZ for the whole process and must restore it before it ends.
 */
#include "platform/platform.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

TEST(SystemTime, IsUtcWithMilliseconds) {
    const time_t before = time(nullptr);
    SYSTEMTIME st;
    GetSystemTime(&st);
    tm utc{};
    gmtime_r(&before, &utc);
    EXPECT_EQ(st.wYear, utc.tm_year + 1900);
    EXPECT_LT(st.wMilliseconds, 1000);
    const int seconds = st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
    const int expected = utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec;
    // Adding a day before the remainder covers midnight: 00:00:00 read after 23:59:59 gives 0 -
    // 86399 + 86400 = 1 second.
    EXPECT_LE((seconds - expected + 86400) % 86400, 2);
}

TEST(TimeZone, BiasIsUtcMinusLocalInMinutes) {
    const char* old = std::getenv("TZ");
    // Copied, because the setenv calls below may invalidate the pointer from getenv.
    const std::string saved = old ? old : "";
    // POSIX zones count hours west of UTC as positive, as the bias does: EST5 gives 5 * 60 = 300,
    // IST-5:30 gives -330.
    const struct {
        const char* zone;
        LONG bias;
    } cases[] = {{"UTC0", 0}, {"EST5", 300}, {"IST-5:30", -330}};
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        TIME_ZONE_INFORMATION info;
        EXPECT_NE(GetTimeZoneInformation(&info), TIME_ZONE_ID_INVALID);
        EXPECT_EQ(info.Bias, c.bias) << c.zone;
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Priority, NormalIsAlwaysAllowedAndOtherProcessesAreRefused) {
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    EXPECT_FALSE(SetPriorityClass(reinterpret_cast<HANDLE>(42), NORMAL_PRIORITY_CLASS));
    EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 12345));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
