/*
 * Turns a font request into an opened face that can measure and draw UTF-8 text, and lists the
 * installed families. A request becomes a fontconfig pattern, fontconfig picks a match and Xft
 * opens it; the face then reads its metrics and advance table once, at construction. ASCII text is
 * measured from that table without the connection's mutex, while other text is split into runs,
 * each in the face itself or in a fallback that is opened on demand and remembered. The
 * constructor and the methods ending in Locked need the mutex held already.
 */
#include "platform/drivers/x11/fonts.h"

#include "platform/common/utf8.h"
#include "platform/drivers/x11/face_styles.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace platform::x11 {

namespace {

// The character height of the display's own font (menus, dialogs) when none is asked for.
constexpr double kDefaultPixels = 12;

// The caller owns the returned pattern and must destroy it or hand it to Xft; it is null when
// nothing matches. Weights arrive on the OpenType scale, where 400 is regular and 700 bold, and
// fontconfig has a scale of its own, hence the conversion; zero or less counts as regular.
FcPattern* matchSized(Connection& c, const FontRequest& request, double pixels) {
    FcPattern* pattern = FcPatternCreate();
    const std::string family = request.face.empty() ? "sans-serif" : request.face;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        FcWeightFromOpenType(request.weight > 0 ? request.weight : 400));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The width the font dialog offers a family's styles in: a condensed face of the same
    // weight and slant is not the one asked for.
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
    XftResult result;
    // The match is a new pattern, so the one built here still has to be destroyed.
    FcPattern* match = XftFontMatch(c.display(), c.screen(), pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

XftFont* openSized(Connection& c, const FontRequest& request, double pixels) {
    FcPattern* match = matchSized(c, request, pixels);
    if (!match) return nullptr;
    // Xft keeps the pattern of a font it opens, but gives back a font it has open already
    // without taking the new pattern, which is then ours to free.
    XftFont* font = XftFontOpenPattern(c.display(), match);
    if (!font || font->pattern != match) FcPatternDestroy(match);
    return font;
}

// The offset is how far the pen moves, not how wide the ink is, so the results for successive
// characters can be summed.
int advance(Connection& c, XftFont* font, unsigned char code) {
    XGlyphInfo info;
    XftTextExtents8(c.display(), font, &code, 1, &info);
    return info.xOff;
}

// A face that writes English: symbol faces map the ASCII codes to other shapes.
bool writesEnglish(FcPattern* font) {
    FcLangSet* languages = nullptr;
    // A font without the language field fails the first test, which keeps the null set from being
    // used by the second.
    return FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
           FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("en")) == FcLangEqual;
}

} // namespace

// The mutex stays held to the end because the constructor needs it. The face takes over the
// connection pointer, which keeps the object behind hold and c alive.
std::shared_ptr<XftFace> XftFace::open(std::shared_ptr<Connection> connection,
                                       const FontRequest& request) {
    const Connection::Hold hold(*connection);
    Connection& c = *connection;
    // lfHeight < 0 is the character height (the face's em), > 0 the cell height, which
    // needs a second opening scaled by how far the first one's cell was off.
    const double asked = request.height < 0   ? -request.height
                         : request.height > 0 ? request.height
                                              : kDefaultPixels;
    XftFont* font = openSized(c, request, asked);
    if (font && request.height > 0 && font->ascent + font->descent != request.height) {
        // Asked for a 16-pixel cell, a face opened at 16 may come out 19 high; 16 * 16 / 19 then
        // opens it again at about 13.47, whose cell is close to 16.
        const double scaled = asked * asked / (font->ascent + font->descent);
        // The first font is closed only after the second has opened, so a failed second opening
        // still leaves a face to return.
        if (XftFont* better = openSized(c, request, scaled)) {
            XftFontClose(c.display(), font);
            font = better;
        }
    }
    if (!font) return nullptr;
    return std::make_shared<XftFace>(std::move(connection), font);
}

