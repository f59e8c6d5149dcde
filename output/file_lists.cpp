// Filling list boxes with the files of a folder that match a wildcard.
#include <cstring>
#include <string>

#include "output/file_dialogs.h"
#include "platform/win/win.h"
#include "shell/map_file_search.h"

namespace output {
namespace {

// "All Formats" lists the readable patterns; EPS files are only ever written.
constexpr const char* kReadablePatterns[] = {"*.TGA", "*.TIF", "*.PCD", "*.RAS", "*.IFF",
                                             "*.PCX", "*.BMP", "*.GIF", "*.JPG", "*.PCT"};

bool IsAllFormats(const char* pattern) {
    return std::strcmp(pattern, FormatEntryText(kAllFormatsIndex)) == 0;
}

}  // namespace

void ListImageFiles(const char* directoryAndPattern, platform::HWND dialog, uint16_t listId,
                    const char* pattern) {
    platform::SendDialogItemMessage(dialog, listId, platform::LM_DELETEALL, 0, 0);
    if (!IsAllFormats(pattern)) {
        shell::ListMatchingFiles(directoryAndPattern, dialog, listId);
        return;
    }
    std::string directory = directoryAndPattern;
    const size_t patternLength = std::strlen(pattern);
    if (directory.size() < patternLength) return;
    directory.erase(directory.size() - patternLength);
    for (const char* readable : kReadablePatterns)
        shell::ListMatchingFiles((directory + readable).c_str(), dialog, listId);
}

}  // namespace output
