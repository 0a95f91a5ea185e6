/*
 * Talks to an X server over one Xlib connection, held from the constructor to the destructor.
 * Methods that read from a window do so with an ErrorsIgnored in scope, so a window that has gone
 * gives an empty or zero answer. findWindow walks the window tree with title and mapped, and
 * waitForWindow repeats that walk through waitUntil. Keys and pointer input are faked on the
 * server through XTest, so they reach whatever has the focus or lies under the pointer. render
 * draws with the fonts that font keeps open, giving images that showsAt can look for in a capture.
 */
#include "tests/support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <thread>
#include <tuple>

namespace quorvan::test {

namespace {

// A window the program has not made yet (its requests may reach the server after this
// client's), or has destroyed already, raises an error that Xlib's default handler would end
// the test for: while this lives, such a call fails instead.
class ErrorsIgnored {
  public:
    // Xlib has one error handler for the whole process, not one per display. The previous one is
    // kept so that nested objects unwind in order.
    explicit ErrorsIgnored(Display* display)
        : display_(display), old_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
    ~ErrorsIgnored() {
        // Errors arrive later than the requests that caused them. Waiting for the server here
        // brings them in while they are still ignored; with the two lines swapped they would reach
        // the old handler.
        XSync(display_, False);
        XSetErrorHandler(old_);
    }
    ErrorsIgnored(const ErrorsIgnored&) = delete;
    ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

  private:
    Display* display_;
    XErrorHandler old_;
};

} // namespace

// One entry for each family, pixel size and weight asked for. Defined here so that the header
// needs no Xft types.
struct XClient::Fonts {
    std::map<std::tuple<std::string, int, int>, XftFont*> open;
};

bool waitUntil(const std::function<bool()>& holds, Deadline deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // The condition is tried before the clock is read, so it runs at least once even with a
        // deadline of zero. The wait can overrun by one sleep and one run of holds.
        if (holds()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool showsAt(const Image& picture, int x, int y, const Image& part, int tolerance) {
    // The part must lie wholly inside: in a picture 100 wide, a part 30 wide fits at x = 70 but
    // not at 71. This also keeps at() within the pixels.
    if (x < 0 || y < 0 || x + part.width > picture.width || y + part.height > picture.height)
        return false;
    for (int py = 0; py < part.height; ++py)
        for (int px = 0; px < part.width; ++px) {
            const uint32_t a = picture.at(x + px, y + py), b = part.at(px, py);
            // Shifts 0, 8 and 16 pick blue, green and red. With a tolerance of 24, 0x80 matches
            // 0x98 (24 apart) but not 0x99, and one channel out of range fails the whole part.
            for (int shift = 0; shift <= 16; shift += 8) {
                const int d =
                    static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                if (std::abs(d) > tolerance) return false;
            }
        }
    return true;
}

// A display that cannot be opened leaves display_ null. Check connected() first, since the other
// methods use the connection without looking.
XClient::XClient(const std::string& display)
    : display_(XOpenDisplay(display.c_str())), fonts_(new Fonts) {}

XClient::~XClient() {
    if (display_) {
        // Fonts hold resources on the connection, so they are closed before it is.
        for (auto& [key, font] : fonts_->open)
            XftFontClose(display_, font);
        XCloseDisplay(display_);
    }
    delete fonts_;
}

std::string XClient::title(unsigned long window) {
    const ErrorsIgnored ignored(display_);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::string title;
    // The length is counted in 32-bit units, so 1 << 16 allows 262144 bytes. A window without the
    // property gives format 0 and no data, which leads to the XFetchName branch.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0,
                           1 << 16, False, XInternAtom(display_, "UTF8_STRING", False), &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), count);
    } else {
        char* name = nullptr;
        if (XFetchName(display_, window, &name) && name) title = name;
        if (name) XFree(name);
    }
    if (data) XFree(data);
    return title;
}

