// Searching the map folders for their files, and listing the files of a folder.
#include "shell/map_file_search.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/sys.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"

namespace shell {

// Only the result code of the first search step matters. The search handle is closed on success
// alone, since a failed search opens none.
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
    // The error code is nonzero, so callers that test for 0 treat an overlong pattern like a
    // folder without files.
    if (!BuildProgramFilePath(name.c_str(), extension, pattern)) return platform::ERROR_FILENAME_EXCED_RANGE;
    return AnyFileMatches(pattern);
}

void ListMatchingFiles(const char* wildcardPath, platform::HWND dialog, uint16_t listId) {
    if (std::strlen(wildcardPath) >= shell::kPathBufferBytes) return;
    std::vector<std::string> names;
    platform::HDIR search = 0;
    platform::FoundFile found{};
    // The first call already delivers a name, hence the loop that stores before it asks for the
    // next.
    if (platform::FindFirstFile(wildcardPath, &search, &found) == platform::NO_ERROR) {
        do {
            names.emplace_back(found.name);
        } while (platform::FindNextFile(search, &found) == platform::NO_ERROR);
        platform::FindClose(search);
    }
    // Sorted without regard to case, so "Bark" comes after "awning".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    // Each name is appended at the end, which keeps the sorted order. The message is sent, not
    // posted, so the string outlives its use.
    for (const std::string& name : names) {
        platform::SendDialogItemMessage(dialog, listId, platform::LM_INSERTITEM,
                                        static_cast<uint16_t>(platform::LIT_END),
                                        reinterpret_cast<platform::MPARAM>(name.c_str()));
    }
}

}  // namespace shell
