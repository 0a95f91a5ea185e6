// Drawing on a tty surface: the window system's pixels land in the cells the reports and
// dialogs expect, without a terminal.
#include "platform/drivers/tty/fonts.h"
#include "platform/drivers/tty/surface.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace platform::tty {
namespace {

constexpr Color kWhite = 0xFFFFFF, kBlack = 0, kGrey = 0xC0C0C0;

class SurfaceTest : public ::testing::Test {
  protected:
    SurfaceTest() {
        surface.setBounds({0, 0, 40 * kCellSize, 10 * kCellSize});
        surface.setVisible(true);
    }
    SurfaceCells& cells() { return *scene->surfaces.front(); }
    std::string row(int r) {
        std::string text;
        for (int c = 0; c < cells().grid.columns(); ++c) {
            const uint32_t s = cells().grid.at(c, r).symbol;
            text += s < 128 ? static_cast<char>(s) : '#';
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    void text(int x, int y, const std::string& s, const TtyFont& font) {
        surface.drawText(x, y, s, font, kBlack, kWhite, true, all);
    }

    std::shared_ptr<Scene> scene = std::make_shared<Scene>();
    TtySurface surface{scene};
    const Rect all{0, 0, 40 * kCellSize, 10 * kCellSize};
    TtyFont header{{"Arial", -13, 0, 700}};
    TtyFont body{{"Courier New", -11, 0, 700}};
};

// The reports' layout with the default fonts: a header line advances by cyHeader + 2, a
// body line by cyBody, a section gap by cyBody + cyHeader, columns end at 10 + c * cxBody.
TEST_F(SurfaceTest, ReportLinesLandOneRowEachWithABlankRowBetweenSections) {
    const int cyHeader = header.metrics().height + header.metrics().externalLeading;
    const int cyBody = body.metrics().height + body.metrics().externalLeading;
    const int cxBody = body.metrics().aveCharWidth;
    int y = 10;
    text(10, y, "12:00:00.000", body);
    y = 10 + cyBody + cyHeader;
    const std::string heading = "avail. KB";
    text(10 + 10 * cxBody - header.textWidth(heading), y, heading, header);
    y += cyHeader + 2;
    text(10, y, "       988", body);
    y += cyBody + cyHeader;
    text(10, y, "Disk", header);
    y += cyHeader + 2;
    text(10, y, " /", body);
    y += cyBody;
    y += cyHeader;
    text(10, y, "Process", header);
    y += cyHeader + 2;
    text(10 - cxBody, y, " init", body);
    EXPECT_EQ(row(0), "12:00:00.000");
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(2), " avail. KB");
    EXPECT_EQ(row(3), "       988");
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(5), "Disk");
    EXPECT_EQ(row(6), " /");
    EXPECT_EQ(row(7), "");
    EXPECT_EQ(row(8), "Process");
    EXPECT_EQ(row(9), "init");
}

TEST_F(SurfaceTest, HeavyFontsDrawBoldAndTextIsClippedToItsRectangle) {
    TtyFont light{{"Courier New", -11, 0, 400}};
    surface.drawText(0, 0, "bold", body, kBlack, kWhite, true, all);
    surface.drawText(0, kCellSize, "light", light, kBlack, kWhite, true, all);
    EXPECT_TRUE(cells().grid.at(0, 0).style & Bold);
    EXPECT_FALSE(cells().grid.at(0, 1).style & Bold);
    surface.drawText(0, 2 * kCellSize, "clipped", body, kBlack, kWhite, true,
                     {0, 2 * kCellSize, 3 * kCellSize, 3 * kCellSize});
    EXPECT_EQ(row(2), "cli");
    // A clip that ends inside a cell: the character whose pixels start before the edge
    // stays, the cell after it (a scroll bar beside a list) is left alone.
    surface.drawText(kCellSize / 2, 3 * kCellSize, "abcdef", body, kBlack, kWhite, true,
                     {0, 3 * kCellSize, 3 * kCellSize + 4, 4 * kCellSize});
    EXPECT_EQ(row(3), "abc");
    // Past the surface's edges nothing is written (and nothing breaks).
    const Rect everywhere{-100, -100, 10000, 10000};
    surface.drawText(38 * kCellSize, -kCellSize / 2, "edge", body, kBlack, kWhite, true,
                     everywhere);
    surface.drawText(-2 * kCellSize, 9 * kCellSize, "left", body, kBlack, kWhite, true, everywhere);
    EXPECT_EQ(row(9), "ft");
}

TEST_F(SurfaceTest, OpaqueTextCoversTheOldAndTransparentKeepsThePaper) {
    surface.fillRect(all, kGrey, all);
    text(0, 0, "12345", body);
    text(0, 0, "ab", body);
    EXPECT_EQ(row(0), "ab345");
    surface.drawText(0, kCellSize, "x", body, kBlack, kWhite, false, all);
    EXPECT_EQ(cells().grid.at(0, 1).background, cells().grid.at(1, 1).background);
    EXPECT_NE(cells().grid.at(0, 0).background, cells().grid.at(0, 1).background);
}

TEST_F(SurfaceTest, FramesAreBoxesOrBracketsWhenTooLowForLines) {
    surface.drawFrame({0, 0, 5 * kCellSize, 3 * kCellSize}, kBlack, all);
    EXPECT_EQ(cells().grid.at(0, 0).symbol, static_cast<uint32_t>(Symbol::TopLeft));
    EXPECT_EQ(cells().grid.at(2, 0).symbol, static_cast<uint32_t>(Symbol::HorizontalLine));
    EXPECT_EQ(cells().grid.at(4, 2).symbol, static_cast<uint32_t>(Symbol::BottomRight));
    EXPECT_EQ(cells().grid.at(2, 1).symbol, ' ');
    // A border one cell thick that does not end on a cell edge, drawn as nested one-pixel
    // frames the way the window system draws it: still one box, on the last cells the
    // window covers whole.
    surface.fillRect(all, kGrey, all);
    const Rect dialog{0, 0, 20 * kCellSize + 4, 5 * kCellSize + 8};
    for (int i = 0; i < kCellSize; ++i)
        surface.drawFrame({i, i, dialog.right - i, dialog.bottom - i}, kBlack, all);
    EXPECT_EQ(cells().grid.at(19, 4).symbol, static_cast<uint32_t>(Symbol::BottomRight));
    EXPECT_EQ(cells().grid.at(18, 3).symbol, ' ');
    EXPECT_EQ(cells().grid.at(0, 3).symbol, static_cast<uint32_t>(Symbol::VerticalLine));
    // A button two rows high: the label stays, brackets at its ends.
    const Rect button{8 * kCellSize + 4, 7 * kCellSize + 4, 14 * kCellSize, 9 * kCellSize};
    text(10 * kCellSize, 7 * kCellSize + 8, "OK", body);
    surface.drawFrame(button, kBlack, all);
    EXPECT_EQ(row(7).substr(8), "[ OK ]");
    // A field whose text starts in its first cell gets no lone bracket at the other end.
    text(20 * kCellSize + 2, 7 * kCellSize + 2, "Arial", body);
    surface.drawFrame({20 * kCellSize, 7 * kCellSize, 30 * kCellSize, 9 * kCellSize}, kBlack, all);
    EXPECT_EQ(row(7).substr(20), "Arial");
}

// Controls laid out in dialog units, a few pixels apart but not on cell edges, as in the
// file dialog: each keeps its own rows, whatever order they are painted in.
TEST_F(SurfaceTest, AControlEndingInsideARowLeavesThatRowToTheOneBelow) {
    // A field whose text lands on the row its top pixel is in, and its label above, which
    // ends six pixels into that row and is painted after it.
    const Rect field{57, 2 * kCellSize + 13, 37 * kCellSize, 4 * kCellSize + 3};
    surface.fillRect(field, kWhite, field);
    surface.drawText(field.left, field.top, "/tmp/dir", body, kBlack, kWhite, true, field);
    const Rect label{56, kCellSize + 6, 21 * kCellSize, 2 * kCellSize + 6};
    surface.fillRect(label, kGrey, label);
    surface.drawText(label.left, label.top, "directory path", body, kBlack, kGrey, true, label);
    EXPECT_EQ(row(1), "   directory path");
    EXPECT_EQ(row(2), "   /tmp/dir");
    // Buttons 28 pixels high across parts of three rows: two rows of their own, so the
    // label stays and the frame is brackets on the label's row, the first or the second.
    const auto button = [&](int top) {
        const Rect face{8 * kCellSize + 4, top, 18 * kCellSize + 4, top + 28};
        surface.fillRect(face, kGrey, face);
        surface.drawText(12 * kCellSize + 4, top + 6, "OK", body, kBlack, kGrey, true, face);
        surface.drawFrame(face, kBlack, face);
    };
    button(5 * kCellSize + 6);
    button(7 * kCellSize + 12);
    EXPECT_EQ(row(5).substr(8), "[   OK   ]");
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(7), "");
    EXPECT_EQ(row(8).substr(8), "[   OK   ]");
    EXPECT_EQ(row(9), "");
}

