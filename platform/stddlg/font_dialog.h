// The standard font dialog: choosing a face, a point size and a style from the public fonts.
//
// The dialog lists the faces of the public fonts (DID_FONT_NAME_LB, sorted), the point sizes of
// the record's list in the size box (DID_FONT_SIZE_CB: a field that can be typed in, with the
// list below it), check boxes for bold, italic and hollow (outline) letters, and a sample of the
// chosen font at the chosen size drawn in the record's colours. OK takes a whole point size of 1
// or more; any other size is refused with an alarm and the dialog stays.
//
// A program may give its own dialog procedure, which sees every message first and passes what it
// does not handle to DefaultFontDialogProc.
#pragma once

#include <cstdint>

#include "platform/gpi/gpi.h"
#include "platform/types.h"
#include "platform/win/messages.h"

namespace platform {

// Flags of the record.
constexpr uint32_t FNTS_CENTER = 0x0001;          // centred on the desktop, else at x, y
constexpr uint32_t FNTS_HELPBUTTON = 0x0002;      // the help button (DID_FONT_HELP_PB) shows
constexpr uint32_t FNTS_INITFROMFATTRS = 0x0004;  // the face and style start from fAttrs
constexpr uint32_t FNTS_OUTLINEONLY = 0x0008;     // only outline fonts are listed

// Items of the dialog.
constexpr uint16_t DID_FONT_NAME_TXT = 300;
constexpr uint16_t DID_FONT_NAME_LB = 301;
constexpr uint16_t DID_FONT_SIZE_TXT = 302;
constexpr uint16_t DID_FONT_SIZE_CB = 303;
constexpr uint16_t DID_FONT_BOLD = 304;
constexpr uint16_t DID_FONT_ITALIC = 305;
constexpr uint16_t DID_FONT_OUTLINE = 306;
constexpr uint16_t DID_FONT_SAMPLE_GB = 307;
constexpr uint16_t DID_FONT_SAMPLE = 308;
constexpr uint16_t DID_FONT_HELP_PB = 309;

struct FONTDLG {
    uint32_t cbSize = sizeof(FONTDLG);
    uint32_t fl = 0;                   // FNTS_*
    uintptr_t ulUser = 0;              // left to the program
    uint32_t lReturn = 0;              // DID_OK or DID_CANCEL once the dialog ended, 0 when it could not run
    const char* pszTitle = nullptr;    // null: "Font"
    const char* pszPreview = nullptr;  // the sample's text; null: "abcdABCD"
    // Point sizes separated by spaces, listed in this order; null: "8 10 12 14 18 24".
    const char* pszPtSizeList = nullptr;
    WindowProc pfnDlgProc = nullptr;  // null: DefaultFontDialogProc alone
    int32_t x = 0, y = 0;             // without FNTS_CENTER
    int32_t clrFore = CLR_BLACK;      // the sample's colours (CLR_* indices)
    int32_t clrBack = CLR_WHITE;
    // In: the face chosen first when fAttrs does not name one (empty: the first face listed).
    // Out, after OK: the chosen font's family name. usFamilyBufLen bytes, a zero included.
    char* pszFamilyname = nullptr;
    uint16_t usFamilyBufLen = 0;
    // In: the size shown first (its whole points; 0: the first of the list). Out: the chosen size.
    FIXED fxPointSize = 0;
    // In with FNTS_INITFROMFATTRS: the face (by name, else by match number) and the selection
    // bits shown first. Out, after OK: the chosen font's attributes; fsFontUse is kept.
    FATTRS fAttrs{};
};

// Runs the dialog modally on the calling thread, owned by owner. The program's procedure gets
// WM_INITDLG (mp2 the record) after the standard items are filled. True with lReturn set, false
// when the dialog could not be made.
bool FontDialog(HWND parent, HWND owner, FONTDLG* record);

// Default processing of a font dialog's messages:
// - WM_COMMAND DID_OK: with a valid size fills the record's size, attributes and family name and
//   dismisses the dialog with DID_OK (answers 1); otherwise an alarm, and the dialog stays (0).
// - WM_CONTROL: a new face, size or style redraws the sample; Enter in the face list acts as OK.
// - Everything else: DefaultDialogProc.
MRESULT DefaultFontDialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2);

// The record of a running font dialog, or null.
FONTDLG* QueryFontDialogRecord(HWND dialog);

}  // namespace platform
