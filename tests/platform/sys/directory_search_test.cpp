// Directory search: case-insensitive patterns over normal files only.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/sys/sys.h"

namespace platform {
namespace {

class DirectorySearch : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array,
        // and folder is set only after the call.
        char pattern[] = "/tmp/tn_sys_search_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        for (const char* name : {"Photo.TGA", "b.tga", "notes.txt", "README", ".hidden.tga"}) {
            // Each file is as long as its own name, b.tga being 5 bytes, so Find() can check sizes
            // without a table.
            Write(name, std::string(std::strlen(name), 'x'));
        }
        // The directory and the link both fit *.tga by name, so only their kind can keep them out.
        // Linking to /dev/null gives a special file without the rights needed to create one.
        ASSERT_EQ(mkdir((folder + "/folder.tga").c_str(), 0755), 0);
        ASSERT_EQ(symlink("/dev/null", (folder + "/device.tga").c_str()), 0);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void Write(const std::string& name, const std::string& text) {
        FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    // Every name the search returns, checking each size against the name's length.
    std::set<std::string> Find(const std::string& pattern, int* first = nullptr) {
        std::set<std::string> names;
        HDIR search = 0;
        FoundFile found;
        int result = FindFirstFile(pattern.c_str(), &search, &found);
        // Hands out the first result separately, since an empty set does not tell how the search
        // began.
        if (first) *first = result;
        while (result == NO_ERROR) {
            // A name returned twice fails here, which the set alone would hide.
            EXPECT_TRUE(names.insert(found.name).second) << found.name;
            EXPECT_EQ(found.size, std::strlen(found.name));
            result = FindNextFile(search, &found);
        }
        EXPECT_EQ(result, ERROR_NO_MORE_FILES);
        if (search != 0) {
            // A finished search keeps reporting its end until it is closed, and the handle can be
            // closed only once.
            EXPECT_EQ(FindNextFile(search, &found), ERROR_NO_MORE_FILES);
            EXPECT_EQ(FindClose(search), NO_ERROR);
            EXPECT_EQ(FindClose(search), ERROR_INVALID_HANDLE);
        }
        return names;
    }

    std::string folder;
};

TEST_F(DirectorySearch, MatchesWithoutRegardToCaseAndSkipsDirectoriesDotAndSpecialFiles) {
    using Names = std::set<std::string>;
    // The "*.*" row includes README, which has no dot, so that pattern has to match every name
    // just as "*" does.
    struct Case {
        const char* pattern;
        Names expected;
    } cases[] = {
        {"*.tga", {"Photo.TGA", "b.tga"}},
        {"*.TGA", {"Photo.TGA", "b.tga"}},
        {"?.TgA", {"b.tga"}},
        {"p*o.t?a", {"Photo.TGA"}},
        {"*", {"Photo.TGA", "b.tga", "notes.txt", "README"}},
        {"*.*", {"Photo.TGA", "b.tga", "notes.txt", "README"}},
        {"readme", {"README"}},
        {"*.t*", {"Photo.TGA", "b.tga", "notes.txt"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(folder + "/" + c.pattern), c.expected) << c.pattern;
}

TEST_F(DirectorySearch, AcceptsProgramStylePaths) {
    std::string program = "C:" + folder + "\\*.txt";
    // Turns the folder's own slashes as well, so a folder /tmp/x is searched for as
    // C:\tmp\x\*.txt.
    std::replace(program.begin(), program.end(), '/', '\\');
    EXPECT_EQ(Find(program), std::set<std::string>{"notes.txt"});
}

TEST_F(DirectorySearch, ReportsNoMatchesAndMissingFolders) {
    int first = 0;
    EXPECT_TRUE(Find(folder + "/*.pal", &first).empty());
    EXPECT_EQ(first, ERROR_NO_MORE_FILES);
    // Starts at a value other than 0 to show that a failed search sets the handle to 0.
    HDIR search = 5;
    FoundFile found;
    EXPECT_EQ(FindFirstFile((folder + "/missing/*").c_str(), &search, &found), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(search, 0u);
    EXPECT_EQ(FindNextFile(12345, &found), ERROR_INVALID_HANDLE);
}

}  // namespace
}  // namespace platform
