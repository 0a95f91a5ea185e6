// The parameter file on real files, FIFOs, links and folders in a temporary folder: the
// four-line format, reading by tokens, fonts measured after a read, saving beside the target,
// and failures that change nothing, say so in a "File Error" box and tell why on standard
// error.
#include "app/param_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "reports/display_params.h"
#include "tests/app/dialogs/dialog_script.h"
#include "tests/app/params/param_folder.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears the immutable attribute of a folder: no file can be made in it, even by a
// user whom permissions do not stop. False where the file system or the user cannot.
bool SetImmutable(const std::string& folder, bool immutable) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    // The flags are read first and written back with one bit changed, so the folder's other
    // attributes survive.
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// Why no file can be made in folder, in the system's words; empty when one can.
std::string CreateFailure(const std::string& folder) {
    // Making a file is the only sure test: permission bits say nothing about a superuser, and the
    // immutable attribute does not show in them.
    const std::string probe = folder + "/probe";
    // With O_EXCL a probe file that already exists counts as a failure instead of being opened and
    // then deleted.
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    std::remove(probe.c_str());
    return "";
}

// Ends the test's process when a read or save waits for good, instead of letting it hang.
class HangGuard {
  public:
    // SIGALRM is left at its default action, which ends the process after 120 seconds. There is
    // one alarm per process, so a second guard would restart the count of the first.
    HangGuard() { alarm(120); }
    ~HangGuard() { alarm(0); }
};

// What standard error gets while the watch lives.
class StderrWatch {
  public:
    // googletest allows one capture of standard error at a time, so two watches must not overlap.
    StderrWatch() { ::testing::internal::CaptureStderr(); }
    // Ends the capture when text() was not called, for instance after an early return; otherwise
    // the next watch could not start its own.
    ~StderrWatch() {
        if (!taken) ::testing::internal::GetCapturedStderr();
    }
    // Reading the text also ends the capture, so this may be called once per watch, after the
    // action under test.
    std::string text() {
        taken = true;
        return ::testing::internal::GetCapturedStderr();
    }

  private:
    bool taken = false;
};

// The "File Error" box and standard error both name paramFileName and give the cause.
void ExpectFileError(const BoxWatch& box, StderrWatch& err, const std::string& cause) {
    // The expected texts are built from paramFileName as it is now, so a test must not change the
    // name between the failing call and this check. For the name "a.qv" and the cause "X", the box
    // holds the two on separate lines and standard error gets "Quorvan: a.qv: X".
    box.expectShown("File Error", std::string(paramFileName) + "\n" + cause);
    EXPECT_EQ(std::string("Quorvan: ") + paramFileName + ": " + cause + "\n", err.text());
}

// The metrics the fonts now in DisplayParams measure to.
struct Metrics {
    int cxHeader, cyHeader, cxBody, cyBody;
};
// Measures the fonts afresh, without touching the sizes stored in DisplayParams, so that the two
// can be compared.
Metrics Measured() {
    Metrics m;
    HDC dc = GetDC(nullptr);
    MeasureFont(dc, DisplayParams.hfHeader, &m.cxHeader, &m.cyHeader);
    MeasureFont(dc, DisplayParams.hfBody, &m.cxBody, &m.cyBody);
    ReleaseDC(nullptr, dc);
    return m;
}
// Fails when the stored sizes belong to other fonts than the current ones, for example when sizes
// from the file were kept or a new font was not measured.
void ExpectMeasured() {
    const Metrics m = Measured();
    EXPECT_EQ(m.cxHeader, DisplayParams.cxHeader);
    EXPECT_EQ(m.cyHeader, DisplayParams.cyHeader);
    EXPECT_EQ(m.cxBody, DisplayParams.cxBody);
    EXPECT_EQ(m.cyBody, DisplayParams.cyBody);
}

// What a read may replace. The font handles are copied as values for comparison only; the snapshot
// does not own the fonts.
struct Snapshot {
    LOGFONTA lfHeader, lfBody;
    HFONT hfHeader, hfBody;
    int cxHeader, cyHeader, cxBody, cyBody;
    float sampleInterval;
};

