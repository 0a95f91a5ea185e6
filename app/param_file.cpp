#include "app/param_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/param_text.h"
#include "app/process_values.h"
#include "platform/platform.h"
#include "reports/display_params.h"

namespace fs = std::filesystem;

char paramFileName[fileNameMax + 1] = "default.qv";

void TellFileCause(const char* name, const char* cause) {
    std::fprintf(stderr, "Quorvan: %s: %s\n", name, cause);
    std::fflush(stderr);
}

void ShowFileError(HWND owner, const char* caption, const char* name, const char* cause) {
    const std::string text = std::string(name) + "\n" + cause;
    MessageBoxA(owner, text.c_str(), caption, MB_OK);
    TellFileCause(name, cause);
}

static int FileError(const char* format, ...) {
    char cause[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(cause, sizeof cause, format, args);
    va_end(args);
    ShowFileError(hwndMain, "File Error", paramFileName, cause);
    return 0;
}

// What a name that is no regular file is, for the words of a refusal.
static const char* KindOf(const fs::file_status& status) {
    switch (status.type()) {
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::character:
    case fs::file_type::block:
        return "a device";
    default:
        return "something other";
    }
}

// Why name failed, in words (size bytes): what it is where it is no regular file, else
// context and the system's words for errno, which is kept for a caller that acts on it.
static void Describe(const char* name, BOOL notRegular, const char* context, char* why,
                     size_t size) {
    const int error = errno;
    std::error_code ignored;
    if (notRegular)
        std::snprintf(why, size, "%s, not a regular file", KindOf(fs::status(name, ignored)));
    else
        std::snprintf(why, size, "%s%s", context, std::strerror(error));
    errno = error;
}

FILE* OpenParamFile(const char* name, bool forWriting, char* why, size_t size) {
    BOOL notRegular = FALSE;
    FILE* file = OpenRegularFile(name, forWriting, &notRegular);
    if (!file) Describe(name, notRegular, "", why, size);
    return file;
}

// A file to take name's place, or INVALID_HANDLE_VALUE with why (size bytes).
static HANDLE CreateReplacement(const char* name, char* why, size_t size) {
    BOOL notRegular = FALSE;
    HANDLE file = CreateReplacementFileA(name, &notRegular);
    if (file == INVALID_HANDLE_VALUE)
        Describe(name, notRegular, "cannot create a file in its folder: ", why, size);
    return file;
}

bool ParamFileOpens(const char* name, bool forWriting, char* why, size_t size) {
    FILE* file = OpenParamFile(name, forWriting, why, size);
    if (file) std::fclose(file);
    if (!forWriting) return file != nullptr;
    // A file to write must also be one a save can replace: the new file made and dropped
    // at once is the proof, and leaves nothing, where a test by creating the target would
    // leave an empty file if the save never came.
    if (!file && errno != ENOENT) return false;
    HANDLE replacement = CreateReplacement(name, why, size);
    if (replacement == INVALID_HANDLE_VALUE) return false;
    CloseHandle(replacement);
    return true;
}

// The face as one word: its blanks become '_'.
static void FaceWord(const LOGFONTA& font, char (&face)[LF_FACESIZE]) {
    std::memcpy(face, font.lfFaceName, sizeof face);
    face[LF_FACESIZE - 1] = '\0';
    for (char* c = face; *c; ++c)
        if (*c == ' ') *c = '_';
}

// Writes one line of text whole; false with errno on failure.
static bool WriteLine(HANDLE file, const char* format, ...) {
    char line[128];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    DWORD written = 0;
    return WriteFile(file, line, (DWORD)length, &written, nullptr) && written == (DWORD)length;
}

// The four lines, one write each.
static bool WriteParams(HANDLE file) {
    char header[LF_FACESIZE], body[LF_FACESIZE];
    FaceWord(DisplayParams.lfHeader, header);
    FaceWord(DisplayParams.lfBody, body);
    return WriteLine(file, "%d %d %s\n", (int)DisplayParams.lfHeader.lfHeight,
                     (int)DisplayParams.lfHeader.lfWeight, header) &&
           WriteLine(file, "%d %d %s\n", (int)DisplayParams.lfBody.lfHeight,
                     (int)DisplayParams.lfBody.lfWeight, body) &&
           WriteLine(file, "%d %d %d %d\n", DisplayParams.cxHeader, DisplayParams.cyHeader,
                     DisplayParams.cxBody, DisplayParams.cyBody) &&
           WriteLine(file, "%g\n", (double)DisplayParams.sampleInterval.load());
}

int SaveParams() {
    // A new file beside the target takes its name only when whole, so a save that fails or
    // is ended leaves the old file, or none, as it was.
    char why[256];
    HANDLE file = CreateReplacement(paramFileName, why, sizeof why);
    if (file == INVALID_HANDLE_VALUE) return FileError("%s", why);
    const bool saved = WriteParams(file) && CommitReplacementFile(file);
    const int error = errno;
    CloseHandle(file);
    return saved ? 1 : FileError("%s", std::strerror(error));
}

static void ApplyFont(LOGFONTA* font, FILEFONT& read) {
    font->lfHeight = read.height;
    font->lfWeight = read.weight;
    for (char* c = read.face; *c; ++c)
        if (*c == '_') *c = ' ';
    std::memcpy(font->lfFaceName, read.face, sizeof font->lfFaceName);
}

int ReadParams() {
    char why[256];
    FILE* file = OpenParamFile(paramFileName, false, why, sizeof why);
    if (!file) return FileError("%s", why);
    // One byte past the bound tells a file that is too long from one that fills it.
    char text[paramFileMax + 1];
    const size_t length = std::fread(text, 1, sizeof text, file);
    const int failure = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (failure) return FileError("%s", std::strerror(failure));
    if (length > paramFileMax)
        return FileError("longer than %zu bytes, so not a parameter file", paramFileMax);

    FILEPARAMS read = {};
    PARAMFAULT fault;
    // Nothing is applied unless the whole file read, so a bad file leaves the window as it was.
    if (!ParseParams(text, length, &read, &fault))
        return FileError("line %d, %s: %s", fault.line, fault.field, fault.problem);

    ApplyFont(&DisplayParams.lfHeader, read.header);
    ApplyFont(&DisplayParams.lfBody, read.body);
    DisplayParams.sampleInterval = read.interval;
    CreateReportFonts();
    // The file's metrics were measured on the display it was written on; these fonts are
    // measured here, as at start.
    MeasureReportFonts(hwndMain);
    return 1;
}
