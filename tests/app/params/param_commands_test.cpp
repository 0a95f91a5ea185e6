// The parameter file where the program names it: the command line at start and the Open and
// Save commands, on real files and FIFOs in a temporary folder. Boxes are answered as a user
// would; a read or open that waits for good ends the test's process rather than hang it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/menu_ids.h"
#include "app/param_file.h"
#include "app/process_values.h"
#include "reports/display_params.h"
#include "tests/app/app_window.h"
#include "tests/app/dialogs/dialog_script.h"
#include "tests/app/key_presser.h"

namespace fs = std::filesystem;

namespace {

class ParamCommandsTest : public AppWindowTest {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        char pattern[] = "/tmp/qv-params-cmd-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
    }
    void TearDown() override {
        AppWindowTest::TearDown();
        std::snprintf(paramFileName, sizeof paramFileName, "default.qv");
        fs::remove_all(folder);
    }
    void Write(const std::string& path, float interval) const {
        std::ofstream(path) << "-13 700 Arial\n-11 700 Courier_New\n7 16 7 13\n"
                            << interval << "\n";
    }

    std::string folder;
};

TEST_F(ParamCommandsTest, ACommandLineNameIsReadWholeHoweverLong) {
    // About 220 characters, whose first 127 name another parameter file.
    std::string path = folder + "/" + std::string(90, 'a');
    fs::create_directory(path);
    path += "/" + std::string(100, 'b') + ".qv";
    Write(path, 0.5f);
    Write(path.substr(0, 127), 9.0f);
    alarm(120); // a failed start would wait in its box for good
    Start({testdata::Sample{}}, path.c_str());
    alarm(0);
    EXPECT_EQ(path, paramFileName);
    EXPECT_EQ(0.5f, DisplayParams.sampleInterval);
}

TEST_F(ParamCommandsTest, ACommandLineNameThatCannotBeAParameterFileEndsTheStart) {
    ASSERT_EQ(0, mkfifo((folder + "/fifo.qv").c_str(), 0600));
    const struct {
        std::string name, cause;
    } cases[] = {
        {folder + "/fifo.qv", "a FIFO, not a regular file"},
        {"/dev/zero", "a device, not a regular file"},
        {std::string(4096, 'n'), "the name is longer than the 4095 characters a path may have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        // The test's process starts again for the statement, in a folder of its own: that
        // folder goes at its end.
        static std::string childFolder;
        childFolder = folder;
        EXPECT_EXIT(
            {
                std::atexit([] { fs::remove_all(childFolder); });
                alarm(120);
                KeyPresser enter(VK_RETURN); // closes each box it shows
                Start({testdata::Sample{}}, c.name.c_str());
            },
            ::testing::ExitedWithCode(1), ": " + c.cause + "\n(.|\n)*bad parameter file: ");
    }
}

TEST_F(ParamCommandsTest, OpenAndSaveOnAFifoShowTheErrorBoxAndGoOn) {
    Start({testdata::Sample{}});
    const std::string fifo = folder + "/fifo.qv";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    for (int command : {IDM_OPEN, IDM_SAVE}) {
        std::snprintf(paramFileName, sizeof paramFileName, "%s", fifo.c_str());
        alarm(120);
        Box box;
        Script script({[] { PostMessageA(GetDlgItem(ActiveModal(), 121), BM_CLICK, 0, 0); },
                       [&] { box = AnswerBox(); },
                       [] { PostMessageA(GetDlgItem(ActiveModal(), 123), BM_CLICK, 0, 0); }});
        Command(command);
        alarm(0);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ("file error", box.caption);
        EXPECT_EQ(fifo + "\na FIFO, not a regular file", box.text);
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
}

TEST_F(ParamCommandsTest, AFailedSaveToANewNameLeavesNoFile) {
    Start({testdata::Sample{}});
    const std::string target = folder + "/new.qv";
    std::snprintf(paramFileName, sizeof paramFileName, "%s", target.c_str());
    // Files may not grow past 10 bytes: the dialog's check passes, the save fails.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &before));
    rlimit small = before;
    small.rlim_cur = 10;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    bool created = false;
    Box box;
    Script script({[] { PostMessageA(GetDlgItem(ActiveModal(), 121), BM_CLICK, 0, 0); },
                   [&] {
                       created = fs::exists(target);
                       box = AnswerBox();
                   }});
    Command(IDM_SAVE);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &before));
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(created); // not even while the box is up
    EXPECT_EQ("File Error", box.caption);
    EXPECT_EQ(target + "\nFile too large", box.text);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
