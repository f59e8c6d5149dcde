// Searching the map folders for their files.
#include "shell/map_file_search.h"

#include <string>

#include "platform/sys/sys.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"

namespace shell {

int AnyFileMatches(const char* pattern) {
    platform::HDIR search = 0;
    platform::FoundFile found{};
    const int result = platform::FindFirstFile(pattern, &search, &found);
    if (result == platform::NO_ERROR) platform::FindClose(search);
    return result;
}

int SearchMapFiles(const char* folder, const char* extension) {
    char pattern[kPathBufferBytes];
    const std::string name = std::string(folder) + "/*";
    if (!BuildProgramFilePath(name.c_str(), extension, pattern)) return platform::ERROR_FILENAME_EXCED_RANGE;
    return AnyFileMatches(pattern);
}

}  // namespace shell
