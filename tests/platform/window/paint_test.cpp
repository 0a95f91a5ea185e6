/*
 * Checks when WM_PAINT comes, which area it covers, when the background is erased, and how
 * scrolling moves pixels and uncovers new ones. Painter handles WM_PAINT through the shared
 * onMessage hook and keeps what BeginPaint reported; the tests invalidate, pump the queue and then
 * read those records or the pixels. Drawing through GetDC bypasses painting, which lets a test lay
 * down pixels that no later paint would restore.
 */
#include "recorder.h"

#include <gtest/gtest.h>

using namespace qvtest;
namespace hl = platform::headless;

namespace {

// Paints text from the test's list on every WM_PAINT, recording what BeginPaint gave.
struct Painter {
    std::vector<PAINTSTRUCT> paints;
    const char* text = "report";
    // The handler keeps a pointer to this Painter. Declare the Cleanup before it: Cleanup is then
    // destroyed last, and it drops the handler before it destroys windows.
    void install() {
        onMessage = [this](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
            if (m != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            paints.push_back(ps);
            // A null text draws nothing, but BeginPaint still validates the area; otherwise
            // WM_PAINT would keep coming.
            if (text) TextOutA(dc, 0, 0, text, static_cast<int>(strlen(text)));
            EndPaint(w, &ps);
            return true;
        };
    }
};

TEST(Paint, InvalidationsBeforeThePaintComeAsOnePaintOfTheirUnion) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    Painter painter;
    painter.install();
    // The union is the rectangle around both, (10, 10) to (60, 80), and so includes places that
    // neither of them covers.
    RECT a{10, 10, 20, 20}, b{50, 40, 60, 80};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    hl::pumpMessages();
    ASSERT_EQ(painter.paints.size(), 1u);
    const RECT& r = painter.paints[0].rcPaint;
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, 80);
    hl::pumpMessages();
    EXPECT_EQ(painter.paints.size(), 1u) << "BeginPaint validates the area";
}

TEST(Paint, PaintComesOnlyWhenNothingElseIsWaiting) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    InvalidateRect(w, nullptr, FALSE);
    // Posted after the invalidation, yet fetched first: WM_PAINT is produced when no posted
    // message is left.
    PostMessageA(w, WM_USER, 1, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    // No handler is installed, so DefWindowProcA does the painting and validates the window.
    DispatchMessageA(&msg);
}

TEST(Paint, BackgroundIsErasedWithTheClassBrushOnlyWhenAsked) {
    Cleanup cleanup;
    // mainWindow registers just the default class, so "grey" must be registered before it is
    // called.
    registerRecorder("grey", nullptr, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    HWND w = mainWindow(WS_OVERLAPPEDWINDOW, "grey");
    cleanup.windows.push_back(w);
    Painter painter;
    // Without text, a change of colour can only come from erasing the background.
    painter.text = nullptr;
    painter.install();
    HDC dc = GetDC(w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all;
    GetClientRect(w, &all);
    FillRect(dc, &all, red);
    ReleaseDC(w, dc);

    InvalidateRect(w, nullptr, FALSE);
    hl::pumpMessages();
    EXPECT_EQ(hl::colorAt(w, 5, 5), RGB(255, 0, 0)) << "no erase asked";

    RECT part{0, 0, 20, 20};
    InvalidateRect(w, &part, FALSE);
    // Only this second call asks for erasing. One paint serves both calls, and the request holds
    // for their common area.
    InvalidateRect(w, &part, TRUE);
    hl::pumpMessages();
    EXPECT_EQ(hl::colorAt(w, 5, 5), RGB(192, 192, 192)) << "erase asked once is kept";
    EXPECT_EQ(hl::colorAt(w, 30, 30), RGB(255, 0, 0)) << "erased only inside the update area";
    ASSERT_EQ(painter.paints.size(), 2u);
    EXPECT_FALSE(painter.paints[1].fErase) << "the background was erased already";
    DeleteObject(red);
}

TEST(Paint, DrawingInsideBeginPaintIsClippedToTheUpdateArea) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    Painter painter;
    painter.install();
    painter.text = "AAAA";
    InvalidateRect(w, nullptr, FALSE);
    hl::pumpMessages();
    painter.text = "BBBB";
    RECT right{16, 0, 400, 16}; // characters 2 and 3 of the system font (8 wide)
    InvalidateRect(w, &right, FALSE);
    hl::pumpMessages();
    // "BBBB" is drawn from x 0, but clipping drops what lies left of 16, the first two characters,
    // and the old ones stay there.
    EXPECT_EQ(hl::textAt(w, 0, 0), "AABB");
}

TEST(ScrollWindow, MovesThePixelsAndInvalidatesTheUncoveredStrip) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    RECT client;
    GetClientRect(w, &client);
    HDC dc = GetDC(w);
    TextOutA(dc, 40, 48, "line three", 10);
    TextOutA(dc, 40, 0, "line one", 8);
    ReleaseDC(w, dc);
    Painter painter;
    painter.text = nullptr;
    painter.install();

    // A null rectangle scrolls the whole client area. The line at 48 moves to 16, while the one at
    // 0 would land at -32 and is lost.
    ScrollWindow(w, 0, -32, nullptr, nullptr);
    // Read before pumping: the pixels move within the call, and the painter would not draw this
    // text again.
    EXPECT_EQ(hl::textAt(w, 40, 16), "line three");
    EXPECT_EQ(hl::textAt(w, 40, 48), "");
    hl::pumpMessages();
    ASSERT_EQ(painter.paints.size(), 1u);
    const RECT& strip = painter.paints[0].rcPaint;
    EXPECT_EQ(strip.left, 0);
    EXPECT_EQ(strip.right, client.right);
    // Moving up by 32 leaves the lowest 32 rows without content, so just these are invalidated,
    // over the full width.
    EXPECT_EQ(strip.top, client.bottom - 32);
    EXPECT_EQ(strip.bottom, client.bottom);

    ScrollWindow(w, 24, 0, nullptr, nullptr);
    EXPECT_EQ(hl::textAt(w, 64, 16), "line three");
    hl::pumpMessages();
    ASSERT_EQ(painter.paints.size(), 2u);
    // The first strip was validated by its paint, so this one covers only the 24 columns uncovered
    // on the left.
    EXPECT_EQ(painter.paints[1].rcPaint.left, 0);
    EXPECT_EQ(painter.paints[1].rcPaint.right, 24);
}

} // namespace
