// Numeric fields in dialogs: formatted entry fields placed over static placeholders, whose
// values the program sets and reads as text.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace shell {

// Registers the field class once, before any dialog that uses such fields.
bool RegisterNumericFieldClass(platform::HAB anchor);
// A field with the new id over the placeholder item (one pel inside it), showing value as
// "%-5.2f", taking integerDigits and decimalDigits. The placeholder stays beneath it.
void CreateNumericField(platform::HWND dialog, uint16_t placeholderId, uint16_t fieldId, float value,
                        uint16_t integerDigits, uint16_t decimalDigits);
void SetNumericFieldText(platform::HWND dialog, uint16_t fieldId, const char* text);
void QueryNumericFieldText(platform::HWND dialog, uint16_t fieldId, char* buffer, int32_t bufferBytes);
// The field's text read as a number (0 when it holds none).
float QueryNumericFieldValue(platform::HWND dialog, uint16_t fieldId);

}  // namespace shell
