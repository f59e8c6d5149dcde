#include "output/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace output {

namespace {

std::atomic<unsigned> gReplacementCounter{0};

// A name beside the target that no other save of this process or another one uses.
std::string TemporaryNameFor(const std::string& target) {
    return target + ".tn" + std::to_string(getpid()) + "-" +
           std::to_string(gReplacementCounter.fetch_add(1)) + ".tmp";
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The replacement takes the old file's permissions; a new file gets the usual ones (umask).
void CopyPermissions(int fd, const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0) fchmod(fd, info.st_mode & 07777);
}

}  // namespace

FileReplacement::~FileReplacement() {
    Abandon();
}

bool FileReplacement::Open(const std::string& target) {
    Abandon();
    if (target.empty() || IsFolder(target)) return false;
    target_ = target;
    temporary_ = TemporaryNameFor(target);
    do {
        fd_ = open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        temporary_.clear();
        return false;
    }
    CopyPermissions(fd_, target);
    return true;
}

bool FileReplacement::Commit() {
    if (fd_ < 0) return false;
    // The kit checked every write; close reports what the file system could not keep.
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Abandon();
        return false;
    }
    temporary_.clear();
    return true;
}

void FileReplacement::Abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace output
