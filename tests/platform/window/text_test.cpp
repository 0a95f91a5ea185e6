/*
 * Checks text output and font metrics made through the GDI calls against what the headless display
 * holds. Text is drawn through a window's device context and then read back from its cells or
 * pixels with the hl functions. Expected widths and heights come from the display's cell sizes for
 * the same font height, so no pixel size is written into the checks.
 */
#include "recorder.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace qvtest;
namespace hl = platform::headless;

namespace {

// The face name must fit lfFaceName with its terminating null, as strcpy does not check. The
// caller deletes the font.
HFONT font(int height, const char* face = "Courier New") {
    LOGFONTA lf{};
    lf.lfHeight = height;
    std::strcpy(lf.lfFaceName, face);
    return CreateFontIndirectA(&lf);
}

TEST(Text, MetricsFollowTheFontAsked) {
    HFONT f = font(-12);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, hl::cellHeight(-12));
    EXPECT_EQ(tm.tmAveCharWidth, hl::cellWidth(-12, 0));
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "fixed pitch has the bit clear";
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "abcd", 4, &size));
    EXPECT_EQ(size.cx, 4 * tm.tmAveCharWidth);
    // Putting the old font back returns the one it replaces, which shows that f was selected, and
    // leaves f free to be deleted.
    EXPECT_EQ(SelectObject(dc, old), f);
    ReleaseDC(nullptr, dc);
    DeleteObject(f);
}

TEST(Text, RightAlignedTextEndsAtX) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    HFONT f = font(-10);
    HDC dc = GetDC(w);
    SelectObject(dc, f);
    EXPECT_EQ(SetTextAlign(dc, TA_RIGHT | TA_TOP), static_cast<UINT>(TA_LEFT | TA_TOP));
    TextOutA(dc, 186, 20, "12345", 5);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutA(dc, 186, 40, "left", 4);
    ReleaseDC(w, dc);
    const int cx = hl::cellWidth(-10, 0);
    // With TA_RIGHT the x given is the right edge, so five cells end at 186 and the text starts 5
    // * cx before it.
    EXPECT_EQ(hl::textAt(w, 186 - 5 * cx, 20), "12345");
    EXPECT_EQ(hl::textAt(w, 186, 40), "left");
    DeleteObject(f);
}

TEST(Text, OpaqueTextCoversWhatWasDrawnBefore) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    HDC dc = GetDC(w);
    TextOutA(dc, 0, 0, "99999", 5);
    TextOutA(dc, 0, 0, "   12", 5);
    EXPECT_EQ(hl::textAt(w, 0, 0), "   12");
    SetBkColor(dc, RGB(0, 0, 255));
    TextOutA(dc, 0, 20, "x", 1);
    // The point (3, 25) is inside the cell of the "x" drawn at (0, 20).
    EXPECT_EQ(hl::colorAt(w, 3, 25), RGB(0, 0, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 0, 40, "y", 1);
    EXPECT_EQ(hl::colorAt(w, 3, 45), RGB(255, 255, 255))
        << "a transparent background keeps the old pixels";
    ReleaseDC(w, dc);
}

TEST(Text, OutputOutsideTheClientAreaIsClipped) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    HDC dc = GetDC(w);
    TextOutA(dc, 0, -8, "above", 5);
    ReleaseDC(w, dc);
    EXPECT_EQ(hl::find(w, "above").x, -1);
    EXPECT_EQ(hl::windowTextAt(w, 1 + 8, 1), " Test ") << "the caption is left as it was";
}

} // namespace