// How a push button shows on one row what the window system draws in pixels: its frame as
// brackets; the heavy border of the button Enter presses (a second frame one pixel inside)
// as bold angle brackets; the focus mark, a frame an average character wider than the label
// on either side, as brackets in the cells beside the label.
TEST_F(SurfaceTest, TheDefaultButtonsHeavyBorderAndTheFocusMarkShowOnOneRow) {
    struct Case {
        const char* name;
        bool heavy, focused;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", false, false, "[   OK   ]"},
        {"default", true, false, "<   OK   >"},
        {"focused", false, true, "[  [OK]  ]"},
        {"focused default", true, true, "<  [OK]  >"},
    };
    for (const Case& c : cases) {
        const Rect face{8 * kCellSize + 4, 5 * kCellSize + 6, 18 * kCellSize + 4,
                        5 * kCellSize + 34};
        const int labelX = 12 * kCellSize + 4, labelY = 5 * kCellSize + 12;
        surface.fillRect(face, kGrey, face);
        surface.drawText(labelX, labelY, "OK", body, kBlack, kGrey, true, face);
        surface.drawFrame(face, kBlack, face);
        if (c.heavy)
            surface.drawFrame({face.left + 1, face.top + 1, face.right - 1, face.bottom - 1},
                              kBlack, face);
        if (c.focused)
            surface.drawFrame(
                {labelX - kCellSize, labelY - 1, labelX + 3 * kCellSize, labelY + kCellSize + 1},
                kBlack, face);
        EXPECT_EQ(row(5).substr(8), c.shown) << c.name;
        EXPECT_EQ((cells().grid.at(8, 5).style & Bold) != 0, c.heavy) << c.name;
    }
}

