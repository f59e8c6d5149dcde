// Where the real photographs of the image-file tests are (scripts/photo fetches them): the folder
// named by TN_PHOTO_DIR, or the default cache folder.
#pragma once

#include <cstdlib>
#include <string>

namespace test_support {

inline std::string PhotoPath(const std::string& name) {
    if (const char* dir = std::getenv("TN_PHOTO_DIR"); dir != nullptr && *dir != '\0') {
        return std::string(dir) + "/" + name;
    }
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");  // may be unset in a bare environment
    const std::string base =
        cache != nullptr && *cache != '\0' ? cache : std::string(home != nullptr ? home : "") + "/.cache";
    return base + "/tintora/photo/" + name;
}

}  // namespace test_support
