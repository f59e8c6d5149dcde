// String values: text stored with its terminating zero.
#include <cstring>
#include <vector>

#include "platform/prf/prf.h"

namespace platform {

bool WriteProfileString(HINI ini, const char* app, const char* key, const char* text) {
    if (text == nullptr) return false;
    return WriteProfileData(ini, app, key, text, static_cast<uint32_t>(std::strlen(text) + 1));
}

uint32_t QueryProfileString(HINI ini, const char* app, const char* key, const char* defaultText, char* buffer,
                            uint32_t size) {
    if (buffer == nullptr || size == 0) return 0;
    uint32_t stored = 0;
    std::vector<char> value;
    if (QueryProfileSize(ini, app, key, &stored)) {
        value.resize(stored);
        if (!QueryProfileData(ini, app, key, value.data(), &stored)) stored = 0;
        value.resize(stored);
    } else {
        const char* text = defaultText == nullptr ? "" : defaultText;
        value.assign(text, text + std::strlen(text));
    }
    // The text ends at its first zero, or with the value when it was stored without one.
    size_t length = 0;
    while (length < value.size() && value[length] != '\0') ++length;
    if (length > size - 1) length = size - 1;
    if (length > 0) std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return static_cast<uint32_t>(length);
}

}  // namespace platform
