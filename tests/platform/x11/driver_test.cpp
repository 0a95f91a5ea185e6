// The x11 driver on an X server of the test's own: what each surface operation leaves in the
// window, an exposed window shown again from its copy, fonts measured from the opened face,
// the server's input as the layer's events, and the fatal window. GoogleTest comes before
// Xlib, which defines None as a macro.
#include <gtest/gtest.h>

#include "platform/drivers/x11/surface.h"
#include "platform/drivers/x11/x11.h"
#include "tests/support/child_process.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace platform {
namespace {

using namespace quorvan::test;
using Kind = InputEvent::Kind;

constexpr Color kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;
// A clip far larger than the surfaces drawn on, for operations that should not be cut.
const Rect kAll{-10000, -10000, 10000, 10000};

// COLORREF (0x00BBGGRR) as the client reads pixels (0xRRGGBB).
uint32_t rgb(Color c) {
    // Swaps the lowest and third bytes and leaves green in place: kBlue, 0xFF0000, becomes
    // 0x0000FF.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Collects the driver's events; the mutex lets post() run on another thread while a test searches.
// Events are never removed, and the suite shares one collector, so waitFor() can also match an
// event that came before the call, even in an earlier test. Conditions must be narrow enough to
// tell them apart.
class Events final : public EventSink {
  public:
    void post(const InputEvent& event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    // Waits for an event that matches; false at the deadline.
    bool waitFor(const std::function<bool(const InputEvent&)>& matches) {
        // The lock is taken anew for each look and not held between looks, or post() could not add
        // the event being waited for.
        return waitUntil([&] {
            std::lock_guard lock(mutex_);
            return std::any_of(events_.begin(), events_.end(), matches);
        });
    }

  private:
    std::mutex mutex_;
    std::deque<InputEvent> events_;
};

// One X server and one driver serve the whole suite, while each test gets its own client
// connection, which looks at the windows from outside the driver. Tests draw through a Surface,
// flush the driver and poll the client until the result shows, since the server handles the two
// connections independently.
class X11DriverTest : public ::testing::Test {
  protected:
    // DISPLAY has to name the new server before the driver starts. Without Xvfb the pointers stay
    // null, and SetUp() skips the tests before they are used.
    static void SetUpTestSuite() {
        if (!XvfbServer::available()) return;
        server_ = new XvfbServer;
        setenv("DISPLAY", server_->name().c_str(), 1);
        setlocale(LC_CTYPE, "C.UTF-8"); // as the program takes the user's
        driver_ = createX11Driver().release();
        // If the server did not start, the driver is not started either and events_ stays null;
        // SetUp() then fails on started_.
        started_ = server_->started() && driver_->start(*(events_ = new Events));
    }
    static void TearDownTestSuite() {
        // The driver is stopped while its server still runs. After a setup that returned early
        // driver_ is null, and deleting a null server_ does nothing.
        if (driver_) driver_->stop();
        delete server_; // the driver and its windows go with the process
        server_ = nullptr;
    }
    void SetUp() override {
        if (!XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(started_);
        client_ = std::make_unique<XClient>(server_->name());
        ASSERT_TRUE(client_->connected());
    }

    // A shown surface at (50, 50), 200 by 150, cleared to white.
    std::unique_ptr<Surface> ShownSurface(const char* title) {
        // Nothing is flushed here: the caller draws on top of the white and then flushes.
        auto surface = driver_->createSurface();
        surface->setOwner(nullptr, false);
        surface->setTitle(title);
        surface->setBounds({50, 50, 250, 200});
        surface->setVisible(true);
        surface->fillRect({0, 0, 200, 150}, kWhite, kAll);
        return surface;
    }
    static unsigned long WindowOf(Surface& surface) {
        // The cast is to a reference, so a surface of another kind throws instead of giving a null
        // pointer.
        return dynamic_cast<x11::X11Surface&>(surface).window();
    }

    static XvfbServer* server_;
    static Driver* driver_;
    static Events* events_;
    static bool started_;
    std::unique_ptr<XClient> client_;
};

XvfbServer* X11DriverTest::server_ = nullptr;
Driver* X11DriverTest::driver_ = nullptr;
Events* X11DriverTest::events_ = nullptr;
bool X11DriverTest::started_ = false;

TEST_F(X11DriverTest, EachDrawingOperationLeavesWhatTheLayerAsksFor) {
    auto surface = ShownSurface("drawing");
    const auto font = driver_->openFont({"Courier New", -11, 0, 400});
    // The clip starts at x 20, so columns 10 to 19 stay white. Right and bottom edges are
    // exclusive: the last red pixel is (59, 39).
    surface->fillRect({10, 10, 60, 40}, kRed, {20, 0, 200, 150});
    surface->drawFrame({70, 10, 120, 40}, kBlue, kAll);
    surface->fillRect({130, 10, 140, 20}, kGreen, kAll);
    // Moves the area by 20 right and 10 down, so the green square at (130, 10) appears at (150,
    // 20) as well. The source keeps its pixels, because repainting them is left to the caller.
    surface->scroll({130, 10, 190, 40}, 20, 10, kAll);
    surface->drawText(10, 60, "MM", *font, 0x000000, kRed, true, kAll);
    // The clip ends at y 95, inside the text's cell, so row 94 is the last that may turn red.
    surface->drawText(10, 90, "MM", *font, 0x000000, kRed, true, {0, 0, 200, 95});
    surface->underline(60, 60, 12, *font, kBlue, kAll);
    driver_->flush();

    const FontMetrics& m = font->metrics();
    const int width = font->textWidth("MM");
    struct Expected {
        int x, y;
        Color color;
        const char* what;
    };
    const Expected cases[] = {
        {15, 20, kWhite, "a fill left of its clip"},
        {25, 20, kRed, "a fill inside its clip"},
        {59, 39, kRed, "a fill's last pixel"},
        {60, 40, kWhite, "past a fill's right and bottom"},
        {70, 10, kBlue, "a frame's corner"},
        {119, 39, kBlue, "a frame's far corner"},
        {95, 39, kBlue, "a frame's bottom line"},
        {71, 11, kWhite, "inside a frame"},
        {150, 20, kGreen, "pixels scrolled to"},
        {130, 10, kGreen, "pixels scrolled from, not yet repainted"},
        {145, 15, kWhite, "pixels beside the scrolled ones"},
        // Below the baseline, where no letter has ink.
        {10 + width - 1, 60 + m.height - 1, kRed, "a text's opaque background, to its last column"},
        {10 + width, 60 + m.height - 1, kWhite, "past a text's width"},
        {10, 60 + m.height - 1, kRed, "a text's background, to its cell's last row"},
        {10, 95, kWhite, "a text's background below its clip"},
        {65, 60 + m.ascent + 1, kBlue, "an underline below the baseline"},
    };
    const unsigned long window = WindowOf(*surface);
    Image shown;
    // The result is not checked: after a timeout the last capture goes to the checks below, which
    // say what is wrong. The width is compared first, so no pixel is read from an image of another
    // size.
    waitUntil([&] {
        shown = client_->capture(window);
        return shown.width == 200 && shown.at(150, 20) == rgb(kGreen);
    });
    ASSERT_EQ(shown.width, 200);
    for (const Expected& c : cases)
        EXPECT_EQ(shown.at(c.x, c.y), rgb(c.color)) << c.what << " at " << c.x << "," << c.y;
    // Counts pixels of the text's cell that are not background, so blended edges of the letters
    // count as well as black ones.
    int ink = 0;
    for (int y = 60; y < 60 + m.height; ++y)
        for (int x = 10; x < 10 + width; ++x)
            ink += shown.at(x, y) != rgb(kRed);
    EXPECT_GT(ink, 10) << "the letters are drawn";
    EXPECT_EQ(client_->title(window), "drawing");
    surface->setTitle("rysunek \xC5\xBC\xC3\xB3\xC5\x82ty"); // UTF-8, as the layer's text is
    driver_->flush();
    EXPECT_TRUE(waitUntil([&] { return client_->title(window) == "rysunek żółty"; }))
        << client_->title(window);
}

TEST_F(X11DriverTest, AnExposedWindowIsShownAgainFromItsCopy) {
    auto surface = ShownSurface("exposed");
    surface->fillRect({20, 20, 180, 130}, kBlue, kAll);
    driver_->flush();
    const unsigned long window = WindowOf(*surface);
    ASSERT_TRUE(waitUntil([&] {
        const Image shown = client_->capture(window);
        return shown.width == 200 && shown.at(100, 75) == rgb(kBlue);
    }));
    // The reference is taken only once the blue has arrived; a capture made earlier could never
    // match the finished window again.
    const Image before = client_->capture(window);
    // Covered by another surface and uncovered, with nothing drawn or flushed since.
    {
        // The cover has the same bounds as the surface and so hides it entirely. Raising it last
        // puts it on top whatever order the windows were shown in.
        auto cover = ShownSurface("cover");
        surface->raise();
        cover->raise();
        driver_->flush();
        ASSERT_TRUE(waitUntil([&] { return client_->capture(window) != before; }));
    }
    // The cover was destroyed at the end of its block. No drawing call or flush follows, so the
    // old picture can only come back through the driver's own answer to the exposure.
    EXPECT_TRUE(waitUntil([&] { return client_->capture(window) == before; }));
}

TEST_F(X11DriverTest, SavedPixelsComeBackOnlyWhenPutBack) {
    auto surface = ShownSurface("saved");
    surface->fillRect({20, 20, 80, 60}, kBlue, kAll);
    ASSERT_TRUE(surface->savePixels({10, 10, 100, 70}));
    surface->fillRect({0, 0, 200, 150}, kRed, kAll); // a popup drawn over it
    // True puts the saved area back: blue returns at (50, 40) and white at (15, 15), while (5, 5),
    // outside the saved rectangle, stays red.
    surface->restorePixels(true);
    ASSERT_TRUE(surface->savePixels({120, 10, 180, 70}));
    surface->fillRect({120, 10, 180, 70}, kGreen, kAll); // drawn meanwhile: kept
    // False gives up the saved pixels without drawing them, so the green stays.
    surface->restorePixels(false);
    driver_->flush();
    const unsigned long window = WindowOf(*surface);
    Image shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = client_->capture(window);
        return shown.width == 200 && shown.at(150, 40) == rgb(kGreen);
    }));
    EXPECT_EQ(shown.at(50, 40), rgb(kBlue));
    EXPECT_EQ(shown.at(15, 15), rgb(kWhite));
    EXPECT_EQ(shown.at(5, 5), rgb(kRed)) << "outside what was saved";
}

TEST_F(X11DriverTest, FontsAreMeasuredFromTheFaceFontconfigOpens) {
    const auto fixed = driver_->openFont({"Courier New", -11, 0, 700});
    const FontMetrics& m = fixed->metrics();
    EXPECT_TRUE(m.fixedPitch);
    EXPECT_EQ(m.weight, 700);
    EXPECT_EQ(m.height, m.ascent + m.descent);
    // A height of -11 asks for characters 11 high; the cell adds the internal leading and cannot
    // be smaller.
    EXPECT_GE(m.height, 11);
    EXPECT_EQ(m.aveCharWidth, fixed->textWidth("M"));
    EXPECT_EQ(fixed->textWidth("iiii"), 4 * m.aveCharWidth);
    // The test's client measures the same face by itself, so the driver's width is not only
    // compared with its own figures.
    EXPECT_EQ(m.aveCharWidth, client_->advance("M", {"Courier New", 11, 700}));

    const auto proportional = driver_->openFont({"Arial", -13, 0, 400});
    EXPECT_FALSE(proportional->metrics().fixedPitch);
    EXPECT_LT(proportional->textWidth("iiii"), proportional->textWidth("MMMM"));

    // A positive height is the cell's; a negative one the character's, below the cell's.
    const auto cell = driver_->openFont({"Courier New", 20, 0, 400});
    // Faces are scaled to whole pixels, so the cell may miss the height asked for by one.
    EXPECT_NEAR(cell->metrics().height, 20, 1);
    const auto character = driver_->openFont({"Courier New", -20, 0, 400});
    EXPECT_GT(character->metrics().height, cell->metrics().height);
    EXPECT_EQ(character->metrics().internalLeading, character->metrics().height - 20);

    const auto faces = driver_->faces();
    // The requested family may not be installed, so the list is searched for the name it resolves
    // to, not for "Courier New".
    const std::string resolved = driver_->faceOf({"Courier New", -11, 0, 700});
    const auto listed = std::find_if(faces.begin(), faces.end(),
                                     [&](const FaceInfo& f) { return f.name == resolved; });
    ASSERT_NE(listed, faces.end()) << resolved << " is not among the faces listed";
    EXPECT_TRUE(listed->fixedPitch);
    EXPECT_TRUE(std::any_of(listed->styles.begin(), listed->styles.end(), [](const FaceStyle& s) {
        return s.weight == 700 && !s.italic && !s.name.empty();
    })) << "its bold style is offered";
    EXPECT_TRUE(
        std::any_of(faces.begin(), faces.end(), [](const FaceInfo& f) { return !f.fixedPitch; }));
    // A family with width variants, where it is installed: its own styles, none condensed.
    const auto dejaVu = std::find_if(faces.begin(), faces.end(),
                                     [](const FaceInfo& f) { return f.name == "DejaVu Sans"; });
    if (dejaVu != faces.end()) {
        std::vector<std::string> styles;
        for (const FaceStyle& style : dejaVu->styles)
            styles.push_back(style.name);
        // These four must be present; further styles of normal width are allowed.
        for (const char* wanted : {"Book", "Bold", "Oblique", "Bold Oblique"})
            EXPECT_NE(std::find(styles.begin(), styles.end(), wanted), styles.end()) << wanted;
        for (const std::string& style : styles)
            EXPECT_EQ(style.find("Condensed"), std::string::npos) << style;
    }
}

// The installed families whose faces have a character.
std::vector<std::string> FamiliesWith(char32_t code) {
    // Asks fontconfig for the fonts whose character set contains the code, with only their family
    // names filled in. An empty result means that no installed font has it.
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, code);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    // The pattern keeps its own hold on the set, so this one can be let go at once.
    FcCharSetDestroy(characters);
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, fields);
    std::vector<std::string> families;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // The string belongs to the font set, so it is copied into the vector before the set is
        // destroyed.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families.emplace_back(reinterpret_cast<const char*>(family));
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(pattern);
    return families;
}

