// Writing a file so that a failed write never costs the file it replaces: the new contents go to a
// temporary file beside the target, which is renamed over the target only once it is complete.
#pragma once

#include <string>

namespace output {

class FileReplacement {
  public:
    FileReplacement() = default;
    ~FileReplacement();  // a replacement never committed is removed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file beside target, open for reading and writing; false when the
    // target's folder cannot take it (or target is a folder).
    bool Open(const std::string& target);
    int handle() const { return fd_; }
    // Closes the temporary file and renames it over the target; false (and the
    // temporary file removed, the target untouched) when any step fails.
    bool Commit();
    // Closes and removes the temporary file.
    void Abandon();

  private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace output