bool XClient::mapped(unsigned long window) {
    XWindowAttributes attributes;
    const ErrorsIgnored ignored(display_);
    // IsViewable asks more than being mapped: all the ancestors must be mapped too, so a window
    // inside a hidden frame does not count.
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

// Searches depth first and returns the first viewable window whose title is exactly the wanted
// one, or 0. Each child is tested before its own children are searched.
unsigned long XClient::findWindow(unsigned long parent, const std::string& wanted) {
    ::Window root, up, *children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;
    {
        const ErrorsIgnored ignored(display_);
        // A window destroyed during the walk counts as having no children, and the search goes on
        // with its siblings.
        if (!XQueryTree(display_, parent, &root, &up, &children, &count)) count = 0;
    }
    for (unsigned int i = 0; i < count && !found; ++i)
        if (title(children[i]) == wanted && mapped(children[i]))
            found = children[i];
        else
            found = findWindow(children[i], wanted); // inside a frame
    if (children) XFree(children);
    return found;
}

unsigned long XClient::waitForWindow(const std::string& wanted, Deadline deadline) {
    unsigned long found = 0;
    // Each poll starts again from the root, because windows may be created, framed or retitled
    // between two polls.
    waitUntil(
        [&] {
            found = findWindow(DefaultRootWindow(display_), wanted);
            return found != 0;
        },
        deadline);
    return found;
}

std::vector<long> XClient::values(unsigned long window, const std::string& property) {
    const ErrorsIgnored ignored(display_);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // Xlib hands over 32-bit items as an array of long, even where long has 64 bits, hence the
    // cast below. A missing property and one of another format both give an empty vector.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property.c_str(), False), 0,
                           1 << 20, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return values;
}

std::vector<std::string> XClient::atoms(unsigned long window, const std::string& property) {
    std::vector<std::string> names;
    for (long atom : values(window, property)) {
        char* name = XGetAtomName(display_, static_cast<Atom>(atom));
        names.push_back(name ? name : "");
        if (name) XFree(name);
    }
    return names;
}

XClient::Geometry XClient::geometry(unsigned long window) {
    const ErrorsIgnored ignored(display_);
    XWindowAttributes attributes;
    Geometry g;
    ::Window child;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // origin is translated to the root instead. A borderless window at (1, 20) in a borderless
    // frame at (50, 40) gives (51, 60). A window that has gone gives all zeros.
    if (XGetWindowAttributes(display_, window, &attributes) &&
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &g.x, &g.y,
                              &child)) {
        g.width = attributes.width;
        g.height = attributes.height;
    }
    return g;
}

// The result need not be a window: X also reports None (0) or PointerRoot (1) here.
unsigned long XClient::focus() {
    ::Window window = 0;
    int revert;
    XGetInputFocus(display_, &window, &revert);
    return window;
}

void XClient::setFocus(unsigned long window) {
    // The window must be viewable, or the server answers with an error, which is not ignored here.
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

unsigned long XClient::transientFor(unsigned long window) {
    const ErrorsIgnored ignored(display_);
    ::Window owner = 0;
    return XGetTransientForHint(display_, window, &owner) ? owner : 0;
}

std::string XClient::windowType(unsigned long window) {
    const ErrorsIgnored ignored(display_);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    // Asks for a single item, so only the first type is read when the window lists several.
    // Without the property the name stays empty.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), 0,
                           1, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && count == 1) {
        char* atomName = XGetAtomName(display_, *reinterpret_cast<Atom*>(data));
        name = atomName;
        XFree(atomName);
    }
    if (data) XFree(data);
    return name;
}

