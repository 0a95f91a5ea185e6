#include "app/param_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <random>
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

// The box names the file only; standard error gets the cause once the box is answered.
static int FileError(const char* format, ...) {
    char cause[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(cause, sizeof cause, format, args);
    va_end(args);
    MessageBoxA(hwndMain, paramFileName, "File Error", MB_OK);
    TellFileCause(paramFileName, cause);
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

static void NotRegular(const fs::file_status& status, char* why, size_t size) {
    std::snprintf(why, size, "%s, not a regular file", KindOf(status));
}

FILE* OpenParamFile(const char* name, bool forWriting, char* why, size_t size) {
    BOOL notRegular = FALSE;
    FILE* file = OpenRegularFile(name, forWriting, &notRegular);
    if (file) return file;
    const int error = errno;
    std::error_code ignored;
    if (notRegular)
        NotRegular(fs::status(name, ignored), why, size);
    else
        std::snprintf(why, size, "%s", std::strerror(error));
    errno = error; // still the open's, for a caller that acts on it
    return nullptr;
}

static void WriteFontLine(FILE* file, const LOGFONTA& font) {
    // The face as one word: its blanks become '_'.
    char face[LF_FACESIZE];
    std::memcpy(face, font.lfFaceName, sizeof face);
    face[LF_FACESIZE - 1] = '\0';
    for (char* c = face; *c; ++c)
        if (*c == ' ') *c = '_';
    std::fprintf(file, "%d %d %s\n", (int)font.lfHeight, (int)font.lfWeight, face);
    std::fflush(file);
}

static void WriteParams(FILE* file) {
    WriteFontLine(file, DisplayParams.lfHeader);
    WriteFontLine(file, DisplayParams.lfBody);
    std::fprintf(file, "%d %d %d %d\n", DisplayParams.cxHeader, DisplayParams.cyHeader,
                 DisplayParams.cxBody, DisplayParams.cyBody);
    std::fflush(file);
    std::fprintf(file, "%g\n", (double)DisplayParams.sampleInterval.load());
    std::fflush(file);
}

// The file a save replaces: the name itself or, where the name is a link, the file the links
// lead to, so that the link stays and its target gets the new contents.
static bool SaveTarget(fs::path* target, char* why, size_t size) {
    fs::path path = paramFileName;
    for (int links = 0;; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) break;
        if (links == 40) error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        fs::path to = error ? fs::path() : fs::read_symlink(path, error);
        if (error) {
            std::snprintf(why, size, "%s", error.message().c_str());
            return false;
        }
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    *target = path;
    return true;
}

// A new file of a name no one else has, in the folder of target, created exclusively: a
// name planted there beforehand (a link above all) makes the creation fail, not followed.
static FILE* CreateTemporary(const fs::path& target, std::string* name) {
    std::random_device seed;
    std::mt19937 random(seed());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        std::string leaf = ".quorvan-";
        for (int i = 0; i < 8; ++i)
            leaf += letters[random() % (sizeof letters - 1)];
        *name = (target.parent_path() / (leaf + ".tmp")).string();
        FILE* file = std::fopen(name->c_str(), "wx");
        if (file || errno != EEXIST) return file;
    }
    return nullptr;
}

int SaveParams() {
    // Written beside the target and renamed over it, so that a failed save never loses the
    // file that was there.
    char why[256];
    fs::path target;
    if (!SaveTarget(&target, why, sizeof why)) return FileError("%s", why);
    std::error_code error;
    const fs::file_status old = fs::status(target, error);
    if (fs::exists(old) && !fs::is_regular_file(old)) {
        NotRegular(old, why, sizeof why);
        return FileError("%s", why);
    }

    std::string tempName;
    FILE* file = CreateTemporary(target, &tempName);
    if (!file) return FileError("cannot create a file in its folder: %s", std::strerror(errno));
    WriteParams(file);
    int failure = std::ferror(file) ? errno : 0;
    if (std::fclose(file) != 0 && !failure) failure = errno;
    // The replacement keeps the permissions of the file it replaces.
    if (!failure && fs::exists(old)) {
        fs::permissions(tempName, old.permissions(), error);
        if (error) failure = error.value();
    }
    if (!failure && std::rename(tempName.c_str(), target.c_str()) != 0) failure = errno;
    if (failure) {
        std::remove(tempName.c_str());
        return FileError("%s", std::strerror(failure));
    }
    return 1;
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
