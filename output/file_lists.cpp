// Filling list boxes with the files of a folder that match a wildcard.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "output/file_dialogs.h"
#include "platform/sys/sys.h"
#include "platform/win/win.h"

namespace output {
namespace {

// "All Formats" lists the readable patterns; EPS files are only ever written.
constexpr const char* kReadablePatterns[] = {"*.TGA", "*.TIF", "*.PCD", "*.RAS", "*.IFF",
                                             "*.PCX", "*.BMP", "*.GIF", "*.JPG", "*.PCT"};

bool IsAllFormats(const char* pattern) {
    return std::strcmp(pattern, FormatEntryText(kAllFormatsIndex)) == 0;
}

}  // namespace

void ListMatchingFiles(const char* wildcardPath, platform::HWND dialog, uint16_t listId) {
    if (std::strlen(wildcardPath) >= shell::kPathBufferBytes) return;
    std::vector<std::string> names;
    platform::HDIR search = 0;
    platform::FoundFile found{};
    if (platform::FindFirstFile(wildcardPath, &search, &found) == platform::NO_ERROR) {
        do {
            names.emplace_back(found.name);
        } while (platform::FindNextFile(search, &found) == platform::NO_ERROR);
        platform::FindClose(search);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    for (const std::string& name : names) {
        platform::SendDialogItemMessage(dialog, listId, platform::LM_INSERTITEM,
                                        static_cast<uint16_t>(platform::LIT_END),
                                        reinterpret_cast<platform::MPARAM>(name.c_str()));
    }
}

void ListImageFiles(const char* directoryAndPattern, platform::HWND dialog, uint16_t listId,
                    const char* pattern) {
    platform::SendDialogItemMessage(dialog, listId, platform::LM_DELETEALL, 0, 0);
    if (!IsAllFormats(pattern)) {
        ListMatchingFiles(directoryAndPattern, dialog, listId);
        return;
    }
    std::string directory = directoryAndPattern;
    const size_t patternLength = std::strlen(pattern);
    if (directory.size() < patternLength) return;
    directory.erase(directory.size() - patternLength);
    for (const char* readable : kReadablePatterns)
        ListMatchingFiles((directory + readable).c_str(), dialog, listId);
}

}  // namespace output
