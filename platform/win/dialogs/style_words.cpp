// The meaning of template style words: the window and text words known here, the control
// classes' words as they register them.
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/gpi/gpi.h"
#include "platform/win/dialogs.h"

namespace platform {
namespace {

struct StyleWords {
    std::mutex lock;
    std::unordered_map<std::string, uint32_t> values{
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
        {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
        {"WS_SYNCPAINT", WS_SYNCPAINT},
        {"DT_LEFT", DT_LEFT},
        {"DT_CENTER", DT_CENTER},
        {"DT_RIGHT", DT_RIGHT},
        {"DT_TOP", DT_TOP},
        {"DT_VCENTER", DT_VCENTER},
        {"DT_BOTTOM", DT_BOTTOM},
    };
};

StyleWords& Words() {
    static StyleWords* words = new StyleWords;  // outlives static destruction
    return *words;
}

}  // namespace

bool RegisterDialogStyleWord(const char* word, uint32_t value) {
    if (word == nullptr || *word == '\0') return false;
    std::lock_guard<std::mutex> hold(Words().lock);
    Words().values[word] = value;
    return true;
}

bool LookUpDialogStyleWord(const char* word, uint32_t* value) {
    if (word == nullptr || value == nullptr) return false;
    std::lock_guard<std::mutex> hold(Words().lock);
    auto it = Words().values.find(word);
    if (it == Words().values.end()) return false;
    *value = it->second;
    return true;
}

}  // namespace platform