// Made with the connection's mutex held.
XftFace::XftFace(std::shared_ptr<Connection> connection, XftFont* font)
    : connection_(std::move(connection)), font_(font) {
    Connection& c = *connection_;
    for (int code = 0; code < 256; ++code)
        advances_[static_cast<size_t>(code)] = advance(c, font, static_cast<unsigned char>(code));
    FontMetrics& m = metrics_;
    m.ascent = font->ascent;
    m.descent = font->descent;
    m.height = font->ascent + font->descent;
    double pixels = 0;
    // Without a pixel size in the pattern the whole cell counts as the em, which makes the
    // internal leading zero.
    if (FcPatternGetDouble(font->pattern, FC_PIXEL_SIZE, 0, &pixels) != FcResultMatch)
        pixels = m.height;
    // The part of the cell beyond the em: a cell of 16 opened at 13.47 pixels gives 16 - 13 = 3.
    // The floor at zero covers faces whose cell is smaller than their em.
    m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(pixels)));
    m.externalLeading = std::max(0, font->height - m.height);
    // The average over the alphabet, rounded up, as dialog base units count it: a column
    // sized by it holds the proportional text it is meant for.
    int letters = 0;
    for (unsigned char lower = 'a'; lower <= 'z'; ++lower)
        letters += advances_[static_cast<size_t>(lower)] +
                   advances_[static_cast<size_t>(lower - 'a' + 'A')];
    // 52 letters, so adding 51 rounds up: a sum of 365 gives 416 / 52 = 8, where plain division
    // would give 7.
    m.aveCharWidth = std::max(1, (letters + 51) / 52);
    m.maxCharWidth = std::max(m.aveCharWidth, font->max_advance_width);
    int weight = 0;
    m.weight = FcPatternGetInteger(font->pattern, FC_WEIGHT, 0, &weight) == FcResultMatch
                   ? FcWeightToOpenType(weight)
                   : 400;
    int spacing = FC_PROPORTIONAL;
    // The result can be ignored, since a pattern without a spacing leaves the variable at
    // proportional.
    FcPatternGetInteger(font->pattern, FC_SPACING, 0, &spacing);
    const auto width = [&](unsigned char code) { return advances_[static_cast<size_t>(code)]; };
    // A face whose pattern does not declare it still counts as fixed when narrow and wide
    // characters advance alike; the last test keeps out a face whose advances are zero.
    m.fixedPitch = spacing >= FC_MONO ||
                   (width('i') == width('W') && width('.') == width('M') && width('i') > 0);
}

// No fallback is in the list twice, because faceForLocked opens another only when none of the
// earlier ones has the character. So each opening is closed once, while connection_ still holds
// the display.
XftFace::~XftFace() {
    const Connection::Hold hold(*connection_);
    for (XftFont* fallback : fallbacks_)
        XftFontClose(connection_->display(), fallback);
    XftFontClose(connection_->display(), font_);
}

int XftFace::textWidth(std::string_view text) const {
    int width = 0;
    for (unsigned char code : text) {
        // A single byte beyond ASCII drops the sum so far and measures the whole text again by
        // runs, since bytes of a multi-byte character have no width of their own.
        if (code >= 0x80) return wideTextWidth(text);
        width += advances_[code];
    }
    return width;
}

// Measures the same runs that drawLocked draws, so the width agrees with where its pen ends.
int XftFace::wideTextWidth(std::string_view text) const {
    const Connection::Hold hold(*connection_);
    int width = 0;
    for (const Run& run : runsLocked(text))
        width += runWidthLocked(run);
    return width;
}

void XftFace::drawLocked(XftDraw* draw, const XftColor& color, int x, int y,
                         std::string_view text) const {
    for (const Run& run : runsLocked(text)) {
        // Xft wants the baseline, so the cell's top is moved down by this face's ascent, also for
        // runs in a fallback whose own ascent differs.
        XftDrawStringUtf8(draw, &color, run.font, x, y + metrics_.ascent,
                          reinterpret_cast<const FcChar8*>(run.text.data()),
                          static_cast<int>(run.text.size()));
        x += runWidthLocked(run);
    }
}

// A new run starts where the face changes: with a face that lacks only the middle character of
// "A中B", the result is three runs, and with one that has it, a single run. Empty text gives no
// runs.
std::vector<XftFace::Run> XftFace::runsLocked(std::string_view text) const {
    std::vector<Run> runs;
    for (size_t at = 0; at < text.size();) {
        const utf8::Character c = utf8::decode(text, at);
        XftFont* face = c.code < 0x80 ? font_ : faceForLocked(c.code);
        if (runs.empty() || runs.back().font != face) runs.push_back({face, {}});
        // The decoded character is encoded anew instead of copying its bytes, so that a run is
        // well formed even where the text is not.
        utf8::append(runs.back().text, c.code);
        at += c.length;
    }
    return runs;
}

int XftFace::runWidthLocked(const Run& run) const {
    XGlyphInfo info;
    XftTextExtentsUtf8(connection_->display(), run.font,
                       reinterpret_cast<const FcChar8*>(run.text.data()),
                       static_cast<int>(run.text.size()), &info);
    return info.xOff;
}

