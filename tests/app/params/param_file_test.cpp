// The parameter file on real files in a temporary folder: the four-line format, reading by
// tokens, and failures that change nothing and say so in a "File Error" box.
#include "app/param_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "app/display_params.h"
#include "tests/app/dialogs/dialog_script.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears the immutable attribute of a folder: no file can be made in it, even by a
// user whom permissions do not stop. False where the file system or the user cannot.
bool SetImmutable(const std::string& folder, bool immutable) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

bool CanCreateIn(const std::string& folder) {
    std::string probe = folder + "/probe";
    bool created = (bool)std::ofstream(probe);
    std::remove(probe.c_str());
    return created;
}

struct Snapshot {
    LOGFONTA lfHeader, lfBody;
    HFONT hfHeader, hfBody;
    int cxHeader, cyHeader, cxBody, cyBody;
    float sampleInterval;
};

Snapshot Current() {
    return {DisplayParams.lfHeader, DisplayParams.lfBody,   DisplayParams.hfHeader,
            DisplayParams.hfBody,   DisplayParams.cxHeader, DisplayParams.cyHeader,
            DisplayParams.cxBody,   DisplayParams.cyBody,   DisplayParams.sampleInterval};
}

void ExpectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(0, std::memcmp(&a.lfHeader, &b.lfHeader, sizeof a.lfHeader));
    EXPECT_EQ(0, std::memcmp(&a.lfBody, &b.lfBody, sizeof a.lfBody));
    EXPECT_EQ(a.hfHeader, b.hfHeader);
    EXPECT_EQ(a.hfBody, b.hfBody);
    EXPECT_EQ(a.cxHeader, b.cxHeader);
    EXPECT_EQ(a.cyHeader, b.cyHeader);
    EXPECT_EQ(a.cxBody, b.cxBody);
    EXPECT_EQ(a.cyBody, b.cyBody);
    EXPECT_EQ(a.sampleInterval, b.sampleInterval);
}

class ParamFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/qv-params-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
        SetDefaultFonts();
        CreateReportFonts();
        DisplayParams.cxHeader = 7;
        DisplayParams.cyHeader = 16;
        DisplayParams.cxBody = 7;
        DisplayParams.cyBody = 13;
        DisplayParams.sampleInterval = 2.0f;
        Use("params.qv");
    }
    void TearDown() override {
        SetImmutable(folder, false);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }
    void Use(const std::string& name) {
        std::snprintf(paramFileName, sizeof paramFileName, "%s", Path(name).c_str());
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name)) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder;
};

const char defaultFile[] = "-13 700 Arial\n-11 700 Courier_New\n7 16 7 13\n2\n";

TEST_F(ParamFileTest, SavesTheDefaultsAndReadsThemBack) {
    ASSERT_EQ(1, SaveParams());
    EXPECT_EQ(defaultFile, Read("params.qv"));
    // Saving writes the face word only: the description keeps its blank.
    EXPECT_STREQ("Courier New", DisplayParams.lfBody.lfFaceName);

    std::strcpy(DisplayParams.lfBody.lfFaceName, "Other");
    DisplayParams.lfBody.lfHeight = -20;
    DisplayParams.cxBody = 99;
    DisplayParams.sampleInterval = 5.0f;
    HFONT oldBody = DisplayParams.hfBody;
    ASSERT_EQ(1, ReadParams());

    EXPECT_STREQ("Courier New", DisplayParams.lfBody.lfFaceName);
    EXPECT_STREQ("Arial", DisplayParams.lfHeader.lfFaceName);
    EXPECT_EQ(-11, DisplayParams.lfBody.lfHeight);
    EXPECT_EQ(700, DisplayParams.lfBody.lfWeight);
    EXPECT_EQ(7, DisplayParams.cxBody);
    EXPECT_EQ(2.0f, DisplayParams.sampleInterval);
    // Both fonts are made anew from what was read.
    EXPECT_NE(nullptr, DisplayParams.hfBody);
    EXPECT_NE(oldBody, DisplayParams.hfBody);
}

TEST_F(ParamFileTest, SavingTwiceWritesIdenticalFiles) {
    std::strcpy(DisplayParams.lfHeader.lfFaceName, "Times New Roman");
    ASSERT_EQ(1, SaveParams());
    std::string first = Read("params.qv");
    EXPECT_STREQ("Times New Roman", DisplayParams.lfHeader.lfFaceName);
    ASSERT_EQ(1, SaveParams());
    EXPECT_EQ(first, Read("params.qv"));
    EXPECT_EQ("-13 700 Times_New_Roman\n", first.substr(0, first.find('\n') + 1));
}

