// ChooseFontA: the layer's own font dialog. It lists the driver's faces (only fixed-pitch
// ones with CF_FIXEDPITCHONLY), each face's styles (regular and bold where the driver names
// none), and the sizes in points, starts
// from the caller's LOGFONTA with CF_INITTOLOGFONTSTRUCT, shows a sample, and writes the
// choice into the LOGFONTA on OK. Cancel leaves everything as it was.
#include "platform/window/dialogs/built_template.h"
#include "platform/window/dialogs/dialog.h"
#include "platform/window/layer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform::dialogs {

namespace {

constexpr int kFaceList = 1136, kStyleList = 1137, kSizeList = 1138, kSample = 1092;
constexpr int kPixelsPerInch = 96, kPointsPerInch = 72;
// Offered when the driver draws a face at any size.
constexpr int kStandardPoints[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36};

int pointsOf(int pixels) {
    return (pixels * kPointsPerInch + kPixelsPerInch / 2) / kPixelsPerInch;
}

int pixelsOf(int points) {
    return (points * kPixelsPerInch + kPointsPerInch / 2) / kPointsPerInch;
}

struct FontDialog {
    CHOOSEFONTA* request = nullptr;
    std::vector<FaceInfo> faces;
    std::vector<FaceStyle> shownStyles; // what the style list holds, in its order
    HFONT sample = nullptr;
};
// The font dialog running on this thread; it is modal, so there is one at a time.
thread_local FontDialog* running = nullptr;

int selected(HWND dialog, int list) {
    return static_cast<int>(SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0));
}

const FaceInfo* chosenFace(HWND dialog) {
    const int index = selected(dialog, kFaceList);
    if (index < 0) return nullptr;
    const LRESULT face = SendDlgItemMessageA(dialog, kFaceList, LB_GETITEMDATA, index, 0);
    return face >= 0 && face < static_cast<LRESULT>(running->faces.size()) ? &running->faces[face]
                                                                           : nullptr;
}

// The styles the face is offered in; a driver that names none offers regular and bold.
const std::vector<FaceStyle>& stylesOf(const FaceInfo& face) {
    static const std::vector<FaceStyle> regularAndBold{{"Regular", FW_NORMAL, false},
                                                       {"Bold", FW_BOLD, false}};
    return face.styles.empty() ? regularAndBold : face.styles;
}

const FaceStyle* chosenStyle(HWND dialog) {
    const auto& shown = running->shownStyles;
    const int index = selected(dialog, kStyleList);
    return index >= 0 && index < static_cast<int>(shown.size()) ? &shown[static_cast<size_t>(index)]
                                                                : nullptr;
}

// The size list shows points and keeps the pixel height the driver offers beside each.
int chosenPixels(HWND dialog) {
    const int index = selected(dialog, kSizeList);
    return index < 0
               ? 0
               : static_cast<int>(SendDlgItemMessageA(dialog, kSizeList, LB_GETITEMDATA, index, 0));
}

// The choice as a LOGFONTA; false while something is not chosen.
bool choice(HWND dialog, LOGFONTA* font) {
    const FaceInfo* face = chosenFace(dialog);
    const FaceStyle* style = chosenStyle(dialog);
    const int pixels = chosenPixels(dialog);
    if (!face || !style || pixels <= 0) return false;
    *font = LOGFONTA{};
    font->lfHeight = -pixels;
    font->lfWeight = style->weight;
    font->lfItalic = style->italic ? 1 : 0;
    font->lfCharSet = ANSI_CHARSET;
    font->lfPitchAndFamily =
        face->fixedPitch ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
    std::strncpy(font->lfFaceName, face->name.c_str(), LF_FACESIZE - 1);
    return true;
}