Image XClient::capture(unsigned long window) {
    const ErrorsIgnored ignored(display_);
    XWindowAttributes attributes;
    Image image;
    if (!XGetWindowAttributes(display_, window, &attributes)) return image;
    // The server refuses a window that is not viewable or reaches off the screen; the image is
    // then empty. Other windows lying over this one appear in the pixels.
    XImage* pixels = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!pixels) return image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.reserve(static_cast<size_t>(image.width * image.height));
    // Pixel values are taken as colours directly, which relies on a TrueColor visual with red in
    // the high byte. The mask drops anything above the 24 colour bits.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back(static_cast<uint32_t>(XGetPixel(pixels, x, y) & 0xFFFFFF));
    XDestroyImage(pixels);
    return image;
}

void XClient::resize(unsigned long window, int width, int height) {
    // A window manager may intercept the request and decide for itself, so geometry() can still
    // give the old size after the sync. Poll for the new one.
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

void XClient::move(unsigned long window, int x, int y) {
    XMoveWindow(display_, window, x, y);
    XSync(display_, False);
}

void XClient::destroy(unsigned long window) {
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

void XClient::pressCloseBox(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, whatever
    // events it selected. Nothing is destroyed here; closing is up to the program.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void* XClient::font(const Face& face) {
    // A first lookup creates an empty slot, filled below. If opening fails it stays null, and the
    // next call tries again.
    auto& slot = fonts_->open[{face.family, face.pixels, face.weight}];
    if (slot) return slot;
    // Asked for as the program asks, so that fontconfig gives the same face.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family.c_str()));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, face.pixels);
    // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(face.weight));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
    XftResult result;
    FcPattern* match = XftFontMatch(display_, DefaultScreen(display_), pattern, &result);
    FcPatternDestroy(pattern);
    // On success a newly opened font owns match. On failure it is still ours to destroy.
    slot = XftFontOpenPattern(display_, match);
    // A font open already comes back without taking the new pattern.
    if (!slot || slot->pattern != match) FcPatternDestroy(match);
    return slot;
}

int XClient::advance(const std::string& text, const Face& face) {
    XGlyphInfo info;
    XftTextExtentsUtf8(display_, static_cast<XftFont*>(font(face)),
                       reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()),
                       &info);
    // xOff is how far the pen moves, not the width of the ink, so trailing spaces count.
    return info.xOff;
}

Image XClient::render(const std::string& text, const Face& face) {
    auto* xft = static_cast<XftFont*>(font(face));
    // The server refuses a pixmap of width 0, so an empty text still gets one column. Ink that
    // reaches past the advance width is cut off.
    const int width = std::max(1, advance(text, face)), height = xft->ascent + xft->descent;
    const int screen = DefaultScreen(display_);
    Visual* visual = DefaultVisual(display_, screen);
    const Colormap colormap = DefaultColormap(display_, screen);
    const Pixmap pixmap = XCreatePixmap(display_, DefaultRootWindow(display_),
                                        static_cast<unsigned>(width), static_cast<unsigned>(height),
                                        static_cast<unsigned>(DefaultDepth(display_, screen)));
    GC gc = XCreateGC(display_, pixmap, 0, nullptr);
    XSetForeground(display_, gc, WhitePixel(display_, screen));
    // A new pixmap has undefined contents, so it is painted white before the text is drawn.
    XFillRectangle(display_, pixmap, gc, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    XftDraw* draw = XftDrawCreate(display_, pixmap, visual, colormap);
    XRenderColor black{0, 0, 0, 0xFFFF};
    XftColor color;
    XftColorAllocValue(display_, visual, colormap, &black, &color);
    // The y given is the baseline: with ascent 12 and descent 4 the image is 16 high and the
    // baseline lies at 12.
    XftDrawStringUtf8(draw, &color, xft, 0, xft->ascent,
                      reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
    XImage* pixels = XGetImage(display_, pixmap, 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), AllPlanes, ZPixmap);
    Image image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(static_cast<uint32_t>(XGetPixel(pixels, x, y) & 0xFFFFFF));
    XDestroyImage(pixels);
    XftColorFree(display_, visual, colormap, &color);
    XftDrawDestroy(draw);
    XFreeGC(display_, gc);
    XFreePixmap(display_, pixmap);
    return image;
}

void XClient::keys(unsigned long window, const std::vector<std::string>& names) {
    // Needs no sync of its own: the server handles one connection's requests in order, so the
    // focus moves before the first key.
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    const auto press = [&](const char* keysymName, bool down) {
        const KeySym sym = XStringToKeysym(keysymName);
        // Finds the key that carries the keysym, not the modifiers it needs: "A" alone presses the
        // same key as "a", so a capital takes "shift+".
        KeyCode code = XKeysymToKeycode(display_, sym);
        if (!code) code = spareKeyFor(sym);
        XTestFakeKeyEvent(display_, code, down, CurrentTime);
    };
    for (const std::string& name : names) {
        std::vector<const char*> held;
        std::string rest = name;
        // Each prefix is tried once, in this order, so "alt+shift+Tab" works while "shift+alt+Tab"
        // would leave "alt+Tab", which is no keysym name.
        for (const auto& [prefix, modifier] :
             {std::pair{"alt+", "Alt_L"}, {"ctrl+", "Control_L"}, {"shift+", "Shift_L"}})
            if (rest.rfind(prefix, 0) == 0) {
                held.push_back(modifier);
                rest = rest.substr(std::string(prefix).size());
            }
        for (const char* modifier : held)
            press(modifier, true);
        press(rest.c_str(), true);
        press(rest.c_str(), false);
        // Released in reverse: "alt+ctrl+x" lets go of x, then Control, then Alt.
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            press(*it, false);
    }
    XSync(display_, False);
}

KeyCode XClient::spareKeyFor(unsigned long sym) {
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(display_, &first, &last);
    KeySym* map =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perCode);
    int spare = 0;
    for (int code = last; code >= first && !spare; --code) {
        // The map holds perCode keysyms for each code, starting at first: with first 8 and perCode
        // 7, code 10 starts at index 14. Only a code with no keysym at all is spare.
        const KeySym* syms = map + (code - first) * perCode;
        if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; })) spare = code;
    }
    XFree(map);
    if (!spare) return 0;
    // Every client hears of it (MappingNotify) before the key that follows.
    KeySym bound[2] = {sym, sym};
    // Bound both plain and shifted, so a held Shift gives the same keysym. The binding is not
    // taken back here.
    XChangeKeyboardMapping(display_, spare, 2, bound, 1);
    XSync(display_, False);
    return static_cast<KeyCode>(spare);
}

