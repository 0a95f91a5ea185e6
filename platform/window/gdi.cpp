/*
 * Keeps the brushes and fonts that programs refer to by handle. One table owns each object, and
 * the handle is the object's own address, used as a key and looked up before anything is read
 * through it. Stock objects live in the same table, marked so that deletion leaves them in place.
 * Drawing code turns handles into a driver font or a colour through fontLocked and
 * brushColorLocked. The table has no lock of its own, so callers hold the system lock.
 */
#include "platform/window/system.h"

#include <cstring>

namespace platform::win {

namespace {

// Allocated once and never freed, so the table stays usable while the process shuts down.
std::map<const void*, std::unique_ptr<GdiObject>>& objects() {
    static auto* instance = new std::map<const void*, std::unique_ptr<GdiObject>>;
    return *instance;
}

HGDIOBJ addLocked(std::unique_ptr<GdiObject> object) {
    // The address is taken before the move, which leaves the pointer empty but the object where it
    // was.
    const void* key = object.get();
    objects()[key] = std::move(object);
    return const_cast<void*>(key);
}

std::unique_ptr<GdiObject> brushObject(COLORREF color, bool hollow, bool stock) {
    auto b = std::make_unique<GdiObject>();
    b->kind = GdiObject::Brush;
    b->color = color;
    b->hollow = hollow;
    b->stock = stock;
    return b;
}

std::unique_ptr<GdiObject> fontObject(const char* face, bool stock) {
    auto f = std::make_unique<GdiObject>();
    f->kind = GdiObject::Font;
    std::strncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
    f->logFont.lfWeight = FW_NORMAL;
    f->stock = stock;
    return f;
}

} // namespace

HGDIOBJ stockObjectLocked(int index) {
    static std::map<int, HGDIOBJ>* stock = nullptr;
    // The first request builds the whole set, and later calls return the same handles. The fonts
    // are only described here; fontLocked opens one when it is first used.
    if (!stock) {
        stock = new std::map<int, HGDIOBJ>;
        (*stock)[WHITE_BRUSH] = addLocked(brushObject(RGB(255, 255, 255), false, true));
        (*stock)[LTGRAY_BRUSH] = addLocked(brushObject(RGB(192, 192, 192), false, true));
        (*stock)[GRAY_BRUSH] = addLocked(brushObject(RGB(128, 128, 128), false, true));
        (*stock)[DKGRAY_BRUSH] = addLocked(brushObject(RGB(64, 64, 64), false, true));
        (*stock)[BLACK_BRUSH] = addLocked(brushObject(RGB(0, 0, 0), false, true));
        (*stock)[NULL_BRUSH] = addLocked(brushObject(0, true, true));
        (*stock)[ANSI_FIXED_FONT] = addLocked(fontObject("Courier New", true));
        (*stock)[ANSI_VAR_FONT] = addLocked(fontObject("Arial", true));
        (*stock)[SYSTEM_FONT] = addLocked(fontObject("System", true));
        (*stock)[SYSTEM_FIXED_FONT] = addLocked(fontObject("Courier New", true));
        (*stock)[DEFAULT_GUI_FONT] = addLocked(fontObject("System", true));
    }
    // Looked up with find, since indexing would add an empty entry for an unknown number.
    const auto found = stock->find(index);
    return found == stock->end() ? nullptr : found->second;
}

namespace {

FontRequest requestOf(const LOGFONTA& lf) {
    FontRequest r;
    // The length is bounded because a face name that fills the array has no terminator.
    r.face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    r.height = lf.lfHeight;
    r.width = lf.lfWidth;
    // A weight of 0 means the caller does not care, so it becomes the normal weight.
    r.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    r.italic = lf.lfItalic != 0;
    r.underline = lf.lfUnderline != 0;
    return r;
}

} // namespace

GdiObject* findObjectLocked(HGDIOBJ handle) {
    const auto found = objects().find(handle);
    return found == objects().end() ? nullptr : found->second.get();
}

HFONT systemFontHandleLocked() {
    return static_cast<HFONT>(stockObjectLocked(SYSTEM_FONT));
}

std::shared_ptr<Font> fontLocked(HFONT handle) {
    GdiObject* f = findObjectLocked(handle);
    // A null, deleted or non-font handle falls back to the system font, so text can be drawn
    // without a font selected.
    if (!f || f->kind != GdiObject::Font) f = findObjectLocked(systemFontHandleLocked());
    // The opened font is cached in the object. Callers share ownership, so a font in use outlives
    // the deletion of its handle.
    if (!f->font) f->font = driverLocked().openFont(requestOf(f->logFont));
    return f->font;
}

bool brushColorLocked(HBRUSH brush, COLORREF* color) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    // Such small values are not table keys but a colour index plus one: a brush value of 6 gives
    // system colour 5. The offset keeps index 0 apart from a null brush.
    if (value >= 1 && value <= 31) { // COLOR_* + 1: a system colour
        *color = systemColor(static_cast<int>(value) - 1);
        return true;
    }
    GdiObject* b = findObjectLocked(brush);
    // A hollow brush paints nothing, so it reports false like an unknown handle and leaves the
    // colour untouched.
    if (!b || b->kind != GdiObject::Brush || b->hollow) return false;
    *color = b->color;
    return true;
}

} // namespace platform::win

using namespace platform::win;

HGDIOBJ GetStockObject(int object) {
    Lock lock(systemMutex());
    return stockObjectLocked(object);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    Lock lock(systemMutex());
    return static_cast<HBRUSH>(addLocked(brushObject(color, false, false)));
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Lock lock(systemMutex());
    auto f = std::make_unique<GdiObject>();
    f->kind = GdiObject::Font;
    f->logFont = *font;
    f->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    // Opened at once, unlike the stock fonts, so that a failure shows as a null handle here and
    // not later while drawing.
    f->font = driverLocked().openFont(requestOf(f->logFont));
    if (!f->font) return nullptr;
    return static_cast<HFONT>(addLocked(std::move(f)));
}

BOOL DeleteObject(HGDIOBJ object) {
    Lock lock(systemMutex());
    GdiObject* o = findObjectLocked(object);
    if (!o) return FALSE;
    // Deleting a stock object succeeds without effect, as programs may pass shared handles here;
    // the handle stays valid.
    if (!o->stock) objects().erase(object);
    return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    Lock lock(systemMutex());
    GdiObject* o = findObjectLocked(object);
    if (!o || o->kind != GdiObject::Font) return 0;
    // Without a buffer the answer is the size needed. With one, a smaller size cuts the copy: 20
    // copies the first 20 bytes and returns 20.
    if (!buffer) return sizeof(LOGFONTA);
    const int n =
        size < static_cast<int>(sizeof(LOGFONTA)) ? size : static_cast<int>(sizeof(LOGFONTA));
    std::memcpy(buffer, &o->logFont, static_cast<size_t>(n));
    return n;
}