// The values are matched to the members of Snapshot by position, so the order here must follow the
// struct: two sizes swapped would still compile.
Snapshot Current() {
    return {DisplayParams.lfHeader, DisplayParams.lfBody,   DisplayParams.hfHeader,
            DisplayParams.hfBody,   DisplayParams.cxHeader, DisplayParams.cyHeader,
            DisplayParams.cxBody,   DisplayParams.cyBody,   DisplayParams.sampleInterval};
}

// The descriptions are compared byte by byte, which includes what follows the NUL in the face
// name, so even a half-done write shows. Equal handles show that no font was made anew.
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

class ParamFileTest : public ParamFolderTest {
  protected:
    // The fonts are created before each test, so a test can hold on to a handle and see whether a
    // read replaced it.
    void SetUp() override {
        ParamFolderTest::SetUp();
        CreateReportFonts();
        Use("params.qv");
    }
    void TearDown() override {
        // Undone in this order, whatever the test did or wherever it stopped: an immutable folder
        // refuses a change of permissions, and nothing can be deleted from a folder that is not
        // writable. Both must come before the base class cleans up.
        SetImmutable(folder, false);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        ParamFolderTest::TearDown();
    }
};

// Height, weight and face of the header, the same for the body, then cxHeader, cyHeader, cxBody
// and cyBody, then the interval. Blanks in a face are written as underscores, so each face is a
// single token.
const char defaultFile[] = "-13 700 Arial\n-11 700 Courier_New\n7 16 7 13\n2\n";

TEST_F(ParamFileTest, SavesTheDefaultsAndReadsThemBack) {
    ASSERT_EQ(1, SaveParams());
    EXPECT_EQ(defaultFile, Read("params.qv"));
    // Saving writes the face word only: the description keeps its blank.
    EXPECT_STREQ("Courier New", DisplayParams.lfBody.lfFaceName);

    // Values that differ from the saved ones, so that a read which changed nothing could not pass.
    std::strcpy(DisplayParams.lfBody.lfFaceName, "Other");
    DisplayParams.lfBody.lfHeight = -20;
    DisplayParams.sampleInterval = 5.0f;
    HFONT oldBody = DisplayParams.hfBody;
    ASSERT_EQ(1, ReadParams());

    EXPECT_STREQ("Courier New", DisplayParams.lfBody.lfFaceName);
    EXPECT_STREQ("Arial", DisplayParams.lfHeader.lfFaceName);
    EXPECT_EQ(-11, DisplayParams.lfBody.lfHeight);
    EXPECT_EQ(700, DisplayParams.lfBody.lfWeight);
    EXPECT_EQ(2.0f, DisplayParams.sampleInterval);
    // Both fonts are made anew from what was read, and measured.
    EXPECT_NE(nullptr, DisplayParams.hfBody);
    EXPECT_NE(oldBody, DisplayParams.hfBody);
    ExpectMeasured();
}

TEST_F(ParamFileTest, SizesInTheFileAreNumbersButTheFontsAreMeasured) {
    // Sizes no display gives, or another display's: the fonts the file names decide.
    const char* sizes[] = {"2147483647 2147483647 2147483647 2147483647", "0 0 0 0", "-5 -5 -5 -5",
                           "3 40 1 99"};
    // Each line is accepted as four whole numbers, yet none of them may end up in DisplayParams.
    for (const char* line : sizes) {
        SCOPED_TRACE(line);
        // The header is clearly taller than the body here, 20 against 11, so the last check tells
        // the file's fonts from two alike.
        Write("params.qv", std::string("-20 700 Arial\n-11 400 Courier_New\n") + line + "\n2\n");
        ASSERT_EQ(1, ReadParams());
        EXPECT_EQ(-20, DisplayParams.lfHeader.lfHeight);
        ExpectMeasured();
        EXPECT_GT(DisplayParams.cyHeader, DisplayParams.cyBody); // the file's own fonts
    }
}