// The style list of the chosen face, keeping the style nearest to the one wanted selected:
// the same slant first, then the nearest weight.
void fillStyles(HWND dialog, int wantedWeight, bool wantedItalic) {
    SendDlgItemMessageA(dialog, kStyleList, LB_RESETCONTENT, 0, 0);
    running->shownStyles.clear();
    const FaceInfo* face = chosenFace(dialog);
    if (!face) return;
    int best = 0, bestScore = 0;
    const auto& styles = running->shownStyles = stylesOf(*face);
    for (size_t i = 0; i < styles.size(); ++i) {
        SendDlgItemMessageA(dialog, kStyleList, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(styles[i].name.c_str()));
        const int score = (styles[i].italic != wantedItalic ? 10000 : 0) +
                          std::abs(styles[i].weight - wantedWeight);
        if (i == 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    SendDlgItemMessageA(dialog, kStyleList, LB_SETCURSEL, best, 0);
}

// The size list of the chosen face, keeping the size nearest to wanted pixels selected.
void fillSizes(HWND dialog, int wantedPixels) {
    SendDlgItemMessageA(dialog, kSizeList, LB_RESETCONTENT, 0, 0);
    const FaceInfo* face = chosenFace(dialog);
    if (!face) return;
    std::vector<int> pixels = face->sizes;
    if (pixels.empty())
        for (int points : kStandardPoints)
            pixels.push_back(pixelsOf(points));
    std::sort(pixels.begin(), pixels.end());
    int best = -1, bestHeight = 0, shown = -1;
    for (int height : pixels) {
        if (height <= 0 || pointsOf(height) == shown) continue;
        shown = pointsOf(height);
        const std::string label = std::to_string(shown);
        const LRESULT at = SendDlgItemMessageA(dialog, kSizeList, LB_ADDSTRING, 0,
                                               reinterpret_cast<LPARAM>(label.c_str()));
        SendDlgItemMessageA(dialog, kSizeList, LB_SETITEMDATA, at, height);
        if (best < 0 || std::abs(height - wantedPixels) < std::abs(bestHeight - wantedPixels)) {
            best = static_cast<int>(at);
            bestHeight = height;
        }
    }
    SendDlgItemMessageA(dialog, kSizeList, LB_SETCURSEL, best < 0 ? 0 : best, 0);
}

void showSample(HWND dialog) {
    LOGFONTA font;
    if (!choice(dialog, &font)) return;
    const HFONT made = CreateFontIndirectA(&font);
    SendDlgItemMessageA(dialog, kSample, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    if (running->sample) DeleteObject(running->sample);
    running->sample = made;
}

void initialise(HWND dialog) {
    const CHOOSEFONTA& request = *running->request;
    const LOGFONTA& start = *request.lpLogFont;
    const bool fromStart = request.Flags & CF_INITTOLOGFONTSTRUCT;
    for (size_t i = 0; i < running->faces.size(); ++i) {
        const LRESULT at =
            SendDlgItemMessageA(dialog, kFaceList, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(running->faces[i].name.c_str()));
        SendDlgItemMessageA(dialog, kFaceList, LB_SETITEMDATA, at, static_cast<LPARAM>(i));
    }
    int startFace = 0;
    if (fromStart && start.lfFaceName[0]) {
        char face[LF_FACESIZE + 1] = {};
        std::memcpy(face, start.lfFaceName, LF_FACESIZE);
        const auto find = [&](const char* name) {
            return SendDlgItemMessageA(dialog, kFaceList, LB_FINDSTRINGEXACT,
                                       static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
        };
        LRESULT at = find(face);
        if (at < 0) {
            FontRequest asked;
            asked.face = face;
            asked.height = start.lfHeight;
            asked.weight = start.lfWeight;
            at = find(layer::driver().faceOf(asked).c_str());
        }
        if (at >= 0) startFace = static_cast<int>(at);
    }
    SendDlgItemMessageA(dialog, kFaceList, LB_SETCURSEL, startFace, 0);
    fillStyles(dialog, fromStart && start.lfWeight ? static_cast<int>(start.lfWeight) : FW_NORMAL,
               fromStart && start.lfItalic);
    const int startPixels =
        fromStart && start.lfHeight ? std::abs(static_cast<int>(start.lfHeight)) : pixelsOf(10);
    fillSizes(dialog, startPixels);
    showSample(dialog);
}

INT_PTR CALLBACK fontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        initialise(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        LOGFONTA font;
        if (!choice(dialog, &font)) {
            MessageBeep(0xFFFFFFFF);
            return TRUE;
        }
        *running->request->lpLogFont = font;
        running->request->iPointSize = pointsOf(chosenPixels(dialog)) * 10;
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case kFaceList:
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            // The style chosen for the last face is kept as near as the new one has it.
            const FaceStyle* style = chosenStyle(dialog);
            const int weight = style ? style->weight : FW_NORMAL;
            const bool italic = style && style->italic;
            fillStyles(dialog, weight, italic);
            fillSizes(dialog, chosenPixels(dialog));
            showSample(dialog);
        }
        return TRUE;
    case kStyleList:
    case kSizeList:
        if (HIWORD(wParam) == LBN_SELCHANGE) showSample(dialog);
        return TRUE;
    }
    return FALSE;
}

BuiltTemplate fontTemplate() {
    BuiltTemplate t("Font", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 246,
                    112);
    const DWORD list = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    t.add("STATIC", "&Font:", -1, 8, 8, 88, 8, SS_LEFT);
    t.add("LISTBOX", "", kFaceList, 8, 16, 88, 64, list | LBS_SORT);
    t.add("STATIC", "Font st&yle:", -1, 104, 8, 52, 8, SS_LEFT);
    t.add("LISTBOX", "", kStyleList, 104, 16, 52, 64, list);
    t.add("STATIC", "&Size:", -1, 164, 8, 28, 8, SS_LEFT);
    t.add("LISTBOX", "", kSizeList, 164, 16, 28, 64, list);
    t.add("BUTTON", "OK", IDOK, 200, 16, 40, 16, BS_DEFPUSHBUTTON | WS_TABSTOP);
    t.add("BUTTON", "Cancel", IDCANCEL, 200, 40, 40, 16, BS_PUSHBUTTON | WS_TABSTOP);
    t.add("STATIC", "AaBbYyZz", kSample, 8, 88, 184, 16, SS_CENTER | WS_BORDER);
    return t;
}

} // namespace

} // namespace platform::dialogs

using namespace platform::dialogs;

BOOL ChooseFontA(LPCHOOSEFONTA chooseFont) {
    if (!chooseFont || !chooseFont->lpLogFont) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FontDialog dialog;
    dialog.request = chooseFont;
    for (const platform::FaceInfo& face : platform::layer::driver().faces())
        if (face.fixedPitch || !(chooseFont->Flags & CF_FIXEDPITCHONLY))
            dialog.faces.push_back(face);
    FontDialog* const outer = running;
    running = &dialog;
    BuiltTemplate t = fontTemplate();
    const INT_PTR result = runDialog(t.get(), chooseFont->hwndOwner, fontDialogProc, 0);
    running = outer;
    if (dialog.sample) DeleteObject(dialog.sample);
    return result == IDOK;
}