void XClient::moveTo(unsigned long window, int x, int y) {
    ::Window child;
    int rootX = 0, rootY = 0;
    // XTest moves the pointer in root coordinates. The window's place is asked for on each call,
    // so during a drag that moves the window, every step counts from where it then is.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void XClient::button(unsigned int number, bool down) {
    XTestFakeButtonEvent(display_, number, down, CurrentTime);
    XSync(display_, False);
}

void XClient::click(unsigned long window, int x, int y) {
    moveTo(window, x, y);
    button(1, true);
    button(1, false);
}

void XClient::drag(unsigned long window, int fromX, int fromY, int toX, int toY) {
    moveTo(window, fromX, fromY);
    button(1, true);
    constexpr int kSteps = 8;
    // The button is held over eight small moves instead of one jump. Multiplying before dividing
    // makes the last step land exactly on the target: from 10 to 20, x runs 11, 12, 13, 15, 16,
    // 17, 18, 20.
    for (int i = 1; i <= kSteps; ++i)
        moveTo(window, fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
    button(1, false);
}

// The wheel turns as presses of buttons 4 (away from the user) and 5.
void XClient::wheel(unsigned long window, int x, int y, bool away, int notches) {
    moveTo(window, x, y);
    // One press and release make one notch; with zero notches only the pointer moves.
    for (int i = 0; i < notches; ++i) {
        button(away ? 4 : 5, true);
        button(away ? 4 : 5, false);
    }
}

} // namespace quorvan::test
