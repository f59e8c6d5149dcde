// A temporary folder removed with its files at the end of the test, and whole-file reads and
// writes for checking the files a test makes there.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

// mkdtemp creates the folder, and path_ holds its name until the destructor removes it. An empty
// path_ means creation failed, so made() comes before any use of operator/, which would otherwise
// turn "a" into "/a". The free functions work on any path and treat a file that cannot be opened
// as empty.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "tn_test_XXXXXX";
        // mkdtemp replaces the six X's in place, so pattern now holds the real name.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (path_.empty()) return;
        // A test may have made the folder read-only, which would stop its entries being deleted.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    bool made() const { return !path_.empty(); }

  private:
    std::string path_;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::string ReadWholeFile(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes as this statement ends, so the bytes are flushed before
    // returning; earlier content is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
