// The numeric field class: the entry field's editing, with typing checked against the format.
#include <algorithm>
#include <string>

#include "platform/fef/fef.h"
#include "platform/win/controls/control_support.h"

namespace platform {
namespace {

// Window bytes: word 0 belongs to the entry field; the digit counts follow.
constexpr int32_t kIntegerDigitsWord = 4;
constexpr int32_t kDecimalDigitsWord = 6;
// The entry field's 4 bytes plus two 16-bit counts at offsets 4 and 6.
constexpr uint32_t kWindowBytes = 8;

// The entry field's own procedure, to which NumericFieldProc passes messages on.
// SeiFefRegisterClass sets it before registering the class, so it is ready before a field can be
// created.
WindowProc gEntryFieldProc = nullptr;

MRESULT NumericFieldProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2);

bool IsNumericField(HWND hwnd) {
    return IsWindow(hwnd) && QueryWindowProc(hwnd) == NumericFieldProc;
}

// Whether the field types over the character at its cursor.
bool IsOvertyping(HWND hwnd) {
    // The mode is learned by switching insert on and reading the result as the previous mode; if
    // insert was off, it is switched off again, leaving the field as it was.
    const bool inserting = gEntryFieldProc(hwnd, EM_SETINSERTMODE, 1, 0) != 0;
    if (!inserting) gEntryFieldProc(hwnd, EM_SETINSERTMODE, 0, 0);
    return !inserting;
}

// The text the field would hold after typing c.
std::string TextAfterTyping(HWND hwnd, char c) {
    std::string text = controls::TextOf(hwnd);
    const MRESULT sel = gEntryFieldProc(hwnd, EM_QUERYSEL, 0, 0);
    const size_t first = std::min<size_t>(LowWord(sel), text.size());
    size_t last = std::min<size_t>(HighWord(sel), text.size());
    if (first == last && last < text.size() && IsOvertyping(hwnd)) ++last;
    // The selection is replaced by c: "12.5" with 1 to 3 selected and '7' typed gives "175".
    // Without a selection c is inserted, or when overtyping replaces one character: "123" with the
    // cursor at 1 and '9' typed gives "193".
    text.replace(first, last - first, 1, c);
    return text;
}

// A printable character typed without Ctrl or Alt, which the field would insert.
bool IsTypedCharacter(MPARAM mp1, MPARAM mp2) {
    const uint16_t flags = LowWord(mp1);
    const uint16_t c = LowWord(mp2);
    // Space is the one virtual key that also counts as text. Others, such as Backspace, skip the
    // check and go straight to the entry field.
    const bool editKey = (flags & KC_VIRTUALKEY) && HighWord(mp2) != VK_SPACE;
    return (flags & KC_CHAR) && !(flags & KC_KEYUP) && !editKey && c >= 32 && c < 256 &&
           (flags & (KC_CTRL | KC_ALT)) == 0;
}

// Tests the whole resulting text, not just the character, so a second point or a minus in the
// middle is refused. Unfinished input such as "-" or "12." passes when the format has decimals,
// because empty digit runs fit.
bool AcceptsTyping(HWND hwnd, char c) {
    return FitsNumericFormat(TextAfterTyping(hwnd, c).c_str(), QueryWindowUShort(hwnd, kIntegerDigitsWord),
                             QueryWindowUShort(hwnd, kDecimalDigitsWord));
}

MRESULT NumericFieldProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        // The default counts are stored before the entry field handles WM_CREATE, so a format
        // exists from the start.
        SetWindowUShort(hwnd, kIntegerDigitsWord, kDefaultIntegerDigits);
        SetWindowUShort(hwnd, kDecimalDigitsWord, kDefaultDecimalDigits);
    }
    if (msg == WM_CHAR && IsTypedCharacter(mp1, mp2) &&
        !AcceptsTyping(hwnd, static_cast<char>(LowWord(mp2)))) {
        Alarm(WA_WARNING);
        // Returning here keeps the refused character from the entry field, so text and cursor stay
        // unchanged.
        return 1;
    }
    return gEntryFieldProc(hwnd, msg, mp1, mp2);
}

}  // namespace

bool SeiFefRegisterClass(HAB) {
    if (QueryClassProc(kEntryFieldClass) == nullptr && !RegisterEntryFieldClass()) return false;
    gEntryFieldProc = QueryClassProc(kEntryFieldClass);
    return RegisterClass(kNumericFieldClass, NumericFieldProc, 0, kWindowBytes);
}

HWND SeiFefCreateWindow(HWND parent, HWND owner, uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy,
                        uint16_t id) {
    // Refuses when the class name is unregistered or belongs to another procedure.
    if (QueryClassProc(kNumericFieldClass) != NumericFieldProc) return 0;
    return CreateWindow(parent, kNumericFieldClass, "", style, x, y, cx, cy, owner, HWND_TOP, id, nullptr);
}

bool SeiFefSetFormat(HWND field, const FefFormat& format) {
    if (!IsNumericField(field) || format.size != sizeof(FefFormat)) return false;
    // Counts not named in the mask keep their values. Text already in the field is not checked
    // again; new counts apply from the next typed character.
    if (format.mask & FEF_INTEGERDIGITS) SetWindowUShort(field, kIntegerDigitsWord, format.integerDigits);
    if (format.mask & FEF_DECIMALDIGITS) SetWindowUShort(field, kDecimalDigitsWord, format.decimalDigits);
    return true;
}

bool SeiFefQueryFormat(HWND field, uint16_t* integerDigits, uint16_t* decimalDigits) {
    if (!IsNumericField(field)) return false;
    *integerDigits = QueryWindowUShort(field, kIntegerDigitsWord);
    *decimalDigits = QueryWindowUShort(field, kDecimalDigitsWord);
    return true;
}

bool SeiFefSetValue(HWND field, const char* text) {
    return IsNumericField(field) && SetWindowText(field, text);
}

int32_t SeiFefQueryValue(HWND field, char* buffer, int32_t size) {
    if (!IsNumericField(field) || size <= 0) return 0;
    return QueryWindowText(field, size, buffer);
}

}  // namespace platform
