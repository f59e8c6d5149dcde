// The check that a numeric field's text fits its format.
#include <cctype>
#include <cstring>

#include "platform/fef/fef.h"

namespace platform {
namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Counts the digits from *p on and moves p past them.
uint32_t TakeDigits(const char*& p, const char* end) {
    uint32_t count = 0;
    while (p < end && IsDigit(*p)) {
        ++p;
        ++count;
    }
    return count;
}

}  // namespace

bool FitsNumericFormat(const char* text, uint16_t integerDigits, uint16_t decimalDigits) {
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end && *p == ' ') ++p;
    while (end > p && end[-1] == ' ') --end;
    if (p < end && *p == '-') ++p;
    if (TakeDigits(p, end) > integerDigits) return false;
    if (p < end && *p == '.') {
        if (decimalDigits == 0) return false;
        ++p;
        if (TakeDigits(p, end) > decimalDigits) return false;
    }
    return p == end;
}

}  // namespace platform
