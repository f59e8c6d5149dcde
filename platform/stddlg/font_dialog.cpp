// The font dialog: its built-in template, the faces and sizes it lists, the sample window and the
// default procedure that turns the chosen items into the record's font.
#include "platform/stddlg/font_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/stddlg/dialog_support.h"
#include "platform/win/controls.h"
#include "platform/win/dialogs.h"
#include "platform/win/dialogs/dialog_internal.h"
#include "platform/win/win.h"

namespace platform {
namespace {

using stddlg::Control;
using stddlg::InsertListItem;

// Runs a modal dialog in which a face, a point size and styles are picked, and writes the choice
// back into the caller's record on OK. FontDialog makes the window from the built-in template,
// InitializeFontDialog fills its items, and DefaultFontDialogProc reacts to changes and to OK. The
// items themselves hold the current choice: the sample painter and the OK handler both read it
// through ChosenFace, TypedPointSize and ChosenSelection, so what is shown and what is stored come
// from the same place. The state looked up through gRunning adds the record, the listed metrics
// and the screen resolution.
constexpr const char* kSampleClass = "FontDialogSample";
constexpr const char* kDefaultPreview = "abcdABCD";
constexpr const char* kDefaultSizes = "8 10 12 14 18 24";
// TypedPointSize also refuses text longer than three characters, so a larger limit here needs that
// length test changed too.
constexpr int32_t kLargestPointSize = 999;
constexpr int32_t kSampleFont = 1;
constexpr int32_t kSampleMargin = 4;  // pels before the sample text

struct FontDialogState {
    // Belongs to the caller of FontDialog; the state only points to it.
    FONTDLG* record = nullptr;
    // The list box is sorted and this vector is not, so a row number there is no index here;
    // ChosenFace goes by name instead.
    std::vector<FONTMETRICS> faces;  // the fonts listed, in public order
    int32_t resolution = 96;         // the screen's font resolution, pels per inch
};

// Finds the state of a dialog from its window. Find can give null, which PaintSample and
// DefaultFontDialogProc both test for.
stddlg::DialogRegistry<FontDialogState> gRunning;

const DialogTemplate& BuiltInTemplate() {
    // Built once, on the first call, and kept, so the returned reference stays valid for later
    // dialogs. Positions count y upwards from the bottom: the face list spans 83 to 155 and its
    // label sits above it at 156.
    static const DialogTemplate dialog = [] {
        const std::vector<std::string> stop{"WS_GROUP", "WS_TABSTOP", "WS_VISIBLE"};
        const std::vector<std::string> check{"BS_AUTOCHECKBOX", "WS_GROUP", "WS_TABSTOP", "WS_VISIBLE"};
        return stddlg::BuiltInDialog(
            "Font", 220, 170,
            {
                Control("static", DID_FONT_NAME_TXT, "Name:", 6, 156, 100, 8, {"SS_TEXT", "WS_VISIBLE"}),
                Control("listbox", DID_FONT_NAME_LB, "", 6, 83, 110, 72, stop),
                Control("static", DID_FONT_SIZE_TXT, "Size:", 124, 156, 40, 8, {"SS_TEXT", "WS_VISIBLE"}),
                Control("combobox", DID_FONT_SIZE_CB, "", 124, 92, 50, 63,
                        {"CBS_DROPDOWN", "WS_GROUP", "WS_TABSTOP", "WS_VISIBLE"}),
                Control("button", DID_FONT_BOLD, "~Bold", 124, 128, 60, 10, check),
                Control("button", DID_FONT_ITALIC, "~Italic", 124, 116, 60, 10, check),
                Control("button", DID_FONT_OUTLINE, "~Outline", 124, 104, 60, 10, check),
                Control("static", DID_FONT_SAMPLE_GB, "Sample", 6, 26, 208, 54,
                        {"SS_GROUPBOX", "WS_VISIBLE"}),
                Control(kSampleClass, DID_FONT_SAMPLE, "", 10, 30, 200, 40, {"WS_VISIBLE"}),
            },
            DID_FONT_HELP_PB);
    }();
    return dialog;
}

// Strips spaces only, at both ends; a text of nothing but spaces becomes empty.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// The length is bounded by the array, so a name that fills it without a closing zero is still read
// correctly.
std::string FaceName(const FONTMETRICS& font) {
    return std::string(font.szFacename, strnlen(font.szFacename, sizeof font.szFacename));
}

// The whole point size in the size field, or 0 when it holds none in 1 .. kLargestPointSize.
int32_t TypedPointSize(HWND dialog) {
    // Wider than the three digits accepted, so an entry such as 1234 arrives with its fourth digit
    // and is refused, not cut to 123.
    char typed[16] = {};
    QueryDialogItemText(dialog, DID_FONT_SIZE_CB, sizeof typed, typed);
    const std::string text = Trimmed(typed);
    // These tests must come before std::stoi, which throws on empty text or on a number too large
    // for an int. Digits alone pass, so "10.5" and "-8" give 0, while "012" gives 12.
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int32_t size = std::stoi(text);
    // "0" and "000" get this far and fall out here, leaving 0 free to mean that there is no usable
    // size.
    return size >= 1 && size <= kLargestPointSize ? size : 0;
}

// The listed font of the face list's selection, or null.
const FONTMETRICS* ChosenFace(HWND dialog, const FontDialogState& state) {
    // The cast to a signed 16-bit value turns a reply of 0xFFFF into -1, so the test below catches
    // a list with no selection.
    const auto index =
        static_cast<int16_t>(SendDialogItemMessage(dialog, DID_FONT_NAME_LB, LM_QUERYSELECTION, 0, 0));
    if (index < 0) return nullptr;
    // One byte more than the face name array, so a name that fills that array still fits with its
    // closing zero.
    char name[sizeof(FONTMETRICS::szFacename) + 1] = {};
    SendDialogItemMessage(dialog, DID_FONT_NAME_LB, LM_QUERYITEMTEXT,
                          MakeParam(static_cast<uint16_t>(index), sizeof name),
                          reinterpret_cast<MPARAM>(name));
    // The first font with the selected name wins if several share it. The pointer returned leads
    // into state.faces and holds only while that vector is unchanged.
    for (const FONTMETRICS& face : state.faces) {
        if (FaceName(face) == name) return &face;
    }
    return nullptr;
}

bool IsChecked(HWND dialog, uint16_t id) {
    return SendDialogItemMessage(dialog, id, BM_QUERYCHECK, 0, 0) != 0;
}

// Starts from 0, so only the three bits that have a check box can come out; other selection bits
// the caller put in fAttrs are not carried through OK.
uint16_t ChosenSelection(HWND dialog) {
    uint16_t selection = 0;
    if (IsChecked(dialog, DID_FONT_BOLD)) selection |= FATTR_SEL_BOLD;
    if (IsChecked(dialog, DID_FONT_ITALIC)) selection |= FATTR_SEL_ITALIC;
    if (IsChecked(dialog, DID_FONT_OUTLINE)) selection |= FATTR_SEL_OUTLINE;
    return selection;
}

// Builds the attributes that ask for one particular listed font. The sample passes 0 as fontUse,
// while OK passes the record's own value so that it survives.
FATTRS AttributesOf(const FONTMETRICS& face, uint16_t selection, uint16_t fontUse) {
    FATTRS attributes{};
    attributes.usRecordLength = sizeof(FATTRS);
    attributes.fsSelection = selection;
    attributes.lMatch = face.lMatch;
    // Copies the whole destination array, closing zero included, and so relies on the source array
    // being at least as long.
    std::memcpy(attributes.szFacename, face.szFacename, sizeof attributes.szFacename);
    attributes.idRegistry = face.idRegistry;
    attributes.usCodePage = face.usCodePage;
    attributes.lMaxBaselineExt = face.lMaxBaselineExt;
    attributes.lAveCharWidth = face.lAveCharWidth;
    attributes.fsFontUse = fontUse;
    return attributes;
}

// The sample: the preview text in the chosen font and size, on the back colour.
void PaintSample(HWND sample) {
    RECTL update{};
    // Must be paired with EndPaint, so the cases with nothing to draw skip the block below instead
    // of returning early.
    const HPS ps = BeginPaint(sample, &update);
    RECTL area{};
    QueryWindowRect(sample, &area);
    // The state is registered under the dialog's window, not the sample's, hence the step up to
    // the parent.
    const HWND dialog = QueryWindow(sample, QW_PARENT);
    const FontDialogState* state = gRunning.Find(dialog);
    FillRect(ps, &area, state != nullptr ? state->record->clrBack : CLR_WHITE);
    const FONTMETRICS* face = state != nullptr ? ChosenFace(dialog, *state) : nullptr;
    const int32_t points = TypedPointSize(dialog);
    // With no face selected or no usable size only the background is painted, so the sample goes
    // blank while a size is half typed.
    if (face != nullptr && points != 0) {
        const FATTRS attributes = AttributesOf(*face, ChosenSelection(dialog), 0);
        CreateLogFont(ps, nullptr, kSampleFont, &attributes);
        SetCharSet(ps, kSampleFont);
        // A point is 1/72 inch: 12 points at 96 pels per inch give 12 * 96 / 72 = 16 pels. The
        // division drops fractions, so 10 points give 13.
        const FIXED em = MAKEFIXED(points * state->resolution / 72, 0);
        const SIZEF box{em, em};
        SetCharBox(ps, &box);
        FONTMETRICS metrics{};
        // Asked only after the font and the character box are set, because the metrics must
        // describe the text at its final size.
        QueryFontMetrics(ps, &metrics);
        // The text's height centred in the window, its descenders included.
        const int32_t height = metrics.lMaxAscender + metrics.lMaxDescender;
        // The y value is the baseline. In a window 60 high with ascender 16 and descender 4, the
        // height is 20 and the baseline (60 - 20) / 2 + 4 = 24, so the text fills 20 to 40.
        const POINTL at{kSampleMargin, (area.yTop - height) / 2 + metrics.lMaxDescender};
        const char* text = state->record->pszPreview != nullptr ? state->record->pszPreview : kDefaultPreview;
        SetColor(ps, state->record->clrFore);
        CharStringAt(ps, &at, static_cast<int32_t>(std::strlen(text)), text);
        // Goes back to the default font first, so the id is no longer the current one when it is
        // deleted.
        SetCharSet(ps, 0);
        DeleteSetId(ps, kSampleFont);
    }
    EndPaint(ps);
}

MRESULT SampleProcedure(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT) return DefaultWindowProc(window, msg, mp1, mp2);
    PaintSample(window);
    return 0;
}

void ListFaces(HWND dialog, FontDialogState& state) {
    const HPS ps = GetPS(dialog);
    int32_t count = 0;
    // Called with a count of 0 and no buffer, the query answers how many fonts there are. A
    // negative answer must not reach the cast below, where it would become a huge vector size.
    count = std::max(QueryFonts(ps, nullptr, &count, nullptr), 0);  // none when the query fails
    std::vector<FONTMETRICS> fonts(static_cast<size_t>(count));
    QueryFonts(ps, nullptr, &count, fonts.data());
    ReleasePS(ps);
    // The second query writes back how many entries it filled; the rest are dropped.
    fonts.resize(static_cast<size_t>(count));
    const bool outlineOnly = (state.record->fl & FNTS_OUTLINEONLY) != 0;
    for (const FONTMETRICS& font : fonts) {
        // Skipping before both insertions keeps state.faces and the list box holding the same
        // fonts.
        if (outlineOnly && (font.fsDefn & FM_DEFN_OUTLINE) == 0) continue;
        state.faces.push_back(font);
        InsertListItem(dialog, DID_FONT_NAME_LB, LIT_SORTASCENDING, FaceName(font).c_str());
    }
}

// The face shown first: the attributes' (by name, else by match number), else the family name
// the record gives, else the first listed.
void SelectFirstFace(HWND dialog, const FontDialogState& state) {
    const FONTDLG& record = *state.record;
    // Compares without regard to case, so a caller's "courier" finds a face listed as "Courier".
    auto named = [&](const std::string& name) -> const FONTMETRICS* {
        for (const FONTMETRICS& face : state.faces) {
            if (strcasecmp(FaceName(face).c_str(), name.c_str()) == 0) return &face;
        }
        return nullptr;
    };
    const FONTMETRICS* first = nullptr;
    if ((record.fl & FNTS_INITFROMFATTRS) != 0) {
        const char* face = record.fAttrs.szFacename;
        first = named(std::string(face, strnlen(face, sizeof record.fAttrs.szFacename)));
        for (const FONTMETRICS& font : state.faces) {
            // Testing first inside the loop makes a name match win over the match number, and
            // keeps the first font if several have that number.
            if (first == nullptr && font.lMatch == record.fAttrs.lMatch) first = &font;
        }
    }
    if (first == nullptr && record.pszFamilyname != nullptr && record.usFamilyBufLen > 0)
        first =
            named(std::string(record.pszFamilyname, strnlen(record.pszFamilyname, record.usFamilyBufLen)));
    int16_t index = 0;
    if (first != nullptr) {
        const std::string name = FaceName(*first);
        // The row has to be searched for by text, since the sorted list box decides where each
        // name lands.
        index = static_cast<int16_t>(SendDialogItemMessage(dialog, DID_FONT_NAME_LB, LM_SEARCHSTRING,
                                                           MakeParam(0, static_cast<uint16_t>(LIT_FIRST)),
                                                           reinterpret_cast<MPARAM>(name.c_str())));
    }
    // A failed search gives a negative index; the lower bound of 0 then selects the top row.
    SendDialogItemMessage(dialog, DID_FONT_NAME_LB, LM_SELECTITEM,
                          static_cast<MPARAM>(static_cast<uint16_t>(std::max<int16_t>(index, 0))), 1);
}

void ListSizes(HWND dialog, const FONTDLG& record) {
    std::istringstream sizes(record.pszPtSizeList != nullptr ? record.pszPtSizeList : kDefaultSizes);
    std::string size, first;
    while (sizes >> size) {
        // Remembers the first size as the fallback for the entry field when the record gives none.
        if (first.empty()) first = size;
        InsertListItem(dialog, DID_FONT_SIZE_CB, LIT_END, size.c_str());
    }
    // The upper 16 bits of a FIXED are its whole part: 12.5 is 0x000C8000 and gives 12. A size
    // below one point gives 0 and so falls back to the first listed.
    const int32_t given = record.fxPointSize >> 16;
    SetDialogItemText(dialog, DID_FONT_SIZE_CB, given > 0 ? std::to_string(given).c_str() : first.c_str());
}

void InitializeFontDialog(HWND dialog, FontDialogState& state) {
    const FONTDLG& record = *state.record;
    SetWindowText(dialog, record.pszTitle != nullptr ? record.pszTitle : "Font");
    if ((record.fl & FNTS_HELPBUTTON) == 0) ShowDialogItem(dialog, DID_FONT_HELP_PB, false);
    stddlg::PlaceDialog(dialog, (record.fl & FNTS_CENTER) != 0, record.x, record.y);
    // A device context opened just to ask for the resolution, and closed again at once.
    const HDC screen = OpenMemoryDC("*", "Display");
    QueryDeviceCaps(screen, CAPS_VERTICAL_FONT_RES, 1, &state.resolution);
    CloseDC(screen);
    // The faces must be listed before one can be selected, as SelectFirstFace searches both
    // state.faces and the list box.
    ListFaces(dialog, state);
    SelectFirstFace(dialog, state);
    // Without this flag fAttrs is not read here, and the check boxes stay as the template made
    // them.
    if ((record.fl & FNTS_INITFROMFATTRS) != 0) {
        const uint16_t selection = record.fAttrs.fsSelection;
        const std::pair<uint16_t, uint16_t> styles[] = {{DID_FONT_BOLD, FATTR_SEL_BOLD},
                                                        {DID_FONT_ITALIC, FATTR_SEL_ITALIC},
                                                        {DID_FONT_OUTLINE, FATTR_SEL_OUTLINE}};
        for (const auto& [id, bit] : styles)
            SendDialogItemMessage(dialog, id, BM_SETCHECK, static_cast<MPARAM>((selection & bit) != 0), 0);
    }
    ListSizes(dialog, record);
}

// OK: the chosen font into the record; false when the size is no whole size in range.
bool TakeChosenFont(HWND dialog, const FontDialogState& state) {
    const FONTMETRICS* face = ChosenFace(dialog, state);
    const int32_t points = TypedPointSize(dialog);
    // Both parts are checked before the first write, so a refused OK leaves the record as it was.
    if (face == nullptr || points == 0) return false;
    FONTDLG& record = *state.record;
    // The old fsFontUse is read as an argument before the assignment replaces the whole structure.
    record.fAttrs = AttributesOf(*face, ChosenSelection(dialog), record.fAttrs.fsFontUse);
    record.fxPointSize = MAKEFIXED(points, 0);
    if (record.pszFamilyname != nullptr && record.usFamilyBufLen > 0) {
        // Leaves room for the closing zero: a buffer of 8 bytes takes at most 7 characters, and a
        // longer name is cut. The test above for a length over 0 keeps the subtraction from
        // wrapping.
        const size_t length = std::min<size_t>(strnlen(face->szFamilyname, sizeof face->szFamilyname),
                                               record.usFamilyBufLen - 1u);
        std::memcpy(record.pszFamilyname, face->szFamilyname, length);
        record.pszFamilyname[length] = '\0';
    }
    return true;
}

MRESULT FontDialogProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return gRunning.Dispatch(dialog, msg, mp1, mp2, InitializeFontDialog, DefaultFontDialogProc);
}