TEST_F(ParamFileTest, SavingTwiceWritesIdenticalFiles) {
    // Two blanks, so the check on the first line also shows that each of them is replaced, not
    // just the first.
    std::strcpy(DisplayParams.lfHeader.lfFaceName, "Times New Roman");
    ASSERT_EQ(1, SaveParams());
    std::string first = Read("params.qv");
    // The underscores must go into the file only. Were they put into the description itself, the
    // font could no longer be found by its name.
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
    // The numbers have at most six significant digits, hence 0.333333. The last case lies below
    // the 0.1 that a read accepts: saving does not check the range.
    for (const auto& c : cases) {
        DisplayParams.sampleInterval = c.interval;
        ASSERT_EQ(1, SaveParams());
        std::string text = Read("params.qv");
        std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
        EXPECT_EQ(std::string(c.line) + "\n", last) << c.interval;
    }
}

TEST_F(ParamFileTest, ReadsTokensInOrderWhateverTheLineBreaks) {
    // The third layout has a tab, empty lines and a carriage return after a number: if that return
    // were not taken as a blank, "700" would have a tail and the read would fail.
    const char* layouts[] = {
        "-13 700 Arial -11 700 Courier_New 8 17 9 14 0.5",
        "-13\n700\nArial\n-11\n700\nCourier_New\n8\n17\n9\n14\n0.5\n",
        "  -13\t700 Arial\n\n-11 700\r\nCourier_New 8 17\n9 14\n\n0.5   \n\n",
    };
    for (const char* text : layouts) {
        // Reset for each layout, so that what an earlier one read cannot make a later one pass.
        SetDefaultFonts();
        std::strcpy(DisplayParams.lfBody.lfFaceName, "Other");
        DisplayParams.sampleInterval = 2.0f;
        Write("params.qv", text);
        ASSERT_EQ(1, ReadParams()) << text;
        EXPECT_STREQ("Courier New", DisplayParams.lfBody.lfFaceName);
        EXPECT_EQ(0.5f, DisplayParams.sampleInterval);
    }
}

TEST_F(ParamFileTest, ReadsFacesOfUpToTheFieldAndIntervalsOfTheDialogsRange) {
    // With its NUL this fills the 32 bytes of lfFaceName exactly; one byte more is refused, as the
    // failing reads below show.
    const std::string face31 = "Face_of_thirty_one_bytes_in_all";
    // Guards the sample itself: if it is edited to another length, the test no longer tries the
    // limit.
    ASSERT_EQ(31u, face31.size());
    const struct {
        const char* interval;
        float read;
    } cases[] = {{"0.1", 0.1f}, {"999", 999.0f}, {"2.5", 2.5f}, {"1e2", 100.0f}, {"+7", 7.0f}};
    // Both ends of the range belong to it. The values are compared exactly, so the text has to be
    // turned into the nearest float.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        Write("params.qv", "-13 700 Big_Font -11 700 " + face31 + " 7 16 7 13 " + c.interval);
        ASSERT_EQ(1, ReadParams());
        EXPECT_STREQ("Big Font", DisplayParams.lfHeader.lfFaceName);
        EXPECT_STREQ("Face of thirty one bytes in all", DisplayParams.lfBody.lfFaceName);
        EXPECT_EQ(c.read, DisplayParams.sampleInterval);
    }
}

