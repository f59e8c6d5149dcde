// Text handles for the help initialisation record.
#include <mutex>
#include <vector>

#include "platform/hlp/help_internal.h"

namespace platform {
namespace {

struct TextTable {
    std::mutex lock;
    std::vector<std::string> texts;  // handle n is texts[n - 1]
};

TextTable& Texts() {
    static auto* table = new TextTable;  // outlives static destruction, like the window tables
    return *table;
}

}  // namespace

HELPTEXT MakeHelpText(const char* text) {
    if (text == nullptr) return 0;
    TextTable& t = Texts();
    std::lock_guard<std::mutex> hold(t.lock);
    for (size_t i = 0; i < t.texts.size(); ++i) {
        if (t.texts[i] == text) return static_cast<HELPTEXT>(i + 1);
    }
    t.texts.emplace_back(text);
    return static_cast<HELPTEXT>(t.texts.size());
}

namespace help {

std::string LookUpHelpText(HELPTEXT handle) {
    TextTable& t = Texts();
    std::lock_guard<std::mutex> hold(t.lock);
    return handle == 0 || handle > t.texts.size() ? std::string() : t.texts[handle - 1];
}

}  // namespace help
}  // namespace platform
