// DlgDirListA and DlgDirSelectExA for this platform's files: '/' between folders, no
// drives. The listed folder becomes the current one, as on the platform, and its full path
// goes into the path control; the caller's path is rewritten to the filter.
#include "platform/window/dialogs/dir_listing.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <limits.h>
#include <string>
#include <unistd.h>

using namespace platform::dialogs;

namespace {

// Copies text into a caller's buffer of size characters, cut to fit.
void copyOut(LPSTR buffer, size_t size, const std::string& text) {
    if (!buffer || size == 0) return;
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace

int DlgDirListA(HWND dialog, LPSTR pathSpec, int listBoxId, int staticPathId, UINT fileType) {
    const std::string given = pathSpec ? pathSpec : "";
    const PathPattern split = splitPathPattern(given);
    const auto entries = listFolder(split.folder, split.filter, fileType);
    if (!entries || (!split.folder.empty() && chdir(split.folder.c_str()) != 0)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (listBoxId) {
        SendDlgItemMessageA(dialog, listBoxId, LB_RESETCONTENT, 0, 0);
        for (const std::string& entry : *entries)
            SendDlgItemMessageA(dialog, listBoxId, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(entry.c_str()));
    }
    if (staticPathId) {
        char current[PATH_MAX];
        if (getcwd(current, sizeof current)) SetDlgItemTextA(dialog, staticPathId, current);
    }
    // The buffer is known to hold only what it held. The filter is longer than that only
    // when it is the "*.*" of a bare folder (or of nothing), and "*" admits the same names.
    if (pathSpec) {
        const std::string filter = split.filter.size() <= given.size()
                                       ? split.filter
                                       : std::string("*").substr(0, given.size());
        copyOut(pathSpec, given.size() + 1, filter);
    }
    return TRUE;
}

BOOL DlgDirSelectExA(HWND dialog, LPSTR string, int count, int listBoxId) {
    const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
    const LRESULT selected = SendDlgItemMessageA(dialog, listBoxId, LB_GETCURSEL, 0, 0);
    const LRESULT length =
        selected < 0 ? LB_ERR : SendDlgItemMessageA(dialog, listBoxId, LB_GETTEXTLEN, selected, 0);
    if (length < 0) {
        copyOut(string, size, "");
        return FALSE;
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessageA(dialog, listBoxId, LB_GETTEXT, selected,
                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    bool isFolder = false;
    const std::string name = entryName(text, &isFolder);
    copyOut(string, size, name);
    return isFolder;
}
