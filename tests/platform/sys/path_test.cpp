// Program paths in native form, path parts and the program folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/sys/sys.h"

namespace platform {
namespace {

// Checks how program paths with drives and backslashes become native ones, how a path is split and
// where the program folder is. SplitPath also gives its parts in native form, and joining
// directory, name and extension restores the native path. The last test relies on that to rebuild
// the path of the running executable.
TEST(Paths, NativePathTakesBackslashesAndDrives) {
    struct Case {
        const char* program;
        const char* native;
    } cases[] = {
        {"C:\\TN\\texture\\bricks.txr", "/TN/texture/bricks.txr"},
        {"c:\\", "/"},
        {"D:relative\\file.pal", "relative/file.pal"},
        {"\\rooted\\name", "/rooted/name"},
        {"plugin\\blur.so", "plugin/blur.so"},
        {"/already/native", "/already/native"},
        {"name:with colon", "name:with colon"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NativePath(c.program), c.native) << c.program;
}

// The directory keeps its final slash and the extension its dot. The last dot counts, so
// archive.tar.gz gives archive.tar and .gz, but .profile and .. are names without an extension.
TEST(Paths, SplitPathGivesDirectoryNameAndExtension) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"C:\\images\\photo.tga", "/images/", "photo", ".tga"},
        {"/home/user/archive.tar.gz", "/home/user/", "archive.tar", ".gz"},
        {"relative/dir\\name", "relative/dir/", "name", ""},
        {"file.", "", "file", "."},
        {"/dir/.profile", "/dir/", ".profile", ""},
        {"/dir/..", "/dir/", "..", ""},
        {"/dir/", "/dir/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const PathParts parts = SplitPath(c.path);
        // The C: of the first case is dropped, not reported.
        EXPECT_EQ(parts.drive, "") << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

TEST(Paths, ProgramDirectoryHoldsTheRunningExecutable) {
    char exe[PATH_MAX] = {};
    // readlink adds no terminator, so the last byte of the zeroed buffer is kept free for it.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string directory = QueryProgramDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    const PathParts parts = SplitPath(exe);
    EXPECT_EQ(directory + parts.name + parts.extension, exe);
}

}  // namespace
}  // namespace platform
