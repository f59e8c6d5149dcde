// A main engine context in the global block, built-in defaults in place, and a program folder of
// its own for the profiles.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"

namespace shell_test {

class ShellDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    engine::PixelFormatRequest request_{};
};

// ShellDefaultsTest with a fresh, empty program folder.
class ProgramFolderTest : public ShellDefaultsTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string FilePath(const char* name) const { return (folder_ / name).string(); }
    // Stores the bytes as the value of (app, key) in the folder's profile file, as they are.
    void WriteProfileValue(const char* file, const char* app, const char* key, const void* data,
                           uint32_t size) const;

    std::filesystem::path folder_;
};

}  // namespace shell_test
