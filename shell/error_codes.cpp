/*
 * Turns an error code into the string ids and icon of its message box, then loads those strings
 * into the caller's buffers. The lookup is a linear scan with a general text as fallback, so it
 * has an answer for unknown codes too.
 */
#include "shell/error_codes.h"

#include "platform/res/resources.h"

namespace shell {

namespace {

struct ErrorEntry {
    int32_t code;
    uint32_t text;
};

constexpr uint32_t kGeneralErrorText = 18;
constexpr int32_t kResourcesLowCode = -13;
constexpr uint32_t kResourcesLowText = 228;
constexpr uint32_t kWarningTitle = 229;  // "Warning"

// Codes without a row, such as -8, -9 and even 0, fall back to text 18. Code -13 is absent because
// it also needs the warning title and icon, and is handled before the scan.
constexpr ErrorEntry kErrorTexts[] = {
    {-1, 18},  {-2, 19},   {-3, 20},   {-4, 21},   {-5, 22},   {-6, 23},   {-7, 24},   {-10, 25},
    {-11, 26}, {-12, 166}, {-14, 262}, {-15, 277}, {-16, 386}, {-17, 409}, {-18, 412}, {-19, 413},
};

}  // namespace

ErrorMessageIds QueryErrorMessageIds(int32_t code) {
    if (code == kResourcesLowCode) return {kWarningTitle, kResourcesLowText, ErrorIcon::Warning};
    for (const ErrorEntry& entry : kErrorTexts) {
        if (entry.code == code) return {kErrorTitleString, entry.text, ErrorIcon::Error};
    }
    return {kErrorTitleString, kGeneralErrorText, ErrorIcon::Error};
}

ErrorIcon LoadErrorMessageTexts(int32_t code, char* title, char* text) {
    const ErrorMessageIds ids = QueryErrorMessageIds(code);
    platform::LoadStringResource(0, ids.title, title, kMessageBufferBytes);
    platform::LoadStringResource(0, ids.text, text, kMessageBufferBytes);
    return ids.icon;
}

}  // namespace shell
