// RECALL.INI: the four most recently opened images, each path stored as its characters without a
// terminating zero.
#include <cstring>
#include <string>
#include <vector>

#include "shell/parameter_block.h"
#include "shell/profile_access.h"
#include "shell/program_profiles.h"

namespace shell {

namespace {

constexpr const char* kImageRecall = "IMAGERECALL";

std::string RecallKey(int n) {
    return "RECALLIMAGE" + std::to_string(n);
}

// Absent ends the loop of ReadRecentImages, while Refused skips one key and lets the following
// ones be tried.
enum class StoredPath { Absent, Refused, Read };

// A path that would not fit its buffer whole, or that holds a zero, is refused rather than cut.
StoredPath ReadStoredPath(platform::HINI ini, int n, char* buffer) {
    const std::string key = RecallKey(n);
    uint32_t size = 0;
    if (!platform::QueryProfileSize(ini, kImageRecall, key.c_str(), &size)) return StoredPath::Absent;
    // Equal to the buffer size is already too long, because the terminating zero added below takes
    // one more byte.
    if (size == 0 || size >= kPathBufferBytes) return StoredPath::Refused;
    std::vector<char> path(size);
    if (!ReadExactValue(ini, kImageRecall, key.c_str(), path.data(), size)) return StoredPath::Refused;
    if (std::memchr(path.data(), '\0', size) != nullptr) return StoredPath::Refused;
    std::memcpy(buffer, path.data(), size);
    buffer[size] = '\0';
    return StoredPath::Read;
}

}  // namespace

void ReadRecentImages() {
    RecentImageList& list = gRecentImageList;
    // Cleared before the profile is opened, so a profile that cannot be opened leaves an empty
    // list.
    list.count = 0;
    ProgramProfile profile("RECALL");
    if (!profile) return;
    for (int n = 1; n <= kRecentImages; ++n) {
        // The target is the next free slot, not slot n - 1: when key 2 is refused, key 3 lands in
        // paths[1] and the list has no gap.
        const StoredPath result = ReadStoredPath(profile.handle(), n, list.paths[list.count]);
        if (result == StoredPath::Absent) break;
        if (result == StoredPath::Read) ++list.count;
    }
}

void WriteRecentImages() {
    ProgramProfile profile("RECALL");
    if (!profile) return;
    // Limits the count to the array, so that the loop below stays inside paths.
    const uint8_t count = gRecentImageList.count <= kRecentImages ? gRecentImageList.count : kRecentImages;
    for (int n = 1; n <= count; ++n) {
        const char* path = gRecentImageList.paths[n - 1];
        // The length leaves out the terminating zero, since ReadStoredPath refuses a value that
        // holds one.
        platform::WriteProfileData(profile.handle(), kImageRecall, RecallKey(n).c_str(), path,
                                   static_cast<uint32_t>(strnlen(path, kPathBufferBytes - 1)));
    }
    platform::WriteProfileData(profile.handle(), kImageRecall, "IMAGESAVAILABLEFORRECALL", &count, 1);
}

}  // namespace shell
