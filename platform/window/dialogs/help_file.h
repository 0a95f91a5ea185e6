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

} // namespace platform::dialogs
