// The error codes that reach the user, and the string-table entries of their message boxes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shell {

constexpr uint32_t kErrorTitleString = 17;  // "Tintora has encountered an error."

enum class ErrorIcon : uint8_t { Error, Warning };

struct ErrorMessageIds {
    uint32_t title;
    uint32_t text;
    ErrorIcon icon;
};

// The title, text and icon of a code's message box; a code without an entry of its own gets the
// general-error text.
ErrorMessageIds QueryErrorMessageIds(int32_t code);

constexpr size_t kMessageBufferBytes = 260;
// Loads the title and text of a code's message from the program's string table into buffers of
// kMessageBufferBytes; returns the icon.
ErrorIcon LoadErrorMessageTexts(int32_t code, char* title, char* text);

}  // namespace shell
