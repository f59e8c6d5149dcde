/*
 * Checks single words of a script and converts those that hold a value. A test covers the whole
 * word, so one stray character at the end makes it fail. ParseNumber and ParseColour write their
 * result only on success, which leaves the caller's value untouched otherwise.
 */
#include "platform/res/tnrc/rc_values.h"

#include <cctype>
#include <charconv>

namespace tnrc {

namespace {

bool AllOf(const std::string& word, size_t from, int (*test)(int)) {
    for (size_t i = from; i < word.size(); ++i) {
        // The cast matters: the <cctype> functions are undefined for the negative values a plain
        // char can have.
        if (!test(static_cast<unsigned char>(word[i]))) return false;
    }
    return true;
}

int IsStyleChar(int c) {
    return std::isupper(c) || std::isdigit(c) || c == '_';
}

}  // namespace

bool ParseNumber(const std::string& word, int64_t min, int64_t max, int64_t* value) {
    const bool negative = !word.empty() && word[0] == '-';
    const size_t start = negative ? 1 : 0;
    // At least one character must follow the prefix. A bare "0x" is therefore read as decimal,
    // stops at the "x" and is refused.
    const bool hex =
        word.size() > start + 2 && word[start] == '0' && (word[start + 1] == 'x' || word[start + 1] == 'X');
    const size_t digits = start + (hex ? 2 : 0);
    if (digits >= word.size()) return false;
    int64_t magnitude = 0;
    const char* end = word.data() + word.size();
    const auto [stop, status] = std::from_chars(word.data() + digits, end, magnitude, hex ? 16 : 10);
    // from_chars takes a minus sign of its own, so "--5" would get here with a magnitude of -5;
    // the last test refuses it. A number too large for 64 bits fails by its status.
    if (status != std::errc() || stop != end || magnitude < 0) return false;
    const int64_t v = negative ? -magnitude : magnitude;
    if (v < min || v > max) return false;
    *value = v;
    return true;
}

bool ParseColour(const std::string& word, uint32_t* argb) {
    // With exactly six hexadecimal digits ensured, stoul below can neither throw nor overflow:
    // "FF8000" gives 0xFFFF8000.
    if (word.size() != 6 || !AllOf(word, 0, std::isxdigit)) return false;
    *argb = 0xFF000000u | static_cast<uint32_t>(std::stoul(word, nullptr, 16));
    return true;
}

bool IsStyleWord(const std::string& word) {
    return !word.empty() && std::isupper(static_cast<unsigned char>(word[0])) && AllOf(word, 1, IsStyleChar);
}

bool IsName(const std::string& word) {
    return !word.empty() && std::isupper(static_cast<unsigned char>(word[0])) && AllOf(word, 1, std::isalnum);
}

bool IsDataKey(const std::string& word) {
    return !word.empty() && std::islower(static_cast<unsigned char>(word[0])) && AllOf(word, 1, std::isalnum);
}

}  // namespace tnrc
