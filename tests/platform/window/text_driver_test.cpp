#include "platform/drivers/text/text.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct Sink final : platform::EventSink {
    std::vector<platform::InputEvent> events;
    void post(const platform::InputEvent& e) override { events.push_back(e); }
};

TEST(TextDriver, WritesEachPaintedClientAreaAsLinesAndClosesAfterTheLastFrame) {
    setenv("QUORVAN_FRAMES", "2", 1);
    auto driver = platform::createTextDriver();
    Sink sink;
    ASSERT_TRUE(driver->start(sink));
    unsetenv("QUORVAN_FRAMES");
    auto surface = driver->createSurface();
    surface->setBounds({0, 0, 160, 64});
    surface->setVisible(true);
    surface->setClientArea({0, 16, 160, 64}); // three rows of 16 below a caption row
    const auto font = driver->openFont({});
    const platform::Rect all{0, 0, 160, 64};
    surface->drawText(8, 0, "caption", *font, 0, 0xFFFFFF, true, all);
    surface->drawText(8, 32, "hello", *font, 0, 0xFFFFFF, true, all);
    surface->drawText(160 - 3 * 8, 48, "end", *font, 0, 0xFFFFFF, true, all);

    testing::internal::CaptureStdout();
    driver->flush();
    driver->flush(); // nothing drawn since: no frame
    surface->drawText(8, 0, "new title", *font, 0, 0xFFFFFF, true, all);
    driver->flush(); // nor for a change outside the client area
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n"
                                                      " hello\n"
                                                      "                 end\n"
                                                      "\f\n");
    EXPECT_TRUE(sink.events.empty());

    surface->fillRect({0, 16, 160, 64}, 0xFFFFFF, all);
    testing::internal::CaptureStdout();
    driver->flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\n\n\f\n");
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].kind, platform::InputEvent::Kind::Close);
    driver->stop();
}

} // namespace
