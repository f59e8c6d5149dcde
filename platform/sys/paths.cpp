// Program paths ("\" separators, drive letters) in native form, path parts, the program folder.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/sys/sys.h"

namespace platform {
namespace {

// Turns program paths into native ones, splits them into parts and finds the running executable's
// folder. SplitPath passes its input through NativePath first, so it only has to look for "/";
// QueryProgramDirectory splits the executable's path once and keeps the result for later calls.
bool HasDrive(const std::string& path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string ReadExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        // readlink cuts a long path without an error, so a completely filled buffer may be
        // incomplete and is tried again at twice the size.
        if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string NativePath(const std::string& programPath) {
    std::string path = programPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (HasDrive(path)) path.erase(0, 2);
    return path;
}

std::string QueryProgramDirectory() {
    static const std::string directory = SplitPath(ReadExecutablePath()).directory;
    return directory;
}

PathParts SplitPath(const std::string& path) {
    const std::string native = NativePath(path);
    const size_t slash = native.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    PathParts parts;
    parts.directory = native.substr(0, nameStart);
    const std::string file = native.substr(nameStart);
    const size_t dot = file.rfind('.');
    // A leading dot starts no extension: ".profile" is all name, while "a.tar.gz" gives "a.tar"
    // and ".gz".
    if (dot == std::string::npos || dot == 0 || file == "..") {
        parts.name = file;
    } else {
        parts.name = file.substr(0, dot);
        parts.extension = file.substr(dot);
    }
    return parts;
}

}  // namespace platform
