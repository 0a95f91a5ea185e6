// The cell surface must give the frames a surface of pixels gives: both are driven with the
// same drawing and their lines compared, also where drawing is not on whole cells.
#include "platform/drivers/headless/pixel_surface.h"
#include "platform/drivers/text/cell_surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using platform::Glyph;
using platform::Rect;
using platform::Surface;
using platform::drivers::CellFont;
using platform::drivers::CellSurface;
using platform::drivers::PixelSurface;

const CellFont font(8, 16, 400, true);
// A clip that cuts nothing: the rectangles drawn in these tests reach 260 by 170 at the farthest.
constexpr Rect everywhere{-1000, -1000, 1000, 1000};

// Both surfaces, drawn alike.
struct Pair {
    PixelSurface pixels;
    CellSurface cells{8, 16};

    Pair(const Rect& bounds, const Rect& client) {
        for (Surface* s : {static_cast<Surface*>(&pixels), static_cast<Surface*>(&cells)}) {
            s->setBounds(bounds);
            s->setClientArea(client);
            s->setVisible(true);
        }
    }
    void draw(const std::function<void(Surface&)>& step) {
        step(pixels);
        step(cells);
    }
    // The lines of area as each gives them, and whether each saw drawing in the client area.
    void expectSame(const Rect& area, const std::string& what) {
        // The pixel surface is told the cell size here, while the cell surface got the same 8 by
        // 16 when it was built.
        EXPECT_EQ(cells.lines(area), pixels.lines(area, 8, 16)) << what;
        EXPECT_EQ(cells.takeDrawn(), pixels.takeDrawn()) << what;
    }
};

// A drawing and the four lines it must leave, 64 pixels being four rows of 16; blanks at the end
// of a line are not part of it.
struct Case {
    const char* name;
    std::function<void(Surface&)> draw;
    std::vector<std::string> expected; // the client area {0, 0, 96, 64}
};

TEST(CellSurface, GivesThePixelSurfacesLinesForDrawingOffTheCells) {
    const std::vector<Case> cases = {
        {"text on whole cells and a fill that clears one word",
         [](Surface& s) {
             // The text fills columns 0 to 6 of row 1, and "two" starts at column 4, so its pixels
             // are 32 to 56, just what the fill covers.
             s.drawText(0, 16, "one two", font, 0, 0xFFFFFF, true, everywhere);
             s.fillRect({32, 16, 56, 32}, 0xFFFFFF, everywhere);
         },
         {"", "one", "", ""}},
        {"two characters starting in one cell: the lower one shows",
         [](Surface& s) {
             // Both start in column 0 of row 1, at y 20 and y 18. The "a" wins by its position
             // although "b" is drawn later.
             s.drawText(3, 20, "a", font, 0, 0, true, everywhere);
             s.drawText(5, 18, "b", font, 0, 0, true, everywhere);
         },
         {"", "a", "", ""}},
        {"a fill over part of a cell clears only the character whose pixel it covers",
         [](Surface& s) {
             // Both characters belong to cell 0. The fill takes in pixel (6, 0), where "y" starts,
             // but not (2, 2), where "x" does, so "x" stays.
             s.drawText(2, 2, "x", font, 0, 0, true, everywhere);
             s.drawText(6, 0, "y", font, 0, 0, true, everywhere);
             s.fillRect({5, 0, 8, 16}, 0, everywhere);
         },
         {"x", "", "", ""}},
        {"text whose cell is clipped at its top-left leaves no character",
         [](Surface& s) {
             // The clip starts at x 9 and cuts off pixel 8, where "c" begins; "u" at 16 and "t" at
             // 24 keep their places in columns 2 and 3.
             s.drawText(8, 16, "cut", font, 0, 0, true, {9, 0, 96, 64});
         },
         {"", "  ut", "", ""}},
        {"a frame of one pixel clears the characters on its edges only",
         [](Surface& s) {
             // The frame's top edge is y 0 and its bottom edge y 16. "b" and "c" start on the top
             // edge and go; "a" at x 0 is left of the frame, and "def" at y 17 is one pixel below
             // it.
             s.drawText(0, 0, "abc", font, 0, 0, true, everywhere);
             s.drawText(0, 17, "def", font, 0, 0, true, everywhere);
             s.drawFrame({8, 0, 96, 17}, 0, everywhere);
         },
         {"a", "def", "", ""}},
        {"glyphs, a bare track leaving none",
         [](Surface& s) {
             // The track wipes the first "z" and the arrow replaces the second with '^'. The
             // thumb's clip starts at y 33, one pixel below its top, so it leaves no character.
             s.drawText(0, 0, "zz", font, 0, 0, true, everywhere);
             s.drawGlyph({0, 0, 8, 16}, Glyph::ScrollTrack, 0, 0, everywhere);
             s.drawGlyph({8, 0, 16, 16}, Glyph::ArrowUp, 0, 0, everywhere);
             s.drawGlyph({16, 32, 24, 48}, Glyph::ScrollThumb, 0, 0, {16, 33, 24, 48});
         },
         {" ^", "", "", ""}},
        {"a scroll by a few pixels, overlapping its source: the uncovered part keeps its "
         "characters",
         [](Surface& s) {
             // "top" moves to (3, 20) and "mid" to (3, 36). The old "mid" at y 16 lies above the
             // destination and survives, but the moved "top" starts lower in the same row and is
             // the one shown.
             s.drawText(0, 0, "top", font, 0, 0, true, everywhere);
             s.drawText(0, 16, "mid", font, 0, 0, true, everywhere);
             s.scroll({0, 0, 96, 64}, 3, 20, {0, 0, 96, 64});
         },
         {"top", "top", "mid", ""}},
    };
    for (const Case& c : cases) {
        Pair pair({0, 0, 96, 64}, {0, 0, 96, 64});
        pair.draw(c.draw);
        // Checked against the written lines first, since two surfaces that agree could still both
        // be wrong.
        EXPECT_EQ(pair.cells.lines({0, 0, 96, 64}), c.expected) << c.name;
        pair.expectSame({0, 0, 96, 64}, c.name);
        pair.expectSame({3, 5, 90, 60}, std::string(c.name) + ", area off the cells");
    }
}

