// The values a resource script writes: numbers, colours and style words.
#pragma once

#include <cstdint>
#include <string>

namespace tnrc {

// A decimal number (with an optional "-") or a hexadecimal one ("0x..."), within [min, max].
bool ParseNumber(const std::string& word, int64_t min, int64_t max, int64_t* value);
// Six hexadecimal digits RRGGBB; gives 0xFFRRGGBB (opaque).
bool ParseColour(const std::string& word, uint32_t* argb);
// An upper-case word of letters, digits and "_" that starts with a letter, e.g. "BS_PUSHBUTTON".
bool IsStyleWord(const std::string& word);
// A capital letter, then letters and digits, e.g. "WidthField": the name of a dialog or control.
bool IsName(const std::string& word);
// A lower-case-first word of letters and digits, e.g. "min" or "tickCount".
bool IsDataKey(const std::string& word);

}  // namespace tnrc
