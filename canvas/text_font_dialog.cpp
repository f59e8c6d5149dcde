// The text tool's font: the standard font dialog, opened from the Text page's "Select a font...".
#include <cstring>
#include <string>

#include "canvas/canvas_dialogs.h"
#include "platform/res/resources.h"
#include "platform/stddlg/font_dialog.h"
#include "platform/win/dialogs.h"
#include "platform/win/win.h"
#include "shell/parameter_block.h"

namespace canvas {

namespace {

// Posted by the dialog to itself at its start; taken once the standard initialisation is over.
constexpr uint32_t kShowPointSizeMessage = 4197;
// The point-size list, in two string-table halves.
constexpr uint32_t kPointSizesFirstString = 230, kPointSizesSecondString = 231;
constexpr size_t kPointSizeHalfBytes = 512;
constexpr size_t kFamilyNameBytes = 32;
constexpr int32_t kFontChosen = 1, kFontNotChosen = 2;

shell::TextToolSettings& Text() {
    return shell::gOperationParameterBlock.tools.text;
}

std::string PointSizeList() {
    std::string list;
    for (const uint32_t id : {kPointSizesFirstString, kPointSizesSecondString}) {
        char half[kPointSizeHalfBytes] = {};
        platform::LoadStringResource(0, id, half, sizeof half);
        list += half;
    }
    return list;
}

// Writes the text tool's point size into the size field once the standard procedure has set
// the dialog up; everything else is the standard procedure's.
platform::MRESULT TextFontDialogProc(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                     platform::MPARAM mp2) {
    if (msg == platform::WM_INITDLG) platform::PostMessage(dialog, kShowPointSizeMessage, 0, 0);
    if (msg == kShowPointSizeMessage) {
        platform::SetDialogItemText(dialog, platform::DID_FONT_SIZE_CB,
                                    std::to_string(Text().pointHeight).c_str());
        return 0;
    }
    return platform::DefaultFontDialogProc(dialog, msg, mp1, mp2);
}

}  // namespace

int32_t SelectTextFont(platform::HWND owner) {
    static_assert(sizeof(platform::FATTRS) == sizeof(shell::FontAttributes));
    const std::string sizes = PointSizeList();
    char family[kFamilyNameBytes] = {};
    platform::FONTDLG record;
    record.fl = platform::FNTS_CENTER | platform::FNTS_HELPBUTTON | platform::FNTS_INITFROMFATTRS |
                platform::FNTS_OUTLINEONLY;
    record.clrFore = platform::CLR_BLACK;
    record.clrBack = platform::CLR_WHITE;
    record.pszPtSizeList = sizes.c_str();
    record.pszFamilyname = family;
    record.usFamilyBufLen = sizeof family;
    record.pfnDlgProc = TextFontDialogProc;
    record.fxPointSize = platform::MAKEFIXED(Text().pointHeight, 0);
    std::memcpy(&record.fAttrs, &Text().font, sizeof record.fAttrs);
    if (!platform::FontDialog(platform::HWND_DESKTOP, owner, &record) || record.lReturn != platform::DID_OK)
        return kFontNotChosen;
    Text().pointWidth = Text().pointHeight = record.fxPointSize >> 16;
    std::memcpy(&Text().font, &record.fAttrs, sizeof Text().font);
    return kFontChosen;
}

}  // namespace canvas
