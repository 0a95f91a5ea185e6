/*
 * Checks which folder is chosen for runtime files, and that an unfit one is refused with an error
 * code and a text naming the cause. The choice depends on XDG_RUNTIME_DIR and HOME, so the fixture
 * points HOME at a fresh folder, clears the other variable and puts both back afterwards. The
 * tests then change the variables or plant something at the expected path, ask for the folder, and
 * compare the path, its mode or the failure text.
 */
#include "platform/kernel/runtime_dir.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testing::HasSubstr;

std::string FailureText() {
    char text[512];
    GetMailslotFailureText(text, sizeof text);
    return text;
}

// A fresh folder to stand for XDG_RUNTIME_DIR or HOME; both variables are restored after.
class RuntimeDirTest : public testing::Test {
  protected:
    // The old values are saved before either variable is changed; an unset one is kept as nullopt,
    // so that it can be unset again rather than left empty.
    void SetUp() override {
        char pattern[] = "/tmp/qv-runtime-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        for (const char* name : {"XDG_RUNTIME_DIR", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        unsetenv("XDG_RUNTIME_DIR");
        setenv("HOME", root_.c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::filesystem::remove_all(root_);
    }
    // Gives 0 when the path cannot be read, so a missing folder fails a comparison with 0700. The
    // mask 07777 keeps the set-id and sticky bits, which must be clear too.
    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    std::string root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(RuntimeDirTest, RuntimeVariableFirstThenTheHomeFolder) {
    const std::string home = root_ + "/.local/state/quorvan/run";
    EXPECT_EQ(platform::runtimeDirectory(5), home);
    EXPECT_EQ(ModeOf(home), 0700u);
    EXPECT_EQ(ModeOf(root_ + "/.local"), 0700u) << "missing folders on the way are made too";

    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    EXPECT_EQ(platform::runtimeDirectory(5), root_ + "/quorvan");
    EXPECT_EQ(ModeOf(root_ + "/quorvan"), 0700u);
    // A relative value is no runtime folder.
    setenv("XDG_RUNTIME_DIR", "relative", 1);
    EXPECT_EQ(platform::runtimeDirectory(5), home);
}

TEST_F(RuntimeDirTest, SharedTmpFolderOnlyWhereTheHomeFolderCannotBeHad) {
    const std::string shared = "/tmp/quorvan-" + std::to_string(geteuid());
    const std::string file = root_ + "/file";
    std::ofstream(file) << "x";
    // This folder exists and could be written to, which leaves the length of its path as the
    // reason to pass it over.
    const std::string tooLong = root_ + "/" + std::string(100, 'h');
    ASSERT_EQ(mkdir(tooLong.c_str(), 0700), 0);
    // A home folder that is missing is not made.
    const std::string missing = root_ + "/missing";
    // Four homes that cannot serve: a plain file, a path too long, a folder that does not exist
    // and a relative path.
    for (const std::string& home : {file, tooLong, missing, std::string("relative")}) {
        SCOPED_TRACE(home);
        setenv("HOME", home.c_str(), 1);
        // The shared folder itself may be unusable here (another user's): then the failure
        // names it, which also shows it was the one chosen.
        const std::string folder = platform::runtimeDirectory(5);
        if (folder.empty())
            EXPECT_THAT(FailureText(), testing::StartsWith(shared + ": "));
        else
            EXPECT_EQ(folder, shared);
    }
    // Checked after the loop, since trying the missing home must not have created it.
    EXPECT_NE(access(missing.c_str(), F_OK), 0);
    unsetenv("HOME");
    const std::string folder = platform::runtimeDirectory(5);
    // Without HOME the choice is the same: the shared folder comes back, or the failure text names
    // it.
    EXPECT_TRUE(folder == shared || FailureText().starts_with(shared + ": "));
}

TEST_F(RuntimeDirTest, FolderNotOursIsRefusedWithItsCause) {
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    const std::string folder = root_ + "/quorvan";
    // Each case plants one unfit thing at the expected path. Where a mode matters, chmod follows
    // mkdir, because the umask can take bits away from the mode mkdir is given.
    const struct {
        std::function<void()> make;
        DWORD error;
        const char* cause;
    } cases[] = {
        {[&] { mkdir(folder.c_str(), 0755), chmod(folder.c_str(), 0755); }, ERROR_ACCESS_DENIED,
         "open to other users (mode 0755, not 0700)"},
        {[&] { symlink(root_.c_str(), folder.c_str()); }, ERROR_ACCESS_DENIED,
         "a symbolic link, not a folder"},
        {[&] { std::ofstream(folder) << "x"; }, ERROR_ACCESS_DENIED, "not a folder"},
        {[&] { mkdir(folder.c_str(), 0700), chown(folder.c_str(), 65534, 65534); },
         ERROR_ACCESS_DENIED, "owned by user 65534, not by "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        if (geteuid() != 0 && std::string(c.cause).starts_with("owned")) continue; // needs chown
        // Clears what the case before left behind. For the symbolic link this removes the link
        // itself and not root_, which it points to.
        std::filesystem::remove_all(folder);
        c.make();
        // Reset so that the code read below comes from this call and not from an earlier case.
        SetLastError(0);
        EXPECT_EQ(platform::runtimeDirectory(5), "");
        EXPECT_EQ(GetLastError(), c.error);
        // Compared as a prefix, because the ownership text goes on with a user id that depends on
        // who runs the test.
        EXPECT_EQ(FailureText().rfind(folder + ": " + c.cause, 0), 0u) << FailureText();
    }
    std::filesystem::remove_all(folder);
    // A runtime variable naming a file: its folder cannot be made in it.
    const std::string file = root_ + "/file";
    std::ofstream(file) << "x";
    setenv("XDG_RUNTIME_DIR", file.c_str(), 1);
    EXPECT_EQ(platform::runtimeDirectory(5), "");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(FailureText(), file + "/quorvan: Not a directory");
}

} // namespace