// Looks in the cheapest place first: the face itself, the remembered answers, the fallbacks
// already open, and only then a new fontconfig match. Pointers in lacking_ stay valid because
// fallbacks are closed only by the destructor.
XftFont* XftFace::faceForLocked(char32_t code) const {
    Display* display = connection_->display();
    if (XftCharExists(display, font_, code)) return font_;
    // The answer may be font_ itself, which records that the search found no face, so that it is
    // not repeated at each drawing.
    if (const auto known = lacking_.find(code); known != lacking_.end()) return known->second;
    XftFont* chosen = font_;
    for (XftFont* fallback : fallbacks_)
        if (XftCharExists(display, fallback, code)) {
            chosen = fallback;
            break;
        }
    if (chosen == font_) {
        // The nearest face at this size, weight and slant that has the character: fontconfig
        // ranks the characters a face covers above its family.
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* characters = FcCharSetCreate();
        FcCharSetAddChar(characters, code);
        FcPatternAddCharSet(pattern, FC_CHARSET, characters);
        // The pattern keeps its own reference to the set, so ours can go.
        FcCharSetDestroy(characters);
        // These come from the face as opened, not from the request, so that the fallback fits
        // beside it; a field the face lacks is left out.
        for (const char* field : {FC_PIXEL_SIZE, FC_WEIGHT, FC_SLANT}) {
            FcValue value;
            if (FcPatternGet(font_->pattern, field, 0, &value) == FcResultMatch)
                FcPatternAdd(pattern, field, value, FcFalse);
        }
        XftResult result;
        FcPattern* match = XftFontMatch(display, connection_->screen(), pattern, &result);
        FcPatternDestroy(pattern);
        XftFont* found = match ? XftFontOpenPattern(display, match) : nullptr;
        if (match && (!found || found->pattern != match)) FcPatternDestroy(match);
        // The best match can still lack the character or be this very face. Then the opening is
        // given back below, and font_ stays the choice.
        if (found && found != font_ && XftCharExists(display, found, code)) {
            fallbacks_.push_back(found);
            chosen = found;
        } else if (found) {
            XftFontClose(display, found);
        }
    }
    lacking_.emplace(code, chosen);
    return chosen;
}

// Matches without opening a font. The name found belongs to the pattern and is copied before that
// is destroyed; with no match the requested name comes back unchanged.
std::string familyOf(Connection& c, const FontRequest& request) {
    const Connection::Hold hold(c);
    FcPattern* match = matchSized(c, request, kDefaultPixels);
    FcChar8* name = nullptr;
    std::string family = request.face;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char*>(name);
    if (match) FcPatternDestroy(match);
    return family;
}

std::vector<FaceInfo> listFaces(Connection& c) {
    const Connection::Hold hold(c);
    FcPattern* any = FcPatternCreate();
    // The listed patterns carry only the fields named here, so a field read in the loop below has
    // to be in this set.
    FcObjectSet* fields =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING,
                         FC_SCALABLE, FC_PIXEL_SIZE, FC_LANG, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, any, fields);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(any);
    struct Family {
        bool allFixed = true, scalable = false;
        std::vector<int> sizes;
        std::vector<InstalledFace> faces;
    };
    // Collects the faces of a family under one entry, and its order by name becomes the order of
    // the result.
    std::map<std::string, Family> families;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* name = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch) continue;
        if (!writesEnglish(font)) continue; // cannot show the reports' text
        Family& family = families[reinterpret_cast<const char*>(name)];
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        // One face that is not fixed makes the whole family proportional.
        family.allFixed = family.allFixed && spacing >= FC_MONO;
        // These values stand for fields a pattern does not have, as the calls below leave them
        // untouched then.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        FcChar8* style = nullptr;
        if (FcPatternGetString(font, FC_STYLE, 0, &style) == FcResultMatch)
            family.faces.push_back({reinterpret_cast<const char*>(style),
                                    FcWeightToOpenType(weight), slant != FC_SLANT_ROMAN, width});
        FcBool scalable = FcFalse;
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
        double pixels = 0;
        if (scalable)
            family.scalable = true;
        else if (FcPatternGetDouble(font, FC_PIXEL_SIZE, 0, &pixels) == FcResultMatch)
            family.sizes.push_back(static_cast<int>(std::lround(pixels)));
    }
    if (fonts) FcFontSetDestroy(fonts);
    std::vector<FaceInfo> faces;
    for (auto& [name, family] : families) {
        std::vector<int> sizes;
        // One scalable face is enough for a family to list no sizes. Otherwise sizes found in
        // several styles are merged: 13, 10, 13 becomes 10, 13.
        if (!family.scalable) {
            sizes = family.sizes;
            std::sort(sizes.begin(), sizes.end());
            sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        }
        faces.push_back({name, family.allFixed, sizes, familyStyles(family.faces)});
    }
    return faces;
}

} // namespace platform::x11