void RedrawSample(HWND dialog) {
    // The null rectangle marks the whole sample for repainting, as a new choice can change all of
    // the text.
    InvalidateRect(QueryDialogItem(dialog, DID_FONT_SAMPLE), nullptr, false);
}

MRESULT OnControl(HWND dialog, MPARAM mp1, MPARAM mp2) {
    const uint16_t id = LowWord(mp1);
    const uint16_t code = HighWord(mp1);
    const bool style = id == DID_FONT_BOLD || id == DID_FONT_ITALIC || id == DID_FONT_OUTLINE;
    if ((id == DID_FONT_NAME_LB && code == LN_SELECT) || (id == DID_FONT_SIZE_CB && code == CBN_EFCHANGE) ||
        (style && code == BN_CLICKED)) {
        RedrawSample(dialog);
    } else if (id == DID_FONT_NAME_LB && code == LN_ENTER) {
        // Posted, not handled directly, so the list box's notification returns before the dialog
        // is dismissed. It then takes the same path as the OK button, size check included.
        PostMessage(dialog, WM_COMMAND, MakeParam(DID_OK, 0), 0);
    } else {
        return DefaultDialogProc(dialog, WM_CONTROL, mp1, mp2);
    }
    return 0;
}

}  // namespace

bool FontDialog(HWND parent, HWND owner, FONTDLG* record) {
    if (record == nullptr) return false;
    // Cleared before anything can fail, so each early false return leaves 0 here.
    record->lReturn = 0;
    // Registered on the first call and the result kept; a failure is remembered too and makes
    // later calls return false.
    static const bool registered = RegisterClass(kSampleClass, SampleProcedure, 0, 0);
    if (!registered) return false;
    // Lives in this stack frame while the dialog points to it, which holds because RunModal
    // returns only after the dialog has ended.
    FontDialogState state;
    state.record = record;
    const HWND dialog =
        dialogs::LoadDialogFromTemplate(parent, owner, FontDialogProcedure, BuiltInTemplate(), &state);
    return stddlg::RunModal(dialog, &record->lReturn);
}

MRESULT DefaultFontDialogProc(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    const FontDialogState* state = gRunning.Find(dialog);
    // Messages for a window with no running state get the plain dialog behaviour, since the code
    // below needs the record.
    if (state == nullptr) return DefaultDialogProc(dialog, msg, mp1, mp2);
    switch (msg) {
        case WM_INITDLG:
            return 0;
        case WM_CONTROL:
            return OnControl(dialog, mp1, mp2);
        case WM_COMMAND:
            // Other commands, cancelling among them, leave the switch for DefaultDialogProc.
            if (LowWord(mp1) != DID_OK) break;
            if (!TakeChosenFont(dialog, *state)) {
                Alarm(WA_WARNING);
                return 0;
            }
            DismissDialog(dialog, DID_OK);
            return 1;
        default:
            break;
    }
    return DefaultDialogProc(dialog, msg, mp1, mp2);
}

FONTDLG* QueryFontDialogRecord(HWND dialog) {
    return gRunning.RecordOf(dialog);
}

}  // namespace platform
