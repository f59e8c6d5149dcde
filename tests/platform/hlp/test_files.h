// File names of the test process's own: CTest runs the cases of one program side by side, so a
// shared name would be written by one case while another reads it. The files go when the process
// ends, so runs leave nothing behind in the temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

class TestFileList {
  public:
    ~TestFileList() {
        for (const std::string& path : paths_) std::remove(path.c_str());
    }
    void Add(const std::string& path) { paths_.push_back(path); }

  private:
    std::vector<std::string> paths_;
};

inline std::string TestFilePath(const std::string& name) {
    static TestFileList files;
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
    files.Add(path);
    return path;
}
