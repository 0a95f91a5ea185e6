// The parameter file: the two font descriptions, the four font metrics and the sample
// interval, kept as four lines of text.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/platform.h"

// Longest name of a file and of one of its parts on this system (bytes, without the NUL): a
// longer name is refused, never cut.
constexpr size_t fileNameMax = 4095;
constexpr size_t namePartMax = 255;

// Name of the parameter file: at most fileNameMax characters and the NUL; "default.qv" at
// start.
extern char paramFileName[fileNameMax + 1];

// Writes DisplayParams to paramFileName. 1 on success; 0 after a "File Error" box, with any
// old file left as it was.
int SaveParams();

// Reads paramFileName into DisplayParams, re-creates both fonts and measures them. The file's
// four metrics must be numbers but are not used: fonts measure differently on each display.
// 1 on success; 0 after a "File Error" box, with nothing changed.
int ReadParams();

// Opens an existing regular file as parameter files are opened: never waiting on a FIFO or a
// device. Null on failure, with why (size bytes) saying what was wrong in words and errno
// the open's.
FILE* OpenParamFile(const char* name, bool forWriting, char* why, size_t size);

// Proves that name can be a parameter file: for reading, an existing regular file that
// opens; for writing, also one that a save can replace or make, without creating or
// changing anything. False with why (size bytes) saying what is wrong.
bool ParamFileOpens(const char* name, bool forWriting, char* why, size_t size);

// Writes "Quorvan: name: cause" to standard error.
void TellFileCause(const char* name, const char* cause);

// A box captioned caption, owned by owner, that names the file and, on the line below, the
// cause; standard error gets the same once the box is answered.
void ShowFileError(HWND owner, const char* caption, const char* name, const char* cause);
