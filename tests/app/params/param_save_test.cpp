// A save that is ended at each of its steps, as a kill would end it, and a save to a full
// disk: what is left in the folder is the old file or the new one, whole, and nothing else
// but where the layer says so.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/kernel/replace_steps.h"
#include "tests/app/dialogs/dialog_script.h"
#include "tests/app/params/param_folder.h"

namespace fs = std::filesystem;
using platform::ReplaceStep;

namespace {

const char oldFile[] = "-20 400 Old_Face\n-20 400 Old_Face\n1 2 3 4\n9\n";
const char newFile[] = "-13 700 Arial\n-11 700 Courier_New\n7 16 7 13\n2\n";

// The steps the save reaches, and the one after which the process is killed (0: none).
std::vector<ReplaceStep> stepsReached;
size_t killAfter = 0;

void AtStep(ReplaceStep step) {
    stepsReached.push_back(step);
    if (stepsReached.size() == killAfter) raise(SIGKILL);
}

class ParamSaveTest : public ParamFolderTest {
  protected:
    void SetUp() override {
        ParamFolderTest::SetUp();
        platform::replaceStepHook = AtStep;
    }
    void TearDown() override {
        platform::replaceStepHook = nullptr;
        platform::replaceNamedOnly = false;
        ParamFolderTest::TearDown();
    }

