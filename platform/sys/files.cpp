#include "platform/sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

std::atomic<unsigned> gTemporaryCounter{0};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A short name in the folder that no other replacement of this process or another one uses at
// the same time; it does not grow with the target's name, which may be as long as a name can be.
std::string TemporaryNameIn(const std::string& folder) {
    return folder + "/.tn" + std::to_string(::getpid()) + "-" +
           std::to_string(gTemporaryCounter.fetch_add(1)) + ".tmp";
}

// Gives the unnamed file open on fd the name path; false when path exists or the link is refused.
bool LinkUnnamed(int fd, const std::string& path) {
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    // A process without the privilege an empty path needs links the descriptor's entry in /proc.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void SyncFolder(const std::string& folder) {
    const int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool CreateFolder(const char* path) {
    if (::mkdir(path, 0777) == 0) return true;
    struct stat st {};
    return errno == EEXIST && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

int OpenFileForReading(const char* path) {
    const int fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

FileReplacement::~FileReplacement() {
    Abandon();
}

bool FileReplacement::Open(const std::string& target) {
    Abandon();
    if (target.empty()) return false;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return false;
    target_ = target;
    const std::string folder = FolderOf(target);
    fd_ = OpenRetrying(folder.c_str(), O_TMPFILE | O_RDWR, 0666);
    // EISDIR: a kernel without unnamed files; EOPNOTSUPP: a file system without them.
    if (fd_ < 0 && (errno == EISDIR || errno == EOPNOTSUPP)) {
        temporary_ = TemporaryNameIn(folder);
        fd_ = OpenRetrying(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd_ < 0) temporary_.clear();
    }
    if (fd_ < 0) return false;
    // The replacement takes the old file's permissions; a new file gets the usual ones (umask).
    if (exists) ::fchmod(fd_, old.st_mode & 07777);
    return true;
}

// Names the unnamed contents: the target itself when there is no file yet, else a temporary
// name that the rename then puts over the old file.
bool FileReplacement::PlaceUnnamed() {
    if (LinkUnnamed(fd_, target_)) {
        temporary_ = target_;
        return true;
    }
    const std::string name = TemporaryNameIn(FolderOf(target_));
    if (!LinkUnnamed(fd_, name)) return false;
    temporary_ = name;
    return true;
}

bool FileReplacement::Commit() {
    if (fd_ < 0) return false;
    // The data is on disk before any name leads to it.
    if (::fsync(fd_) != 0 || (temporary_.empty() && !PlaceUnnamed())) {
        Abandon();
        return false;
    }
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!closed || (temporary_ != target_ && std::rename(temporary_.c_str(), target_.c_str()) != 0)) {
        Abandon();
        return false;
    }
    temporary_.clear();
    // The contents are in place; a failed folder flush only weakens durability.
    SyncFolder(FolderOf(target_));
    return true;
}

void FileReplacement::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace platform
