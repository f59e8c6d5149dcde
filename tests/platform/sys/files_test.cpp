// Files only read are regular files opened without blocking; a replacement leaves the old file or
// the new one and nothing beside them, even when its process is killed half-way.

#include "platform/sys/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Checks opening for reading, folder creation and whole-file replacement against a real folder.
// The fixture makes a fresh folder under /tmp for each test and removes it with its contents
// afterwards; its helpers turn a bare name into a path there. The replacement tests call Open,
// write through handle() and then either commit, let the object go out of scope or kill its
// process, after which the folder listing and the file's text show what is left.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place with the name it chose.
        char pattern[] = "/tmp/tn-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    void WriteText(const std::string& name, const std::string& text) const {
        // The temporary stream is destroyed at the end of the statement, so the text is flushed
        // and the file closed before the test goes on.
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    std::string ReadText(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The order of a directory listing is unspecified, so the tests compare only the number of
    // names or a list of one.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
        return names;
    }

    fs::path folder_;
};

// A single write must take the whole text; a short write counts as failure and is not continued.
bool WriteAll(int fd, const std::string& text) {
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

TEST_F(FilesTest, OnlyARegularFileOpensForReadingAndNothingBlocks) {
    WriteText("plain", "contents");
    // Nobody opens this pipe for writing, so an ordinary blocking open for reading would wait
    // without end. The call must return with EINVAL instead.
    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder");
    const int fd = OpenFileForReading(PathOf("plain").c_str());
    ASSERT_GE(fd, 0);
    char text[8] = {};
    EXPECT_EQ(::read(fd, text, sizeof text), 8);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks as usual";
    ::close(fd);

    const struct {
        std::string path;
        int error;
    } kRefused[] = {{PathOf("missing"), ENOENT},
                    {PathOf("pipe"), EINVAL},
                    {PathOf("folder"), EINVAL},
                    {"/dev/null", EINVAL}};
    for (const auto& c : kRefused) {
        // Cleared so that an error left by the case before cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(OpenFileForReading(c.path.c_str()), -1) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

// A folder is made once and found again; a file in its place is no folder.
TEST_F(FilesTest, CreateFolderMakesAFolderOrFindsOne) {
    EXPECT_TRUE(CreateFolder(PathOf("made/").c_str()));
    EXPECT_TRUE(fs::is_directory(folder_ / "made"));
    EXPECT_TRUE(CreateFolder(PathOf("made").c_str()));
    WriteText("file", "x");
    EXPECT_FALSE(CreateFolder(PathOf("file").c_str()));
    // Only the last part of a path is created; a missing parent is a failure.
    EXPECT_FALSE(CreateFolder(PathOf("missing/inner").c_str()));
}

TEST_F(FilesTest, CommitPutsTheNewContentsInPlaceWithTheOldPermissions) {
    WriteText("image.tga", "old");
    ASSERT_EQ(::chmod(PathOf("image.tga").c_str(), 0640), 0);
    // The longest name a file may have: the replacement needs no longer one beside it.
    const std::string longest(255, 'n');
    for (const std::string& name : {std::string("image.tga"), std::string("new.tga"), longest}) {
        const size_t before = Names().size();
        FileReplacement file;
        ASSERT_TRUE(file.Open(PathOf(name))) << name.size();
        ASSERT_TRUE(WriteAll(file.handle(), "new " + name));
        EXPECT_EQ(Names().size(), before) << "nothing shows before the commit";
        ASSERT_TRUE(file.Commit()) << name.size();
        EXPECT_EQ(ReadText(name), "new " + name);
    }
    struct stat info {};
    ASSERT_EQ(::stat(PathOf("image.tga").c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits, which must still be the 0640 set
    // before the replacement.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // image.tga replaced itself while the other two names each added a file: 1 + 2 = 3, with
    // nothing left beside them.
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(FilesTest, AnAbandonedReplacementLeavesTheOldFileAlone) {
    WriteText("image.tga", "old");
    {
        FileReplacement file;
        ASSERT_TRUE(file.Open(PathOf("image.tga")));
        ASSERT_TRUE(WriteAll(file.handle(), "half"));
    }
    EXPECT_EQ(ReadText("image.tga"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"image.tga"});
    FileReplacement folder;
    EXPECT_FALSE(folder.Open(folder_.string())) << "a folder is never replaced";
    EXPECT_FALSE(folder.Open(PathOf("no folder/image.tga")));
}

TEST_F(FilesTest, AReplacementKilledHalfWayLeavesOnlyTheOldFile) {
    WriteText("image.tga", "old");
    // Through this pipe the child tells the parent that its data is written, so the kill cannot
    // come too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child makes no test assertions and leaves through _exit, so it never runs the fixture's
    // TearDown on the shared folder.
    if (child == 0) {
        FileReplacement file;
        const std::string block(1 << 20, 'x');
        const bool written = file.Open(PathOf("image.tga")) && WriteAll(file.handle(), block);
        const char answer = written ? 'w' : 'f';
        // Keeps the replacement open and uncommitted until SIGKILL arrives. No destructor runs
        // then, so whatever tidies up cannot depend on one.
        if (::write(ready[1], &answer, 1) == 1) ::pause();
        ::_exit(1);
    }
    char answer = 0;
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'w');
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(Names(), std::vector<std::string>{"image.tga"});
    EXPECT_EQ(ReadText("image.tga"), "old");
}

}  // namespace
}  // namespace platform
