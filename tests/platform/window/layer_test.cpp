// What the window system offers the layer's own controls and dialogs.
#include "platform/window/layer.h"
#include "recorder.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace qvtest;
namespace hl = platform::headless;
namespace layer = platform::layer;

namespace {

TEST(Layer, TheCaretShowsOnlyInTheFocusedWindow) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    HWND edit = CreateWindowExA(0, "recorder", "", WS_CHILD | WS_VISIBLE, 20, 30, 100, 20, w,
                                nullptr, nullptr, nullptr);
    const RECT at{5, 2, 6, 18};
    layer::placeCaret(edit, at);
    // An empty rectangle, recognised by its right edge of 0, is how the readback says that no
    // caret is shown.
    EXPECT_EQ(hl::caret(edit).right, 0) << "no caret without the focus";
    SetFocus(edit);
    layer::placeCaret(edit, at);
    const RECT shown = hl::caret(edit);
    EXPECT_EQ(shown.left, 5);
    EXPECT_EQ(shown.top, 2);
    // The child starts at x 20 in the parent and the caret at x 5 in the child, so the parent sees
    // it at 25.
    EXPECT_EQ(hl::caret(w).left, 25) << "the same place in the parent's client area";
    layer::placeCaret(edit, RECT{0, 0, 0, 0});
    EXPECT_EQ(hl::caret(edit).right, 0);
}

TEST(Layer, GlyphsAndFramesDrawThroughTheDeviceContext) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    HDC dc = GetDC(w);
    layer::drawGlyph(dc, RECT{40, 40, 56, 56}, platform::Glyph::ArrowDown, RGB(0, 0, 0),
                     RGB(192, 192, 192));
    layer::drawFrame(dc, RECT{100, 100, 120, 110}, RGB(255, 0, 0));
    ReleaseDC(w, dc);
    // The headless display keeps the down arrow as the character "v" at the glyph's top left
    // corner; the rest of its rectangle takes the second colour.
    EXPECT_EQ(hl::textAt(w, 40, 40), "v");
    EXPECT_EQ(hl::colorAt(w, 45, 50), RGB(192, 192, 192));
    EXPECT_EQ(hl::colorAt(w, 100, 105), RGB(255, 0, 0));
    EXPECT_EQ(hl::colorAt(w, 110, 105), RGB(255, 255, 255)) << "only the border is drawn";
}

TEST(Layer, DialogTemplatesAreFoundByNameWithoutRegardToCase) {
    static const DLGTEMPLATERES dialog{};
    // Static, as SetModuleResources receives a pointer and nothing here takes it back when the
    // test returns.
    static const RESOURCEENTRY entries[] = {{"SET_INTERVAL", nullptr, &dialog}};
    static const RESOURCESCRIPT script{entries, 1};
    SetModuleResources(&script);
    EXPECT_EQ(layer::findDialogTemplate("set_interval"), &dialog);
    EXPECT_EQ(layer::findDialogTemplate("GET_FILE"), nullptr);
    // MAKEINTRESOURCEA packs a number into the pointer, so the lookup must recognise it before
    // comparing names: read as a string it would point at address 5.
    EXPECT_EQ(layer::findDialogTemplate(MAKEINTRESOURCEA(5)), nullptr);
}

TEST(Layer, DialogBaseUnitsAreTheFontsAverageWidthAndHeight) {
    LOGFONTA lf{};
    // A negative height asks for the character height without the internal leading, so the
    // expected cell sizes are computed from the same -12.
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "System");
    HFONT font = CreateFontIndirectA(&lf);
    const SIZE units = layer::dialogBaseUnits(font);
    EXPECT_EQ(units.cx, hl::cellWidth(-12, 0));
    EXPECT_EQ(units.cy, hl::cellHeight(-12));
    DeleteObject(font);
}

TEST(Layer, AModalLoopDisablesItsOwnerAndGivesItBackActive) {
    Cleanup cleanup;
    HWND owner = mainWindow();
    cleanup.windows.push_back(owner);
    HWND dialog = CreateWindowExA(0, "recorder", "dialog", WS_POPUP | WS_CAPTION, 50, 50, 100, 80,
                                  owner, nullptr, nullptr, nullptr);
    // The result tells whether this call did the disabling, and endModal gets it back. A nested
    // loop gets false, so it can tell that the owner was disabled before it began.
    const bool disabled = layer::beginModal(owner);
    EXPECT_TRUE(disabled);
    EXPECT_FALSE(IsWindowEnabled(owner));
    ShowWindow(dialog, SW_SHOWNORMAL);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_FALSE(layer::beginModal(owner)) << "a nested loop finds it disabled already";
    // The modal state ends while the dialog still exists. Were the owner still disabled when the
    // dialog went away, it could not be activated in its place.
    layer::endModal(owner, disabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), owner);
}

} // namespace