// Drawing as the window system does it and more: at any pixel, clipped anywhere, with
// scrolls either way, on a surface whose client area does not start on a cell.
TEST(CellSurface, GivesThePixelSurfacesLinesForAnyDrawing) {
    const Rect bounds{0, 0, 163, 101};
    // The origin (3, 17) is off the 8 by 16 grid both ways, and the size, 157 by 83, is no whole
    // number of cells either.
    const Rect client{3, 17, 160, 100};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        // Both ends are included. Every call advances the one generator, so adding or reordering
        // calls changes all later drawing of that seed.
        auto at = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        // May start up to 20 pixels outside the surface, end beyond it, or be empty, as width and
        // height can be 0.
        auto rect = [&] {
            const int x = at(-20, 170), y = at(-20, 110);
            return Rect{x, y, x + at(0, 90), y + at(0, 60)};
        };
        // One clip in three is a random rectangle; the others cut nothing.
        auto clip = [&] { return at(0, 2) == 0 ? rect() : everywhere; };
        Pair pair(bounds, client);
        for (int step = 0; step < 60; ++step) {
            const Rect r = rect(), c = clip();
            switch (at(0, 5)) {
            case 0: {
                std::string text(static_cast<size_t>(at(1, 12)), ' ');
                // '!' to '~' is printable ASCII without the space, so each character leaves a
                // visible mark.
                for (char& ch : text)
                    ch = static_cast<char>(at('!', '~'));
                const int x = at(-16, 170), y = at(-16, 110);
                pair.draw([&](Surface& s) { s.drawText(x, y, text, font, 0, 0, at(0, 1), c); });
                break;
            }
            case 1:
                pair.draw([&](Surface& s) { s.fillRect(r, 0, c); });
                break;
            case 2:
                pair.draw([&](Surface& s) { s.drawFrame(r, 0, c); });
                break;
            case 3: {
                const Glyph glyph = static_cast<Glyph>(at(0, 6));
                pair.draw([&](Surface& s) { s.drawGlyph(r, glyph, 0, 0, c); });
                break;
            }
            case 4: {
                const int dx = at(-40, 40), dy = at(-40, 40);
                pair.draw([&](Surface& s) { s.scroll(r, dx, dy, c); });
                break;
            }
            case 5:
                pair.draw([&](Surface& s) { s.underline(r.left, r.top, r.width(), font, 0, c); });
                break;
            }
            const std::string what =
                "seed " + std::to_string(seed) + " step " + std::to_string(step);
            pair.expectSame(client, what);
            // The whole bounds as well, because the client area leaves out a margin that drawing
            // can reach.
            EXPECT_EQ(pair.cells.lines(bounds), pair.pixels.lines(bounds, 8, 16)) << what;
            // After a first mismatch the surfaces stay apart and later steps would only repeat it,
            // so the whole test ends here, other seeds included.
            if (testing::Test::HasFailure()) return;
        }
    }
}

} // namespace
