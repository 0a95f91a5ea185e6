#include "platform/drivers/text/text.h"
#include "platform/drivers/text/text_size.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct Sink final : platform::EventSink {
    std::vector<platform::InputEvent> events;
    void post(const platform::InputEvent& e) override { events.push_back(e); }
};

constexpr int w = platform::text::cellWidth, h = platform::text::cellHeight;

TEST(TextDriver, WritesEachPaintedClientAreaAsLinesAndClosesAfterTheLastFrame) {
    setenv("QUORVAN_FRAMES", "2", 1);
    auto driver = platform::createTextDriver();
    Sink sink;
    ASSERT_TRUE(driver->start(sink));
    unsetenv("QUORVAN_FRAMES");
    auto surface = driver->createSurface();
    surface->setBounds({0, 0, 20 * w, 4 * h});
    surface->setVisible(true);
    surface->setClientArea({0, h, 20 * w, 4 * h}); // three rows below a caption row
    const auto font = driver->openFont({});
    const platform::Rect all{0, 0, 20 * w, 4 * h};
    surface->drawText(w, 0, "caption", *font, 0, 0xFFFFFF, true, all);
    surface->drawText(w, 2 * h, "hello", *font, 0, 0xFFFFFF, true, all);
    surface->drawText(20 * w - 3 * w, 3 * h, "end", *font, 0, 0xFFFFFF, true, all);

    testing::internal::CaptureStdout();
    driver->flush();
    driver->flush(); // nothing drawn since: no frame
    surface->drawText(w, 0, "new title", *font, 0, 0xFFFFFF, true, all);
    driver->flush(); // nor for a change outside the client area
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n"
                                                      " hello\n"
                                                      "                 end\n"
                                                      "\f\n");
    EXPECT_TRUE(sink.events.empty());

    surface->fillRect({0, h, 20 * w, 4 * h}, 0xFFFFFF, all);
    testing::internal::CaptureStdout();
    driver->flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\n\n\f\n");
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].kind, platform::InputEvent::Kind::Close);
    driver->stop();
}

// A blank paint before anything is shown is no frame; then what goes on past the display
// or below the client area (by the vertical scroll bar, in pixels) is counted in the last
// line; characters are UTF-8, malformed bytes and controls U+FFFD (a wide character takes two
// cells in a UTF-8 locale; tests run in the C locale).
TEST(TextDriver, FramesStartWithTheFirstTextAndSayHowManyLinesAreLeftOut) {
    setenv("LINES", "3", 1);
    auto driver = platform::createTextDriver();
    Sink sink;
    ASSERT_TRUE(driver->start(sink));
    unsetenv("LINES");
    auto surface = driver->createSurface();
    const platform::Rect all{0, 0, 20 * w, 10 * h};
    surface->setBounds(all);
    surface->setVisible(true);
    surface->setClientArea({0, h, 20 * w, 10 * h});
    const auto font = driver->openFont({});
    testing::internal::CaptureStdout();
    surface->fillRect(all, 0xFFFFFF, all);
    driver->flush();
    surface->drawText(0, h, "z\u017c\xC5x\t\u65e5y", *font, 0, 0xFFFFFF, true, all);
    surface->drawText(0, 2 * h, "second", *font, 0, 0xFFFFFF, true, all);
    driver->flush();
    surface->setVerticalScroll(20 * h, 5 * h); // 15 lines of content from the client's top
    surface->drawText(0, h, "again", *font, 0, 0xFFFFFF, true, all);
    driver->flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "z\u017c\uFFFDx\uFFFD\u65e5y\n... 8 lines left out\n\f\n"
              "again\u65e5y\n... 14 lines left out\n\f\n");
    driver->stop();
}

} // namespace
