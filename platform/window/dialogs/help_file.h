// Finding and reading a plain-text help file for WinHelpA.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace platform::dialogs {

// The folders searched for a help file, in order: $QUORVAN_DATADIR when set, the folder of
// the running program, ../share/quorvan beside it (an installation moved as a whole), and
// the folder this build installs it in.
std::vector<std::string> helpFolders();

// The path of the first folder's file of that name (the name's last component; an absolute
// name is tried first as it is); nothing when none exists.
std::optional<std::string> findHelpFile(const std::string& name,
                                        const std::vector<std::string>& folders);

// The file's lines with tabs expanded to 8 columns and line ends (LF or CR LF) removed.
std::optional<std::vector<std::string>> readHelpLines(const std::string& path);
// The same for text already read.
std::vector<std::string> helpLines(std::istream& text);

// A line as the viewer shows it, and the file's line it comes from.
struct ShownLine {
    std::string text;
    size_t source = 0;
};
// The file's lines in columns: a longer line is broken between words (a word longer than the
// columns is cut), and what follows stands under the line's text column: the start of its
// second column where two blanks or more part it from the first (the help's tables), else
// its first character.
std::vector<ShownLine> wrapHelpLines(const std::vector<std::string>& lines, size_t columns);

} // namespace platform::dialogs