TEST_F(X11DriverTest, ACharacterTheFaceLacksIsMeasuredAndDrawnInAFaceThatHasIt) {
    const std::vector<std::string> families = FamiliesWith(U'\u4E2D');
    if (families.empty()) GTEST_SKIP() << "no installed face has U+4E2D";
    const auto latin = driver_->openFont({"Courier New", -13, 0, 400});
    const std::string han = "\u4E2D";
    // The driver measures whole strings; taking away the width of "a" leaves what the second
    // character adds.
    const int width = latin->textWidth("a" + han) - latin->textWidth("a");
    // Which of the families stands in is fontconfig's choice, so a match with any of them will do.
    EXPECT_TRUE(std::any_of(families.begin(), families.end(),
                            [&](const std::string& family) {
                                return client_->advance(han, {family, 13, 400}) == width;
                            }))
        << "its width, " << width << ", is that of no face that has it";

    auto surface = ShownSurface("fallback");
    surface->drawText(10, 10, "a" + han, *latin, 0x000000, kWhite, true, kAll);
    driver_->flush();
    const unsigned long window = WindowOf(*surface);
    // The count starts after the "a", or its ink would hide a missing second character.
    const int left = 10 + latin->textWidth("a");
    const auto ink = [&](const Image& shown) {
        int dark = 0;
        for (int y = 10; y < 10 + latin->metrics().height; ++y)
            for (int x = left; x < left + width; ++x)
                dark += shown.at(x, y) != rgb(kWhite);
        return dark;
    };
    EXPECT_TRUE(waitUntil([&] {
        const Image shown = client_->capture(window);
        return shown.width == 200 && ink(shown) > 20;
    })) << "the character is drawn";
}

