// The example's resource script: its menu EXAMPLE and its dialog CHOOSE. The dialog uses the
// system font, and its rows are multiples of 8 dialog units (one text line), so that its
// controls stand on whole lines of a character display. Also what its --help and --version
// print, which every program on the layer's entry point defines.
#include "platform/platform.h"
#include "tests/example/example.h"

namespace {

const MENUITEMRES exampleMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, IDM_CHOOSE, "&Choose..."},
    {MF_STRING, IDM_MESSAGE, "&Message"},
    {MF_STRING, IDM_ADDLINE, "&Add line"},
    {MF_STRING, IDM_FONT, "&Font..."},
    {MF_STRING | MF_END, IDM_EXIT, "E&xit"},
    {MF_STRING | MF_END, IDM_HELP, "&Help"},
};

const DLGITEMRES chooseItems[] = {
    {"STATIC", "&Name:", (UINT)-1, 8, 8, 40, 8, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
    {"EDIT", "", IDC_NAME, 8, 16, 100, 16,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"LISTBOX", "", IDC_FRUITS, 8, 40, 100, 64,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, 0},
    {"BUTTON", "OK", IDOK, 120, 16, 48, 16, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
     0},
    {"BUTTON", "Cancel", IDCANCEL, 120, 40, 48, 16,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "C&lear", IDC_CLEAR, 120, 64, 48, 16,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};

const DLGTEMPLATERES chooseDialog = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    0,
    8,
    8,
    176,
    112,
    "Choose a fruit",
    0,
    nullptr,
    chooseItems,
    static_cast<int>(sizeof chooseItems / sizeof chooseItems[0]),
};

const RESOURCEENTRY entries[] = {
    {"EXAMPLE", exampleMenu, nullptr},
    {"CHOOSE", nullptr, &chooseDialog},
};

} // namespace

const RESOURCESCRIPT ProgramResources = {entries,
                                         static_cast<int>(sizeof entries / sizeof entries[0])};

const char ProgramUsage[] = "Usage: qv_example\n"
                            "A window with a menu, scrolled text and a dialog.\n";
const char ProgramVersion[] = "qv_example 1";