    // Saves in a child process killed after the step-th step; true when it was killed
    // there, false when the save ended first.
    static bool SaveKilledAfter(size_t step) {
        const pid_t child = fork();
        if (child == 0) {
            stepsReached.clear();
            killAfter = step;
            _exit(SaveParams() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
};

TEST_F(ParamSaveTest, AKillAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    using S = ReplaceStep;
    const S w = S::Written;
    const struct {
        const char* what;
        bool existing;  // an old file of the name is there
        bool namedOnly; // as on a file system without unnamed files
        std::vector<ReplaceStep> steps;
    } cases[] = {
        {"new name",
         false,
         false,
         {S::Created, w, w, w, w, S::Flushed, S::Named, S::FolderFlushed}},
        {"existing name",
         true,
         false,
         {S::Created, w, w, w, w, S::Flushed, S::Linked, S::Named, S::FolderFlushed}},
        {"new name, named temporary file",
         false,
         true,
         {S::Created, w, w, w, w, S::Flushed, S::Named, S::FolderFlushed}},
        {"existing name, named temporary file",
         true,
         true,
         {S::Created, w, w, w, w, S::Flushed, S::Named, S::FolderFlushed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::replaceNamedOnly = c.namedOnly;
        Use("params.qv");
        auto reset = [&] {
            fs::remove_all(folder);
            fs::create_directory(folder);
            if (c.existing) std::ofstream(folder + "/params.qv") << oldFile;
        };

        // The whole save, in this process: the steps in their order.
        reset();
        stepsReached.clear();
        killAfter = 0;
        ASSERT_EQ(1, SaveParams());
        EXPECT_EQ(c.steps, stepsReached);
        EXPECT_EQ(newFile, Read("params.qv"));

        for (size_t step = 1; step <= c.steps.size(); ++step) {
            SCOPED_TRACE("killed after step " + std::to_string(step));
            reset();
            ASSERT_TRUE(SaveKilledAfter(step));
            const bool named = std::find(c.steps.begin(), c.steps.begin() + step, S::Named) !=
                               c.steps.begin() + step;
            // The target: the old file (or none) until the new one has its name.
            std::vector<std::string> names = Names();
            if (named) {
                EXPECT_EQ(newFile, Read("params.qv"));
            } else if (c.existing) {
                EXPECT_EQ(oldFile, Read("params.qv"));
            } else {
                EXPECT_FALSE(fs::exists(Path("params.qv")));
            }
            // Anything else is the new file under its temporary name: from the start where
            // the file system has no unnamed files, else only once linked beside an old one.
            std::erase(names, "params.qv");
            const bool temporary =
                !named && (c.namedOnly || c.steps[step - 1] == ReplaceStep::Linked);
            ASSERT_EQ(temporary ? 1u : 0u, names.size());
            if (temporary) {
                EXPECT_EQ(0u, names[0].find(".quorvan-"));
                if (!c.namedOnly) {
                    EXPECT_EQ(newFile, Read(names[0]));
                }
            }
        }
    }
}

// Writes by this program into files of this folder fail with ENOSPC, as on a full disk
// (empty: none do). The layer's calls of write come to the definition below before the C
// library's, as they would to a library given in LD_PRELOAD.
std::string refusedFolder;

bool InRefusedFolder(int fd) {
    if (refusedFolder.empty()) return false;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0) return false;
    return std::string(path, (size_t)length).rfind(refusedFolder + "/", 0) == 0;
}

} // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (InRefusedFolder(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, buffer, size);
}

namespace {

// A tmpfs of 64 KiB mounted on path, in a mount namespace of this process's own, then filled
// to the last byte. Empty, or why it could not be made.
std::string MountFullDisk(const std::string& path) {
    if (geteuid() != 0) {
        // A user namespace in which this user is root may mount (where the system allows).
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER) != 0) return std::string("unshare: ") + std::strerror(errno);
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("qv-full", path.c_str(), "tmpfs", 0, "size=64k") != 0)
        return std::string("mount: ") + std::strerror(errno);
    const int fd = open((path + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::vector<char> block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    const int error = errno;
    close(fd);
    return error == ENOSPC ? "" : std::string("filling: ") + std::strerror(error);
}

// Saves to disk, where no byte more fits, under a new name and then over an old file that
// putOldFile puts there: the box and standard error give the cause, and the folder holds
// what it held, also while the box is up.
void ExpectFullDiskSaves(const std::string& disk, const std::function<void()>& putOldFile) {
    const std::string target = disk + "/params.qv";
    std::snprintf(paramFileName, sizeof paramFileName, "%s", target.c_str());
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing name" : "new name");
        if (existing) putOldFile();
        const std::vector<std::string> before = NamesIn(disk);
        std::vector<std::string> duringBox;
        Box box;
        Script script({[&] {
            duringBox = NamesIn(disk);
            box = AnswerBox();
        }});
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(0, SaveParams());
        EXPECT_EQ("Quorvan: " + target + ": No space left on device\n",
                  ::testing::internal::GetCapturedStderr());
        EXPECT_TRUE(script.finished());
        EXPECT_EQ("File Error", box.caption);
        EXPECT_EQ(target + "\nNo space left on device", box.text);
        EXPECT_EQ(before, duringBox);
        EXPECT_EQ(before, NamesIn(disk));
        if (existing) {
            std::ifstream in(target);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(oldFile, text.str());
        }
    }
}

TEST_F(ParamSaveTest, ASaveToAFullDiskSaysSoAndLeavesTheFolderAsItWas) {
    const std::string disk = Path("disk");
    fs::create_directory(disk);
    const std::string why = MountFullDisk(disk);
    if (!why.empty()) GTEST_SKIP() << "no file system of the test's own: " << why;
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    ExpectFullDiskSaves(disk, [&] {
        // Room for the old file, then full again.
        fs::remove(disk + "/filler");
        std::ofstream(disk + "/params.qv") << oldFile;
        std::ofstream filler(disk + "/filler");
        while (filler << std::string(4096, 'f')) {
        }
    });
}

// The same where no file system of the test's own can be mounted: writes into the folder
// fail as a full disk fails them.
TEST_F(ParamSaveTest, ASaveWhoseWritesFindNoRoomSaysSoAndLeavesTheFolderAsItWas) {
    const std::string disk = Path("disk");
    fs::create_directory(disk);
    refusedFolder = disk;
    ExpectFullDiskSaves(disk, [&] {
        refusedFolder.clear();
        std::ofstream(disk + "/params.qv") << oldFile;
        refusedFolder = disk;
    });
    refusedFolder.clear();
}

} // namespace
