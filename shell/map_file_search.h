// File-presence tests for the map folders beside the program.
#pragma once

namespace shell {

// 0 when at least one normal file matches the pattern, else the search's error code.
int AnyFileMatches(const char* pattern);
// 0 when folder (in the program folder) holds files "*" + extension, else the search's error
// code (ERROR_FILENAME_EXCED_RANGE when the pattern would not fit a path).
int SearchMapFiles(const char* folder, const char* extension);

}  // namespace shell
