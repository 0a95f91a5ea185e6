// The parameter file: the two font descriptions, the four font metrics and the sample
// interval, kept as four lines of text.
#pragma once

// Name of the parameter file: at most 127 characters and the NUL; "default.qv" at start.
extern char paramFileName[128];

// Writes DisplayParams to paramFileName. 1 on success; 0 after a "File Error" box, with any
// old file left as it was.
int SaveParams();

// Reads paramFileName into DisplayParams and re-creates both fonts; the metrics are taken
// from the file. 1 on success; 0 after a "File Error" box, with nothing changed.
int ReadParams();
