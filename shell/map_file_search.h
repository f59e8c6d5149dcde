// File-presence tests for the map folders beside the program, and file lists of a folder.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace shell {

// 0 when at least one normal file matches the pattern, else the search's error code.
int AnyFileMatches(const char* pattern);
// 0 when folder (in the program folder) holds files "*" + extension, else the search's error
// code (ERROR_FILENAME_EXCED_RANGE when the pattern would not fit a path).
int SearchMapFiles(const char* folder, const char* extension);

// Inserts the names of the normal files matching the wildcard path into the list box, sorted
// ascending, after what it holds. Nothing when none match or the path is too long.
void ListMatchingFiles(const char* wildcardPath, platform::HWND dialog, uint16_t listId);

}  // namespace shell