TEST_F(X11DriverTest, TheServersInputArrivesAsTheLayersEvents) {
    auto surface = ShownSurface("input");
    driver_->flush();
    const unsigned long window = WindowOf(*surface);
    // Input is sent only once the window is mapped, as a window not yet shown cannot take the
    // focus or a click.
    ASSERT_TRUE(waitUntil([&] { return client_->mapped(window); }));
    const Surface* named = surface.get();

    client_->keys(window, {"alt+f"});
    EXPECT_TRUE(events_->waitFor([](const InputEvent& e) {
        return e.kind == Kind::Key && e.key == 'F' && e.down && e.alt;
    }));
    // A character past Latin-1, as a Polish layout types it.
    client_->keys(window, {"zabovedot"});
    EXPECT_TRUE(events_->waitFor(
        [](const InputEvent& e) { return e.kind == Kind::Char && e.key == 0x17C && e.unicode; }));
    // Clicks are in the layer's screen coordinates: where it placed the window.
    client_->click(window, 30, 40);
    // The window was placed at (50, 50), so a click at (30, 40) inside it arrives as (80, 90).
    EXPECT_TRUE(events_->waitFor([](const InputEvent& e) {
        return e.kind == Kind::MouseDown && e.button == 0 && e.x == 80 && e.y == 90;
    }));
    client_->resize(window, 300, 220);
    // In a Resize event x and y carry the new width and height, not a position.
    EXPECT_TRUE(events_->waitFor([&](const InputEvent& e) {
        return e.kind == Kind::Resize && e.surface == named && e.x == 300 && e.y == 220;
    }));
    client_->pressCloseBox(window);
    EXPECT_TRUE(events_->waitFor(
        [&](const InputEvent& e) { return e.kind == Kind::Close && e.surface == named; }));
}