// A list box's bar that starts past the middle of a cell: its arrows, track and thumb
// still take one cell each, none drawn over another, on the rows of the items beside it.
TEST_F(SurfaceTest, AScrollBarOffTheCellEdgesSharesOutItsCells) {
    const int x = 10 * kCellSize, down = kCellSize / 2 + 2;
    text(0, down, "item", body);
    surface.drawGlyph({x, down, x + kCellSize, down + kCellSize}, Glyph::ArrowUp, kBlack, kGrey,
                      all);
    surface.drawGlyph({x, down + kCellSize, x + kCellSize, down + 3 * kCellSize},
                      Glyph::ScrollTrack, kBlack, kGrey, all);
    surface.drawGlyph({x, down + kCellSize, x + kCellSize, down + 2 * kCellSize},
                      Glyph::ScrollThumb, kBlack, kGrey, all);
    surface.drawGlyph({x, down + 3 * kCellSize, x + kCellSize, down + 4 * kCellSize},
                      Glyph::ArrowDown, kBlack, kGrey, all);
    const auto at = [&](int r) { return cells().grid.at(10, r).symbol; };
    EXPECT_EQ(row(0).substr(0, 4), "item");
    EXPECT_EQ(at(0), static_cast<uint32_t>(Symbol::ArrowUp));
    EXPECT_EQ(at(1), static_cast<uint32_t>(Symbol::Thumb));
    EXPECT_EQ(at(2), static_cast<uint32_t>(Symbol::Track));
    EXPECT_EQ(at(3), static_cast<uint32_t>(Symbol::ArrowDown));
    EXPECT_EQ(at(4), ' ');
}

TEST_F(SurfaceTest, ScrollMovesWholeCellsAndLeavesTheUncoveredStrip) {
    for (int r = 0; r < 4; ++r)
        text(0, r * kCellSize, "row" + std::to_string(r), body);
    const Rect area{0, 0, 40 * kCellSize, 4 * kCellSize};
    surface.scroll(area, 0, -kCellSize, area);
    EXPECT_EQ(row(0), "row1");
    EXPECT_EQ(row(2), "row3");
    EXPECT_EQ(row(3), "row3"); // uncovered: the old cells until repainted
    surface.scroll(area, 2 * kCellSize, 0, area);
    EXPECT_EQ(row(0), "rorow1");
}

