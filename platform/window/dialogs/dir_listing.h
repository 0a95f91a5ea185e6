// Listing a folder for a dialog's list box: what a path pattern names, which entries
// its filter and the DDL_* flags admit, and how they read in the list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dialogs {

// A pattern "folder/filter", "folder", "filter" or empty, split. An empty folder is
// the current one; a pattern naming a folder lists all of it.
struct PathPattern {
    std::string folder;
    std::string filter;
};
PathPattern splitPathPattern(std::string_view pattern);

// The platform's wildcard rules on top of fnmatch: a filter ending in ".*" also admits names
// without an extension, so "*.*" admits every name.
bool matchesFilter(const std::string& name, const std::string& filter);

// The list texts for the folder: admitted files by name, then, with DDL_DIRECTORY, every
// subfolder as "[name]" (and "[..]" below the root). Each group is in name order. Nothing
// when the folder cannot be read.
std::optional<std::vector<std::string>> listFolder(const std::string& folder,
                                                   const std::string& filter, unsigned flags);

// A list text back to what a caller opens: "[name]" gives "name/" and true (a folder), any
// other text itself and false.
std::string entryName(std::string_view text, bool* isFolder);

} // namespace platform::dialogs
