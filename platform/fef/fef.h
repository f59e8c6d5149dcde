// The formatted numeric field kit: an entry field that takes a decimal number of at most a
// given count of integer and decimal digits. Its text is the value; the program sets and reads
// it as text and converts it itself.
//
// Typing is checked against the format: digits, one point (when decimals are allowed) and a
// leading minus sign; what would give more digits than the format allows is refused with the
// alarm. Text set by the program is taken as it is. The owner gets WM_CONTROL (id,
// FEFN_CHANGE) with mp2 the field for every change of the text, typed or set, and FEFN_SETFOCUS
// and FEFN_KILLFOCUS as the focus comes and goes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "platform/win/win.h"

namespace platform {

constexpr const char* kNumericFieldClass = "seifef";

constexpr uint16_t FEFN_SETFOCUS = 1;
constexpr uint16_t FEFN_KILLFOCUS = 2;
constexpr uint16_t FEFN_CHANGE = 4;

// The format record: its size (40), a mask of the fields a call sets, then the fields.
struct FefFormat {
    uint16_t size = sizeof(FefFormat);
    uint16_t mask = 0;
    uint8_t reserved1[4] = {};
    uint8_t edit = 0;  // offset 8, set with FEF_EDIT
    uint8_t reserved2[9] = {};
    uint16_t integerDigits = 0;  // offset 18, set with FEF_INTEGERDIGITS
    uint16_t decimalDigits = 0;  // offset 20, set with FEF_DECIMALDIGITS
    uint8_t reserved3[18] = {};
};
static_assert(sizeof(FefFormat) == 40, "the format record is 40 bytes");
static_assert(offsetof(FefFormat, edit) == 8 && offsetof(FefFormat, integerDigits) == 18 &&
                  offsetof(FefFormat, decimalDigits) == 20,
              "the format fields sit where callers put them");

constexpr uint16_t FEF_EDIT = 2;
constexpr uint16_t FEF_INTEGERDIGITS = 16;
constexpr uint16_t FEF_DECIMALDIGITS = 32;

// A field made before any format is set takes this many integer and decimal digits.
constexpr uint16_t kDefaultIntegerDigits = 9;
constexpr uint16_t kDefaultDecimalDigits = 2;

// Registers the class (and the entry field it builds on). True when it is registered.
bool SeiFefRegisterClass(HAB anchor);
// A numeric field, child of parent and owned by owner, on the calling thread. 0 on failure.
HWND SeiFefCreateWindow(HWND parent, HWND owner, uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy,
                        uint16_t id);
// Sets the fields the record's mask names. False for a window that is no numeric field or a
// record of another size.
bool SeiFefSetFormat(HWND field, const FefFormat& format);
// The format's digit counts; false for a window that is no numeric field.
bool SeiFefQueryFormat(HWND field, uint16_t* integerDigits, uint16_t* decimalDigits);
bool SeiFefSetValue(HWND field, const char* text);
// Copies at most size - 1 characters of the text and a terminating 0; the characters copied.
int32_t SeiFefQueryValue(HWND field, char* buffer, int32_t size);

// Whether text (blanks around it allowed) is a number that fits the digit counts: a leading
// minus, integer digits, and a point with decimal digits when decimals are allowed.
bool FitsNumericFormat(const char* text, uint16_t integerDigits, uint16_t decimalDigits);

}  // namespace platform