TEST_F(ParamFileTest, AFailedReadChangesNothingShowsTheFileNameAndTellsWhy) {
    // Opening a FIFO that nobody writes to waits without end, so the kind of file has to be found
    // out without such an open.
    ASSERT_EQ(0, mkfifo(Path("fifo.qv").c_str(), 0600));
    fs::create_directory(Path("folder.qv"));
    // A valid file of 46 bytes. Below, 4096 blanks are added to it, 4142 bytes in all, so that its
    // length is the only thing wrong.
    const std::string good = "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n2\n";
    // The name of a case is also its file name. A case with neither text nor path creates nothing
    // here: it is either the missing file or one of those set up by name in the loop.
    const struct {
        const char* what;
        const char* text; // null: no file of its own
        const char* path; // the file read when not the one of the case's own name
        const char* cause;
    } cases[] = {
        {"missing file", nullptr, nullptr, "No such file or directory"},
        {"folder", nullptr, "folder.qv", "a folder, not a regular file"},
        {"FIFO", nullptr, "fifo.qv", "a FIFO, not a regular file"},
        {"device that never ends", nullptr, "/dev/zero", "a device, not a regular file"},
        {"name of 256 bytes", nullptr, nullptr, "File name too long"},
        {"file past the bound", nullptr, nullptr,
         "longer than 4096 bytes, so not a parameter file"},
        {"empty file", "", nullptr, "line 1, lfHeader.lfHeight: the file ends before it"},
        {"ends after line 3", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n", nullptr,
         "line 4, sampleInterval: the file ends before it"},
        {"word for a number", "-13 bold Arial\n-11 700 Courier_New\n8 17 9 14\n2\n", nullptr,
         "line 1, lfHeader.lfWeight: not a whole number"},
        {"number with a tail", "-13 700 Arial\n-11 700 Courier_New\n8 17x 9 14\n2\n", nullptr,
         "line 3, cyHeader: not a whole number"},
        {"number out of range", "-13 700 Arial\n-11 700 Courier_New\n8 4294967296 9 14\n2\n",
         nullptr, "line 3, cyHeader: out of the 32-bit range"},
        {"size that is no number", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 tall\n2\n", nullptr,
         "line 3, cyBody: not a whole number"},
        {"interval not a number", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\nfast\n", nullptr,
         "line 4, sampleInterval: not a decimal number"},
        {"interval of 0", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n0\n", nullptr,
         "line 4, sampleInterval: outside 0.1 to 999 seconds"},
        {"interval below 0", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n-1\n", nullptr,
         "line 4, sampleInterval: outside 0.1 to 999 seconds"},
        {"interval just below", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n0.09\n", nullptr,
         "line 4, sampleInterval: outside 0.1 to 999 seconds"},
        {"interval of 1000", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n1000\n", nullptr,
         "line 4, sampleInterval: outside 0.1 to 999 seconds"},
        {"interval of 3.4e30", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n3.4e30\n", nullptr,
         "line 4, sampleInterval: outside 0.1 to 999 seconds"},
        // An exponent past 36 makes no number, as in the interval dialog.
        {"interval of 3.4e38", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n3.4e38\n", nullptr,
         "line 4, sampleInterval: not a decimal number"},
        {"interval of 1e-45", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n1e-45\n", nullptr,
         "line 4, sampleInterval: not a decimal number"},
        {"interval in hexadecimal", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\n0x10\n",
         nullptr, "line 4, sampleInterval: not a decimal number"},
        {"interval of infinity", "-13 700 Arial\n-11 700 Courier_New\n8 17 9 14\ninf\n", nullptr,
         "line 4, sampleInterval: not a decimal number"},
        {"face of 32 bytes",
         "-13 700 Face_of_thirty_two_bytes_in_all_\n-11 700 Courier_New\n8 17 9 14\n2\n", nullptr,
         "line 1, lfHeader.lfFaceName: longer than the 31 bytes a face name holds"},
        {"face of 1000 bytes", nullptr, nullptr,
         "line 2, lfBody.lfFaceName: longer than the 31 bytes a face name holds"},
    };
    // The file must be in place before the snapshot, and the watches must start after it, right
    // before the read, so that they catch only what the read says.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Use(c.what); // a name of its own, so the box must name this very file
        if (c.text) Write(c.what, c.text);
        // An absolute path is used as it stands; any other is taken within the test's folder.
        if (c.path) UsePath(c.path[0] == '/' ? c.path : Path(c.path));
        // Comes after the call of Use above because it replaces that name. Linux allows 255 bytes
        // in one name, so this is the shortest that is too long.
        if (std::string(c.what) == "name of 256 bytes") Use(std::string(256, 'n'));
        if (std::string(c.what) == "face of 1000 bytes") {
            Write(c.what, "-13 700 Arial\n-11 700 " + std::string(1000, 'F') + "\n8 17 9 14\n2\n");
        }
        if (std::string(c.what) == "file past the bound") {
            Write(c.what, good + std::string(4096, ' '));
        }
        Snapshot before = Current();
        // Made anew for each case, so each has the full 120 seconds, and destroyed at its end
        // together with the capture and the box watch.
        HangGuard guard;
        StderrWatch err;
        BoxWatch box;
        EXPECT_EQ(0, ReadParams());
        ExpectFileError(box, err, c.cause);
        ExpectSame(before, Current());
    }
}

