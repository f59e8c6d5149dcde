// Numeric fields over dialog placeholders, through the formatted field kit.
#include "shell/numeric_fields.h"

#include <cstdio>
#include <cstdlib>

#include "platform/fef/fef.h"

namespace shell {
namespace {

// Sends one masked part of the format at a time. CreateNumericField passes 0 for the digit counts
// that its mask does not name, while edit is 1 in each call.
void SetFieldFormat(platform::HWND field, uint16_t mask, uint16_t integerDigits, uint16_t decimalDigits) {
    platform::FefFormat format;
    format.mask = mask;
    format.edit = 1;
    format.integerDigits = integerDigits;
    format.decimalDigits = decimalDigits;
    platform::SeiFefSetFormat(field, format);
}

}  // namespace

bool RegisterNumericFieldClass(platform::HAB anchor) {
    return platform::SeiFefRegisterClass(anchor);
}

void CreateNumericField(platform::HWND dialog, uint16_t placeholderId, uint16_t fieldId, float value,
                        uint16_t integerDigits, uint16_t decimalDigits) {
    platform::SWP place{};
    platform::QueryDialogItemPos(dialog, placeholderId, &place);
    // Moving the origin by 1 and taking 2 off each extent leaves a one-pel rim: a 60 x 20
    // placeholder at (10, 30) gets a 58 x 18 field at (11, 31).
    const platform::HWND field = platform::SeiFefCreateWindow(
        dialog, dialog, platform::WS_VISIBLE | platform::WS_GROUP | platform::WS_TABSTOP, place.x + 1,
        place.y + 1, place.cx - 2, place.cy - 2, fieldId);
    char text[32];
    // Left-justified to at least five characters, so 1.5 becomes "1.50 " with a trailing blank.
    // The size limit cuts a very large value to 31 characters.
    std::snprintf(text, sizeof text, "%-5.2f", static_cast<double>(value));
    platform::SeiFefSetValue(field, text);
    SetFieldFormat(field, platform::FEF_EDIT, 0, 0);
    SetFieldFormat(field, platform::FEF_INTEGERDIGITS, integerDigits, 0);
    SetFieldFormat(field, platform::FEF_DECIMALDIGITS, 0, decimalDigits);
}

void SetNumericFieldText(platform::HWND dialog, uint16_t fieldId, const char* text) {
    platform::SeiFefSetValue(platform::QueryDialogItem(dialog, fieldId), text);
}

void QueryNumericFieldText(platform::HWND dialog, uint16_t fieldId, char* buffer, int32_t bufferBytes) {
    // Ends the buffer first, so a query that writes nothing leaves an empty string; a buffer of no
    // bytes is not touched.
    if (bufferBytes > 0) buffer[0] = '\0';
    platform::SeiFefQueryValue(platform::QueryDialogItem(dialog, fieldId), buffer, bufferBytes);
}

float QueryNumericFieldValue(platform::HWND dialog, uint16_t fieldId) {
    char text[32];
    QueryNumericFieldText(dialog, fieldId, text, sizeof text);
    // strtof stops at the first character that cannot belong to the number, so the padding in
    // "1.50 " does no harm.
    return std::strtof(text, nullptr);
}

}  // namespace shell