// A request the server refuses is the driver's fault, not an end: told once on standard
// error with its request, and the driver goes on.
TEST_F(X11DriverTest, AProtocolErrorIsToldOnceAndTheDriverGoesOn) {
    auto surface = ShownSurface("refused");
    driver_->flush();
    const unsigned long window = WindowOf(*surface);
    ASSERT_TRUE(waitUntil([&] { return client_->mapped(window); }));
    char path[] = "/tmp/quorvan-x11-stderr-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    const int saved = dup(2);
    // Standard error goes to the file from here until it is restored below. No assertion stands
    // between, since one that returned early would leave it redirected; outcomes are kept in
    // variables and checked afterwards.
    dup2(file, 2);
    const auto told = [&] {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Gone under the driver: each copy to it is refused.
    client_->destroy(window);
    // The colour changes from round to round, and each round is flushed by itself, so the driver
    // has several occasions to report the refusal.
    for (int i = 0; i < 3; ++i) {
        surface->fillRect({0, 0, 200, 150}, i % 2 ? kRed : kBlue, kAll);
        driver_->flush();
    }
    const bool refused = waitUntil([&] { return !told().empty(); });
    auto later = ShownSurface("later"); // a round trip after the refused requests
    later->fillRect({0, 0, 200, 150}, kGreen, kAll);
    driver_->flush();
    const unsigned long laterWindow = WindowOf(*later);
    const bool goesOn = waitUntil([&] {
        const Image shown = client_->capture(laterWindow);
        return shown.width == 200 && shown.at(100, 75) == rgb(kGreen);
    });
    dup2(saved, 2);
    close(saved);
    close(file);
    const std::string text = told();
    unlink(path);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(goesOn) << "a new window is drawn after it";
    EXPECT_NE(text.find("display x11: the X server refused request X_CopyArea"), std::string::npos)
        << text;
    // The first line break is also the last character, which holds only if exactly one line was
    // written.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "once: " << text;
}

TEST_F(X11DriverTest, AFatalEndShowsItsTextUntilAcknowledgedThenStatusOne) {
    // Runs as a process of its own, because the fatal end exits the program that calls it.
    ChildProcess program({QUORVAN_FATAL_DEMO, "the log server cannot start"},
                         {"DISPLAY=" + server_->name(), "QUORVAN_DRIVER=x11"}, "/");
    ASSERT_TRUE(program.started());
    const unsigned long box = client_->waitForWindow("Fatal Error");
    ASSERT_NE(box, 0u);
    EXPECT_EQ(client_->windowType(box), "_NET_WM_WINDOW_TYPE_DIALOG");
    // No value means that the program was still running at the deadline.
    EXPECT_FALSE(program.waitForExit(Deadline(500)).has_value()) << "it waits to be answered";
    client_->keys(box, {"Return"});
    // A program that never exits gives no value, which does not equal 1, so that fails here too.
    EXPECT_EQ(program.waitForExit(kXPatience), 1);
}

} // namespace
} // namespace platform