TEST_F(ParamFileTest, AFileThatOthersCannotReadTellsWhy) {
    Write("params.qv", defaultFile);
    fs::permissions(Path("params.qv"), fs::perms::none);
    // If the file still opens, the user is one whom permissions do not stop, such as root, and the
    // failure cannot be produced.
    if (std::ifstream(Path("params.qv"))) GTEST_SKIP() << "permissions do not stop this user";
    StderrWatch err;
    BoxWatch box;
    EXPECT_EQ(0, ReadParams());
    ExpectFileError(box, err, "Permission denied");
}

TEST_F(ParamFileTest, NamesLongerThan127CharactersAreKeptWhole) {
    // Folders of 100 characters each: a path of about 330 in all, whose first 127 characters
    // name another file.
    std::string path = folder;
    // Each folder is made inside the one before it. No single name passes the limit of 255 bytes;
    // only the whole path is long.
    for (char part : {'a', 'b', 'c'}) {
        path += "/" + std::string(100, part);
        fs::create_directory(path);
    }
    path += "/params.qv";
    // The decoy holds an interval of 9, so a name cut at 127 characters would show as a wrong
    // interval or as text missing from the long path.
    std::ofstream(path.substr(0, 127)) << "-13 700 Other\n-11 700 Other\n1 1 1 1\n9\n";
    UsePath(path);
    DisplayParams.sampleInterval = 0.5f;
    ASSERT_EQ(1, SaveParams());
    EXPECT_EQ("-13 700 Arial\n-11 700 Courier_New\n7 16 7 13\n0.5\n", Read(path));
    // Changed after the save, so the 0.5 below can come only from the file.
    DisplayParams.sampleInterval = 2.0f;
    ASSERT_EQ(1, ReadParams());
    EXPECT_EQ(0.5f, DisplayParams.sampleInterval);
}

TEST_F(ParamFileTest, AFailedSaveKeepsTheOldFile) {
    Write("params.qv", "old contents\n");
    // Permissions stop most users; the immutable attribute also stops the superuser.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // The attribute is needed only where the probe still succeeds in spite of the permissions.
    if (CreateFailure(folder).empty()) SetImmutable(folder, true);
    // Probed again, because the system's words depend on which of the two locks stopped it; the
    // box must give the same words.
    const std::string failure = CreateFailure(folder);
    if (failure.empty()) GTEST_SKIP() << "no way to make a folder unwritable here";
    StderrWatch err;
    BoxWatch box;
    EXPECT_EQ(0, SaveParams());
    ExpectFileError(box, err, "cannot create a file in its folder: " + failure);
    EXPECT_EQ("old contents\n", Read("params.qv"));
}