TEST_F(SurfaceTest, ANewSizeClearsAndTheCaretIsOneCell) {
    text(0, 0, "old", body);
    surface.setCaret({3 * kCellSize + 1, kCellSize, 3 * kCellSize + 2, 2 * kCellSize});
    ASSERT_TRUE(cells().caret.has_value());
    EXPECT_EQ(cells().caret->left, 3);
    EXPECT_EQ(cells().caret->top, 1);
    surface.setBounds({0, 0, 20 * kCellSize, 6 * kCellSize});
    EXPECT_EQ(row(0), "");
    EXPECT_FALSE(cells().caret.has_value());
    EXPECT_EQ(cells().grid.columns(), 20);
}

TEST(TtyScene, AClickLandsInsideTheTopmostSurfaceShownThere) {
    auto scene = std::make_shared<Scene>();
    TtySurface main(scene), box(scene);
    main.setBounds({0, 0, 80 * kCellSize, 24 * kCellSize});
    main.setVisible(true);
    // A box centred on pixels that are not cell aligned is shown from the cell holding its
    // top-left; a click on that cell must land inside it.
    const Rect place{100, 70, 300, 170};
    box.setBounds(place);
    box.setVisible(true);
    int x = 0, y = 0;
    scene->pixelOfCell(cellOf(place.left), cellOf(place.top), x, y);
    EXPECT_GE(x, place.left);
    EXPECT_GE(y, place.top);
    EXPECT_LT(x, place.left + kCellSize);
    scene->pixelOfCell(0, 0, x, y);
    EXPECT_EQ(x, kCellSize - 1);
    EXPECT_EQ(y, kCellSize - 1);
}

// What a click on a cell hits is what was drawn there: the cells a rectangle is drawn in
// are exactly those whose click lands inside it, also where it starts or ends a few pixels
// into a cell (the interval dialog's scroll bar, 122 to 144 pixels down, is drawn in rows 7
// and 8, its arrows in row 7).
TEST(TtyScene, AClickOnACellLandsInWhatWasDrawnThere) {
    auto scene = std::make_shared<Scene>();
    TtySurface main(scene);
    main.setBounds({0, 0, 40 * kCellSize, 20 * kCellSize});
    main.setVisible(true);
    const std::pair<int, int> spans[] = {{122, 144}, {155, 171}, {32, 48}, {40, 62}, {100, 300}};
    for (const auto& [from, to] : spans) {
        const CellRect cells = cellsOf({from, from, to, to});
        for (int cell = cells.top - 1; cell <= cells.bottom; ++cell) {
            int x = 0, y = 0;
            scene->pixelOfCell(cell, cell, x, y);
            const bool drawnHere = cell >= cells.top && cell < cells.bottom;
            EXPECT_EQ(y >= from && y < to, drawnHere) << from << ".." << to << " row " << cell;
            EXPECT_EQ(x >= from && x < to, drawnHere) << from << ".." << to << " column " << cell;
        }
    }
}

// UTF-8 text in cells, as the locale shows it: in a UTF-8 one a character a cell, a wide one
// two (its right half marked), malformed bytes U+FFFD, controls '?'; in the C locale every
// character past ASCII is one '?'. Text measures as many cells as it takes.
TEST_F(SurfaceTest, Utf8TextTakesACellPerCharacterAndTwoForAWideOne) {
    constexpr uint32_t kHalf = static_cast<uint32_t>(Symbol::RightHalf);
    struct Case {
        const char* locale;
        const char* text;
        std::vector<uint32_t> cells;
    } cases[] = {
        {"C.UTF-8", "a\u017c\u65e5b", {'a', 0x17C, 0x65E5, kHalf, 'b'}},
        {"C.UTF-8", "x\xC5\ty", {'x', 0xFFFD, '?', 'y'}},
        {"C", "a\u017c\u65e5b", {'a', '?', '?', 'b'}},
    };
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const Case& c : cases) {
        if (!std::setlocale(LC_CTYPE, c.locale)) {
            std::setlocale(LC_CTYPE, before.c_str());
            GTEST_SKIP() << c.locale << " is not installed";
        }
        surface.fillRect(all, kWhite, all);
        text(0, 0, c.text, body);
        EXPECT_EQ(body.textWidth(c.text), static_cast<int>(c.cells.size()) * kCellSize) << c.text;
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(cells().grid.at(static_cast<int>(i), 0).symbol, c.cells[i])
                << c.locale << " " << c.text << " cell " << i;
        EXPECT_EQ(cells().grid.at(static_cast<int>(c.cells.size()), 0).symbol, uint32_t{' '});
    }
    std::setlocale(LC_CTYPE, before.c_str());
}

} // namespace
} // namespace platform::tty
