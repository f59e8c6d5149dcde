/*
 * Wraps the platform's profile calls: an object opens a profile beside the program, holds its
 * writes and closes it at the end of its life, and two readers copy raw values through its handle,
 * one accepting a shorter value and the other only an exact size.
 */
#include "shell/profile_access.h"

#include <cstring>
#include <vector>

#include "shell/parameter_block.h"
#include "shell/program_profiles.h"

namespace shell {

ProgramProfile::ProgramProfile(const char* name) {
    char path[kPathBufferBytes];
    if (BuildProgramFilePath(name, ".INI", path)) handle_ = platform::OpenProfile(path);
    if (handle_ != 0) platform::HoldProfileWrites(handle_);
}

// Closing releases the hold: the profile's changes are written here.
ProgramProfile::~ProgramProfile() {
    if (handle_ != 0) platform::CloseProfile(handle_);
}

bool ReadStoredValue(platform::HINI ini, const char* app, const char* key, void* buffer, uint32_t size) {
    uint32_t length = size;
    return platform::QueryProfileData(ini, app, key, buffer, &length);
}

bool ReadExactValue(platform::HINI ini, const char* app, const char* key, void* buffer, uint32_t size) {
    uint32_t stored = 0;
    if (!platform::QueryProfileSize(ini, app, key, &stored) || stored != size) return false;
    // Read into a scratch block first, so that a failed or short read leaves the caller's buffer
    // untouched.
    std::vector<uint8_t> value(size);
    uint32_t length = size;
    if (!platform::QueryProfileData(ini, app, key, value.data(), &length) || length != size) return false;
    std::memcpy(buffer, value.data(), size);
    return true;
}

}  // namespace shell
