/*
 * Keeps the program folder in one function-local string, created on first use and replaceable
 * later, and builds file paths from it.
 */
#include <cstring>

#include "platform/sys/sys.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"

namespace shell {

namespace {

std::string& ProgramFolder() {
    static std::string folder = platform::QueryProgramDirectory();
    return folder;
}

}  // namespace

void SetProgramDirectory(const std::string& directory) {
    ProgramFolder() = directory.empty() || directory.back() == '/' ? directory : directory + "/";
}

bool BuildProgramFilePath(const char* name, const char* extension, char* path) {
    const std::string full = ProgramFolder() + name + extension;
    path[0] = '\0';
    // The terminating zero needs a byte too: a buffer of 260 takes at most 259 characters.
    if (full.size() >= kPathBufferBytes) return false;
    std::memcpy(path, full.c_str(), full.size() + 1);
    return true;
}

}  // namespace shell