TEST_F(ParamFileTest, WritesTheIntervalInGeneralNotation) {
    const struct {
        float interval;
        const char* line;
    } cases[] = {
        {2.0f, "2"},     {0.1f, "0.1"},          {0.5f, "0.5"},       {2.7f, "2.7"},
        {999.0f, "999"}, {1.0f / 3, "0.333333"}, {0.00001f, "1e-05"},
    };
    for (const auto& c : cases) {
        DisplayParams.sampleInterval = c.interval;
        ASSERT_EQ(1, SaveParams());
        std::string text = Read("params.qv");
        std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
        EXPECT_EQ(std::string(c.line) + "\n", last) << c.interval;
    }
}

TEST_F(ParamFileTest, ReadsTokensInOrderWhateverTheLineBreaks) {
    const char* layouts[] = {
        "-13 700 Arial -11 700 Courier_New 8 17 9 14 0.5",
        "-13\n700\nArial\n-11\n700\nCourier_New\n8\n17\n9\n14\n0.5\n",
        "  -13\t700 Arial\n\n-11 700\r\nCourier_New 8 17\n9 14\n\n0.5   \n\n",
    };
    for (const char* text : layouts) {
        SetDefaultFonts();
        DisplayParams.sampleInterval = 2.0f;
        Write("params.qv", text);
        ASSERT_EQ(1, ReadParams()) << text;
        EXPECT_STREQ("Courier New", DisplayParams.lfBody.lfFaceName);
        EXPECT_EQ(8, DisplayParams.cxHeader);
        EXPECT_EQ(17, DisplayParams.cyHeader);
        EXPECT_EQ(9, DisplayParams.cxBody);
        EXPECT_EQ(14, DisplayParams.cyBody);
        EXPECT_EQ(0.5f, DisplayParams.sampleInterval);
    }
}

TEST_F(ParamFileTest, ReadsFacesWithBlanksForUnderscoresAndCutsLongOnes) {
    Write("params.qv", "-13 700 Big_Font -11 700 "
                       "A_face_name_much_longer_than_the_field_holds 7 16 7 13 0\n");
    ASSERT_EQ(1, ReadParams());
    EXPECT_STREQ("Big Font", DisplayParams.lfHeader.lfFaceName);
    // Cut to the 31 characters the field holds with its NUL.
    EXPECT_STREQ("A face name much longer than th", DisplayParams.lfBody.lfFaceName);
    // An interval of 0 is taken as it stands.
    EXPECT_EQ(0.0f, DisplayParams.sampleInterval);
}

TEST_F(ParamFileTest, AFailedReadChangesNothingAndShowsTheFileName) {
    const struct {
        const char* what;
        const char* text; // null: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"ends after line 3", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n"},
        {"word for a number", "-13 bold Arial\n-11 700 Courier_New\n8 17 9 14\n2\n"},
        {"number with a tail", "-13 700 Arial\n-11 700 Courier_New\n8 17x 9 14\n2\n"},
        {"number out of range", "-13 700 Arial\n-11 700 Courier_New\n8 4294967296 9 14\n2\n"},
        {"interval not a number", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\nfast\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Use(c.what); // a name of its own, so the box must name this very file
        if (c.text) Write(c.what, c.text);
        Snapshot before = Current();
        BoxWatch box;
        EXPECT_EQ(0, ReadParams());
        box.expectShown("File Error", paramFileName);
        ExpectSame(before, Current());
    }
}

TEST_F(ParamFileTest, AFailedSaveKeepsTheOldFile) {
    Write("params.qv", "old contents\n");
    // Permissions stop most users; the immutable attribute also stops the superuser.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (CanCreateIn(folder)) SetImmutable(folder, true);
    if (CanCreateIn(folder)) GTEST_SKIP() << "no way to make a folder unwritable here";
    BoxWatch box;
    EXPECT_EQ(0, SaveParams());
    box.expectShown("File Error", paramFileName);
    EXPECT_EQ("old contents\n", Read("params.qv"));
}

TEST_F(ParamFileTest, ASaveOverADirectoryFailsAndLeavesNoTemporaryFile) {
    fs::create_directory(Path("taken.qv"));
    Use("taken.qv");
    BoxWatch box;
    EXPECT_EQ(0, SaveParams());
    box.expectShown("File Error", paramFileName);
    EXPECT_TRUE(fs::is_directory(Path("taken.qv")));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace
