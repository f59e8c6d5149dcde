// File names of the test process's own: CTest runs the cases of one program side by side, so a
// shared name would be written by one case while another reads it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

inline std::string TestFilePath(const std::string& name) {
    return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}
