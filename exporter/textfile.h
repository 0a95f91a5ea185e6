// DIR/quorvan.prom for node_exporter's textfile collector, replaced whole at each sample: the
// text goes to a temporary file in DIR, which is then renamed over the last one, so that a
// reader never sees half a file and a failed write leaves the last whole one in place.
#pragma once

#include <string>
#include <string_view>

struct Textfile {
    std::string directory;
    std::string path;     // directory/quorvan.prom
    bool failing = false; // the last write failed and was reported
};

void SetTextfileDirectory(Textfile& textfile, const std::string& directory);

// Whether a file can be made in the folder (one is made and removed); false with the reason.
bool TextfileFolderWritable(const Textfile& textfile, std::string& error);

// Writes text as the new file. Gives false with the reason in error when it cannot.
bool ReplaceTextfile(Textfile& textfile, std::string_view text, std::string& error);

// Writes text as the new file; a failure is told on standard error once, until a write
// succeeds again (a full disk: the last whole file stays for the collector).
void WriteTextfile(Textfile& textfile, std::string_view text);
