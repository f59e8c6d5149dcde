/*
 * Reads a whole file up to a limit, and replaces one through FileReplacement.
 */
#include "platform/prf/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/files.h"

namespace platform::prf {

ReadResult ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes) {
    bytes->clear();
    const int fd = OpenFileForReading(path.c_str());
    // errno must be read before another call can change it.
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return ReadResult::Unreadable;
    }
    // The smaller of limit and file size: with maxBytes 100, a 300-byte file yields its first 100
    // bytes and still counts as Read.
    bytes->resize(maxBytes < static_cast<size_t>(info.st_size) ? maxBytes
                                                               : static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (n == 0) break;  // the file shrank while being read
        got += static_cast<size_t>(n);
    }
    // Drops the zero bytes left at the end when fewer came than the size promised.
    bytes->resize(got);
    ::close(fd);
    return ReadResult::Read;
}

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FileReplacement file;
    // Commit is reached only when WriteAll has succeeded.
    return file.Open(path) && WriteAll(file.handle(), bytes.data(), bytes.size()) && file.Commit();
}

}  // namespace platform::prf
