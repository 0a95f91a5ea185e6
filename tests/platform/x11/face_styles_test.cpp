// The font dialog's styles of a family from the faces fontconfig lists, in the order it may
// list them: the condensed faces of a family with width variants are not offered as its
// normal styles, and each style keeps the name of the face that draws it.
#include <gtest/gtest.h>

#include "platform/drivers/x11/face_styles.h"

namespace platform::x11 {
namespace {

std::vector<std::string> names(const std::vector<FaceStyle>& styles) {
    std::vector<std::string> out;
    for (const FaceStyle& s : styles)
        out.push_back(s.name + (s.italic ? "/i" : "") + "/" + std::to_string(s.weight));
    return out;
}

TEST(X11FaceStyles, EachFamilyOffersTheStylesOfItsNormalWidthByTheirOwnNames) {
    const struct {
        const char* family;
        std::vector<InstalledFace> faces;
        std::vector<std::string> offered;
    } cases[] = {
        {"width variants, the condensed ones listed first",
         {{"Condensed", 400, false, 87},
          {"Condensed Bold", 700, false, 87},
          {"Condensed Oblique", 400, true, 87},
          {"Condensed Bold Oblique", 700, true, 87},
          {"Book", 400, false, 100},
          {"Bold", 700, false, 100},
          {"Oblique", 400, true, 100},
          {"Bold Oblique", 700, true, 100},
          {"ExtraLight", 200, false, 100}},
         {"ExtraLight/200", "Book/400", "Bold/700", "Oblique/i/400", "Bold Oblique/i/700"}},
        {"only narrow faces: those, as the family has nothing nearer",
         {{"Bold", 700, false, 75}, {"Regular", 400, false, 75}},
         {"Regular/400", "Bold/700"}},
        {"two names for one face: the first listed",
         {{"Italic", 400, true, 100}, {"Oblique", 400, true, 100}, {"Regular", 400, false, 100}},
         {"Regular/400", "Italic/i/400"}},
        {"none", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(familyStyles(c.faces)), c.offered) << c.family;
}

} // namespace
} // namespace platform::x11
