// A temporary folder for parameter files, the default fonts, metrics and interval in
// DisplayParams, and the reading and listing that the parameter-file tests check with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reports/display_params.h"
#include "app/param_file.h"

// The names in a folder, sorted.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no set order, so the sort is what lets tests compare two
    // listings with ==.
    std::sort(names.begin(), names.end());
    return names;
}

class ParamFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/qv-params-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
        SetDefaultFonts();
        // The save test expects these numbers in its file as "7 16 7 13" and "2", so change both
        // together.
        DisplayParams.cxHeader = 7;
        DisplayParams.cyHeader = 16;
        DisplayParams.cxBody = 7;
        DisplayParams.cyBody = 13;
        DisplayParams.sampleInterval = 2.0f;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Path(const std::string& name) const { return folder + "/" + name; }
    void Use(const std::string& name) { UsePath(Path(name)); }
    static void UsePath(const std::string& path) {
        // A path too long for the array is cut short, but still terminated.
        std::snprintf(paramFileName, sizeof paramFileName, "%s", path.c_str());
    }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is in the file when
        // Write returns.
        std::ofstream(Path(name)) << text;
    }
    std::string Read(const std::string& name) const {
        // A name starting with a slash is taken as a full path; a file that can't be opened reads
        // as "".
        std::ifstream in(name[0] == '/' ? name : Path(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::vector<std::string> Names() const { return NamesIn(folder); }

    std::string folder;
};
