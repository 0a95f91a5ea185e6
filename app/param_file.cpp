#include "app/param_file.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/display_params.h"
#include "app/process_values.h"
#include "platform/platform.h"

char paramFileName[128] = "default.qv";

// What the file holds, gathered before any of it is applied.
struct FILEFONT {
    LONG height;
    LONG weight;
    char face[LF_FACESIZE];
};

struct FILEPARAMS {
    FILEFONT header;
    FILEFONT body;
    int cxHeader, cyHeader, cxBody, cyBody;
    float interval;
};

static int FileError() {
    MessageBoxA(hwndMain, paramFileName, "File Error", MB_OK);
    return 0;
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

int SaveParams() {
    // Written beside the target and renamed over it, so that a failed save never loses the
    // file that was there.
    char tempName[sizeof paramFileName + 4];
    std::snprintf(tempName, sizeof tempName, "%s.tmp", paramFileName);
    FILE* file = std::fopen(tempName, "w");
    if (!file) return FileError();

    WriteFontLine(file, DisplayParams.lfHeader);
    WriteFontLine(file, DisplayParams.lfBody);
    std::fprintf(file, "%d %d %d %d\n", DisplayParams.cxHeader, DisplayParams.cyHeader,
                 DisplayParams.cxBody, DisplayParams.cyBody);
    std::fflush(file);
    std::fprintf(file, "%g\n", (double)DisplayParams.sampleInterval.load());
    std::fflush(file);

    bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0) failed = true;
    if (failed || std::rename(tempName, paramFileName) != 0) {
        std::remove(tempName);
        return FileError();
    }
    return 1;
}

// The next token: the characters up to white space, after skipping white space (blanks,
// tabs and line ends alike). At most size - 1 characters are kept; *cut tells whether the
// token was longer. 0 when the file ends first.
static int ReadToken(FILE* file, char* token, int size, bool* cut) {
    int c;
    do
        c = std::fgetc(file);
    while (c != EOF && std::isspace(c));
    if (c == EOF) return 0;
    int length = 0;
    *cut = false;
    for (; c != EOF && !std::isspace(c); c = std::fgetc(file)) {
        if (length < size - 1)
            token[length++] = (char)c;
        else
            *cut = true;
    }
    token[length] = '\0';
    return 1;
}

static int ReadWhole(FILE* file, int32_t* value) {
    char token[32];
    bool cut;
    if (!ReadToken(file, token, sizeof token, &cut) || cut) return 0;
    char* end;
    errno = 0;
    long number = std::strtol(token, &end, 10);
    if (*end || errno || number < INT32_MIN || number > INT32_MAX) return 0;
    *value = (int32_t)number;
    return 1;
}

static int ReadReal(FILE* file, float* value) {
    char token[64];
    bool cut;
    if (!ReadToken(file, token, sizeof token, &cut) || cut) return 0;
    char* end;
    float number = std::strtof(token, &end);
    if (*end || !std::isfinite(number)) return 0;
    *value = number;
    return 1;
}

static int ReadFont(FILE* file, FILEFONT* font) {
    bool cut; // a face longer than the face field holds is cut to its 31 characters
    return ReadWhole(file, &font->height) && ReadWhole(file, &font->weight) &&
           ReadToken(file, font->face, sizeof font->face, &cut);
}

static void ApplyFont(LOGFONTA* font, FILEFONT& read) {
    font->lfHeight = read.height;
    font->lfWeight = read.weight;
    for (char* c = read.face; *c; ++c)
        if (*c == '_') *c = ' ';
    std::memcpy(font->lfFaceName, read.face, sizeof font->lfFaceName);
}

int ReadParams() {
    FILE* file = std::fopen(paramFileName, "r");
    if (!file) return FileError();
    FILEPARAMS read = {};
    int complete = ReadFont(file, &read.header) && ReadFont(file, &read.body) &&
                   ReadWhole(file, &read.cxHeader) && ReadWhole(file, &read.cyHeader) &&
                   ReadWhole(file, &read.cxBody) && ReadWhole(file, &read.cyBody) &&
                   ReadReal(file, &read.interval);
    std::fclose(file);
    // Nothing is applied unless the whole file read, so a bad file leaves the window as it was.
    if (!complete) return FileError();

    ApplyFont(&DisplayParams.lfHeader, read.header);
    ApplyFont(&DisplayParams.lfBody, read.body);
    DisplayParams.cxHeader = read.cxHeader;
    DisplayParams.cyHeader = read.cyHeader;
    DisplayParams.cxBody = read.cxBody;
    DisplayParams.cyBody = read.cyBody;
    DisplayParams.sampleInterval = read.interval;
    CreateReportFonts();
    return 1;
}