TEST_F(ParamFileTest, ASaveOverWhatIsNoRegularFileIsRefusedAndLeavesNothing) {
    fs::create_directory(Path("taken.qv"));
    ASSERT_EQ(0, mkfifo(Path("fifo.qv").c_str(), 0600));
    const struct {
        const char* name;
        const char* cause;
    } cases[] = {{"taken.qv", "a folder"}, {"fifo.qv", "a FIFO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.name);
        // Opening a FIFO for writing waits for a reader, and there is none.
        HangGuard guard;
        StderrWatch err;
        BoxWatch box;
        EXPECT_EQ(0, SaveParams());
        ExpectFileError(box, err, std::string(c.cause) + ", not a regular file");
    }
    // The targets must still be what they were: a save that moved a finished file over the FIFO
    // would have replaced it.
    EXPECT_TRUE(fs::is_directory(Path("taken.qv")));
    EXPECT_TRUE(fs::is_fifo(Path("fifo.qv")));
    // The full list of names also shows that no temporary file was left behind.
    EXPECT_EQ((std::vector<std::string>{"fifo.qv", "taken.qv"}), Names());
}

TEST_F(ParamFileTest, ASaveLeavesNamesPlantedBesideTheTargetAlone) {
    // Another file of the user's, a link to it where a fixed temporary name would be, and a
    // file of that kind of name.
    Write("victim", "the user's own\n");
    // A save that wrote to this fixed name would follow the link and overwrite the victim; one
    // that moved it into place would turn params.qv into a link.
    fs::create_symlink(Path("victim"), Path("params.qv.tmp"));
    Write("params.qv~", "kept\n");
    ASSERT_EQ(1, SaveParams());
    EXPECT_EQ(defaultFile, Read("params.qv"));
    EXPECT_FALSE(fs::is_symlink(Path("params.qv")));
    EXPECT_EQ("the user's own\n", Read("victim"));
    EXPECT_EQ(Path("victim"), fs::read_symlink(Path("params.qv.tmp")).string());
    EXPECT_EQ("kept\n", Read("params.qv~"));
    // Nothing beyond the planted names and the target: the save's own temporary file is gone.
    EXPECT_EQ((std::vector<std::string>{"params.qv", "params.qv.tmp", "params.qv~", "victim"}),
              Names());
}

TEST_F(ParamFileTest, ASaveKeepsThePermissionsOfTheFileItReplaces) {
    // These are 0600 and 0744. A new file under the common umask 022 would get 0644, so neither
    // matches by chance, and the second also catches the 0600 usual for temporary files.
    const fs::perms modes[] = {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::others_read};
    for (fs::perms mode : modes) {
        Write("params.qv", "old\n");
        fs::permissions(Path("params.qv"), mode);
        ASSERT_EQ(1, SaveParams());
        EXPECT_EQ(defaultFile, Read("params.qv"));
        EXPECT_EQ(mode, fs::status(Path("params.qv")).permissions());
    }
}

TEST_F(ParamFileTest, ASaveThroughALinkWritesTheFileItLeadsTo) {
    fs::create_directory(Path("real"));
    Write("real/target.qv", "old\n");
    // A relative link is resolved from the folder that holds it, not from the process's current
    // folder. In the last case the link leads to a name that does not exist, and the save must
    // create it there.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // name, what it holds
        std::string written;                                    // the file that gets the text
    } cases[] = {
        {"relative link", {{"params.qv", "real/target.qv"}}, "real/target.qv"},
        {"absolute link", {{"params.qv", Path("real/target.qv")}}, "real/target.qv"},
        {"chain of links",
         {{"params.qv", "second.qv"}, {"second.qv", "real/target.qv"}},
         "real/target.qv"},
        {"link to no file yet", {{"params.qv", "real/new.qv"}}, "real/new.qv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, to] : c.links) {
            // The earlier cases leave links under the same names, and create_symlink fails on a
            // name that is taken. Removing a name that is not there is no error.
            fs::remove(Path(name));
            fs::create_symlink(to, Path(name));
        }
        Use("params.qv");
        ASSERT_EQ(1, SaveParams());
        EXPECT_EQ(defaultFile, Read(c.written));
        // Each link must still hold the same text: moving the new file over params.qv itself would
        // replace the link and leave its target old.
        for (const auto& [name, to] : c.links)
            EXPECT_EQ(to, fs::read_symlink(Path(name)).string());
        // Only the last case makes this file; for the others the call does nothing.
        fs::remove(Path("real/new.qv"));
    }
}

} // namespace
