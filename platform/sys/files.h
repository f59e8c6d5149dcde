// Files of the stand-in layer: opening a file that is only read, making a folder, and replacing a
// file so that neither a failed write nor a killed process costs the old file or leaves anything
// beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Opens the file at a native path for reading. The open does not block (a named pipe or a device
// cannot stall it) and only a regular file is kept. Returns a blocking, close-on-exec descriptor,
// or -1 with errno set: ENOENT when nothing exists at path, EINVAL for anything but a regular file.
int OpenFileForReading(const char* path);

// Makes the folder at a native path; true when it was made or a folder is there already.
bool CreateFolder(const char* path);

// Writes all size bytes to fd, again after an interrupted or short write; false when one fails.
bool WriteAll(int fd, const uint8_t* data, size_t size);

// The new contents of a file, written beside it and put in its place only when complete.
class FileReplacement {
  public:
    FileReplacement() = default;
    ~FileReplacement();  // a replacement never committed is discarded
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the file for the new contents in the target's folder, open for reading and writing,
    // with the permissions of the file it replaces. Where the file system allows it the file has
    // no name until Commit, so a process killed meanwhile leaves nothing; elsewhere it has a short
    // hidden name of its own. False when the folder cannot take it, or target is a folder.
    bool Open(const std::string& target);
    int handle() const { return fd_; }
    // Flushes the contents to disk, then puts them in the target's place and flushes the folder.
    // False (the new contents discarded, the target untouched) when any step fails.
    bool Commit();
    // Closes and discards the new contents.
    void Abandon();

  private:
    bool PlaceUnnamed();

    std::string target_;
    std::string temporary_;  // the new contents' name while they have one, else empty
    int fd_ = -1;
};

}  // namespace platform
