// The program's resource script: the menu QUORVAN and the dialog templates.
#include "app/file_dialog.h"
#include "app/interval_dialog.h"
#include "app/menu_ids.h"
#include "platform/platform.h"

namespace {

// A flat list that MF_END cuts into levels: a popup's items follow it up to the first one marked
// MF_END. The mark on Quit closes File, so Snap and Pause stand on the bar itself; the mark on
// Help ends the bar.
const MENUITEMRES QuorvanMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, IDM_INTERVAL, "&Time Interval"},
    {MF_STRING, IDM_HEADERFONT, "&Header Font"},
    {MF_STRING, IDM_BODYFONT, "&Body Font"},
    {MF_STRING, IDM_OPEN, "&Open"},
    {MF_STRING, IDM_SAVE, "&Save"},
    {MF_STRING | MF_END, IDM_QUIT, "&Quit"},
    {MF_STRING, IDM_SNAP, "&Snap"},
    {MF_STRING, IDM_PAUSE, "&Pause"},
    {MF_POPUP, 0, "&Report"},
    {MF_STRING, IDM_DESCR, "Counter &Descr"},
    {MF_STRING, IDM_VALUES, "Counter &Values"},
    {MF_STRING | MF_END, IDM_RESOURCES, "&Resources"},
    {MF_STRING | MF_END, IDM_HELP, "&Help"},
};

// Each row fills one of its two pointers, menu or dialog, and leaves the other null.
const RESOURCEENTRY Entries[] = {
    {"QUORVAN", QuorvanMenu, nullptr},
    {"SET_INTERVAL", nullptr, &IntervalDialog},
    {"GET_FILE", nullptr, &FileDialog},
};

} // namespace

// The count comes from the array, so an added row is included.
const RESOURCESCRIPT ProgramResources = {Entries, sizeof Entries / sizeof Entries[0]};
