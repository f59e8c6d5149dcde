// Whole-file reads and crash-safe whole-file replacement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::prf {

enum class ReadResult { Read, Missing, Unreadable };

// Reads at most maxBytes of a regular file. Missing: nothing exists at path; Unreadable: it is
// not a regular file or cannot be opened or read.
ReadResult ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes);

// Writes bytes to a new file beside path, flushes it to disk and renames it over path, then
// flushes the directory. On any failure the temporary file is removed and path is untouched.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace platform::prf
