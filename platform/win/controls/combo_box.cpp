// The combination box class: its field, its drop-down list and the arrow button between them.
#include "platform/win/controls/combo_box.h"

#include <algorithm>
#include <string>

#include "platform/win/controls/control_support.h"
#include "platform/win/controls/entry_field.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/dialogs.h"

namespace platform {
namespace {

using namespace controls;

// Joins an entry field and a list box into one control. CreateParts makes both with the box as
// owner, so their WM_CONTROL notices arrive at the box, where FieldNotice and ListNotice act on
// them and pass CBN_* notices on to the box's own owner. Text flows from a selected item into the
// field, and from the field into the box's window text. The state has to exist before the parts
// do, because their window procedures find it through the owner.
constexpr int32_t kFieldExtra = 8;    // the field's height beyond the font's
constexpr int32_t kFieldLimit = 259;  // characters that may be typed into the field
constexpr int32_t kDefaultRows = 5;   // rows of a list without room given

struct ComboBox {
    HWND field = NULLHANDLE;
    HWND list = NULLHANDLE;
    // 0 until FitToField has measured it.
    int32_t fieldHeight = 0;
    // What was left below the field when the box was last sized taller than it; 0 makes ListHeight
    // use kDefaultRows.
    int32_t listHeight = 0;
    bool dropped = false;
    bool pressed = false;
    bool syncing = false;  // the box is copying the field's text into its own
};

// For the window procedures of the parts, which hold no pointer to the box. The result is null
// once the box has cleared its state, so both procedures test it.
ComboBox* ComboOf(HWND part) {
    return StateOf<ComboBox>(QueryWindow(part, QW_OWNER));
}

// Measures the font the box itself draws with: a font 16 high gives 24. The answer is 0 when the
// presentation space cannot be prepared.
int32_t FieldHeight(HWND hwnd) {
    const HPS ps = GetPS(hwnd);
    int32_t height = 0;
    if (PrepareControlPS(ps, hwnd)) height = QueryLookFontSize(ps).height + kFieldExtra;
    ReleasePS(ps);
    return height;
}

// A strip as wide as a vertical scroll bar at the right end. With a bar of 16, a box 100 wide has
// its button from 84 to 100; a box 10 wide starts it at 0, not at -6.
RECTL ButtonBox(HWND hwnd) {
    const RECTL r = RectOf(hwnd);
    return RECTL{std::max(r.xLeft, r.xRight - QuerySystemValue(SV_CXVSCROLL)), r.yBottom, r.xRight, r.yTop};
}

// The fallback counts rows in field heights, so a field 24 high gives a list of 120.
int32_t ListHeight(const ComboBox& c) {
    return c.listHeight > 0 ? c.listHeight : c.fieldHeight * kDefaultRows;
}

// The one place that changes `dropped`. A call that asks for the present state does nothing, so
// callers may close freely and CBN_SHOWLIST is sent once for each opening.
void ShowList(HWND hwnd, ComboBox& c, bool show) {
    if (show == c.dropped) return;
    c.dropped = show;
    if (!show) {
        SetWindowPos(c.list, 0, 0, 0, 0, 0, SWP_HIDE);
        return;
    }
    SWP place{};
    QueryWindowPos(hwnd, &place);
    // y grows upwards and the list shares the box's parent, so the list's bottom edge goes one
    // list height below the box's: a box at y 200 with a list of 120 puts it from 80 to 200.
    const int32_t height = ListHeight(c);
    SetWindowPos(c.list, HWND_TOP, place.x, place.y - height, place.cx, height,
                 SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    NotifyOwner(hwnd, CBN_SHOWLIST);
}

// The box keeps only its field's height; what was below it is the list's.
void FitToField(HWND hwnd, ComboBox& c, int32_t cx, int32_t cy) {
    if (c.fieldHeight == 0) c.fieldHeight = FieldHeight(hwnd);
    // Shrinking the box from below keeps its top edge in place: at y 100 with cy 144 and a field
    // of 24, the list gets 120 and the box moves to y 220. The parts are laid out by the WM_SIZE
    // that this resize brings, where cy no longer exceeds the field height.
    if (cy > c.fieldHeight) {
        c.listHeight = cy - c.fieldHeight;
        SWP place{};
        QueryWindowPos(hwnd, &place);
        SetWindowPos(hwnd, 0, place.x, place.y + c.listHeight, cx, c.fieldHeight, SWP_MOVE | SWP_SIZE);
        return;
    }
    // The hidden list already has the size it drops to, so that it scrolls as it will be seen.
    SetWindowPos(c.list, 0, 0, 0, cx, ListHeight(c), SWP_SIZE);
    SetWindowPos(c.field, 0, 0, 0, std::max(0, cx - QuerySystemValue(SV_CXVSCROLL)), cy, SWP_MOVE | SWP_SIZE);
}

// The list's selected item, or LIT_NONE.
int32_t SelectionOf(const ComboBox& c) {
    // The cast to a signed 16-bit value makes LIT_NONE negative, which is what callers test for.
    return static_cast<int16_t>(SendMessage(c.list, LM_QUERYSELECTION, static_cast<MPARAM>(LIT_FIRST), 0));
}

// Stops at both ends: with 5 items, a step of 1 from item 4 stays at 4. Without a selection either
// direction picks item 0. The field follows through the LN_SELECT notice.
void MoveSelection(ComboBox& c, int32_t step) {
    const int32_t count = static_cast<int32_t>(SendMessage(c.list, LM_QUERYITEMCOUNT, 0, 0));
    if (count == 0) return;
    const int32_t at = SelectionOf(c);
    const int32_t next = std::clamp(at < 0 ? 0 : at + step, 0, count - 1);
    SendMessage(c.list, LM_SELECTITEM, static_cast<MPARAM>(next), 1);
}

MRESULT HandleKey(HWND hwnd, ComboBox& c, MPARAM mp1, MPARAM mp2) {
    const uint16_t flags = LowWord(mp1);
    // Only the press of a virtual key passes; releases and plain characters go to the default
    // procedure.
    if ((flags & (KC_KEYUP | KC_VIRTUALKEY)) != KC_VIRTUALKEY)
        return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
    switch (HighWord(mp2)) {
        case VK_DOWN:
            if (flags & KC_ALT) {
                ShowList(hwnd, c, !c.dropped);
            } else {
                MoveSelection(c, 1);
            }
            return 1;
        case VK_UP:
            MoveSelection(c, -1);
            return 1;
        case VK_NEWLINE:
        case VK_ENTER:
        case VK_ESC:
            // With the list closed these keys mean nothing to the box and must go on to the
            // default procedure.
            if (!c.dropped) break;
            ShowList(hwnd, c, false);
            if (HighWord(mp2) != VK_ESC) NotifyOwner(hwnd, CBN_ENTER);
            return 1;
        default:
            break;
    }
    return DefaultWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

void ItemSelected(HWND hwnd, ComboBox& c) {
    const int32_t at = SelectionOf(c);
    if (at >= 0) {
        const auto length =
            static_cast<int32_t>(SendMessage(c.list, LM_QUERYITEMTEXTLENGTH, static_cast<MPARAM>(at), 0));
        // One more than the length, for the terminating zero that the list writes.
        std::string text(static_cast<size_t>(length) + 1, '\0');
        SendMessage(c.list, LM_QUERYITEMTEXT,
                    MakeParam(static_cast<uint16_t>(at), static_cast<uint16_t>(length + 1)),
                    reinterpret_cast<MPARAM>(text.data()));
        // Setting the field raises EN_CHANGE, so the owner gets CBN_EFCHANGE before CBN_LBSELECT.
        SetWindowText(c.field, text.c_str());
    }
    NotifyOwner(hwnd, CBN_LBSELECT);
}

void FieldNotice(HWND hwnd, ComboBox& c, uint16_t code) {
    if (code == EN_CHANGE) {
        // Setting the box's text raises WM_TEXTCHANGED on the box. Without this flag that would
        // write the text back into the field, which would take it for an outside change and move
        // the cursor to the start.
        c.syncing = true;
        SetWindowText(hwnd, TextOf(c.field).c_str());
        c.syncing = false;
        NotifyOwner(hwnd, CBN_EFCHANGE);
    } else if (code == EN_KILLFOCUS && QueryFocus() != c.list) {
        // The focus may move into the list while the user picks there; anywhere else closes it.
        ShowList(hwnd, c, false);
    }
}

void ListNotice(HWND hwnd, ComboBox& c, uint16_t code) {
    switch (code) {
        case LN_SELECT:
            ItemSelected(hwnd, c);
            break;
        case LN_SCROLL:
            NotifyOwner(hwnd, CBN_LBSCROLL);
            break;
        case LN_ENTER:
            ShowList(hwnd, c, false);
            NotifyOwner(hwnd, CBN_ENTER);
            break;
        default:
            break;
    }
}

void Paint(HWND hwnd, const ComboBox& c, HPS ps, const RECTL& r) {
    FillLookRect(ps, r, BackgroundOf(hwnd, SYSCLR_DIALOGBACKGROUND));
    DrawArrowButton(ps, ButtonBox(hwnd), ArrowDirection::Down, c.pressed, IsWindowEnabled(hwnd));
}

MRESULT HandlePointer(HWND hwnd, ComboBox& c, uint32_t msg) {
    if (msg == WM_BUTTON1DOWN) {
        // When the list has the focus, DropListProc leaves it open because the field is the
        // receiver, so the toggle below still sees it as dropped and closes it.
        SetFocus(c.field);
        c.pressed = true;
        InvalidateRect(hwnd, nullptr, false);
        ShowList(hwnd, c, !c.dropped);
    } else if (c.pressed) {
        c.pressed = false;
        InvalidateRect(hwnd, nullptr, false);
    }
    return 1;
}

MRESULT HandleMessage(HWND hwnd, ComboBox& c, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // Forwarding goes by number range, so a new list message reaches the list only if its value
    // lies between these two.
    if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) return SendMessage(c.list, msg, mp1, mp2);
    if (msg >= EM_QUERYCHANGED && msg <= EM_SETINSERTMODE) return SendMessage(c.field, msg, mp1, mp2);
    switch (msg) {
        case WM_PAINT:
            PaintControl(hwnd, [&](HPS ps, const RECTL& r) { Paint(hwnd, c, ps, r); });
            return 0;
        case WM_SIZE:
            FitToField(hwnd, c, LowWord(mp2), HighWord(mp2));
            return 0;
        case WM_CONTROL:
            if (LowWord(mp1) == CBID_LIST) {
                ListNotice(hwnd, c, HighWord(mp1));
            } else {
                FieldNotice(hwnd, c, HighWord(mp1));
            }
            return 0;
        case WM_CHAR:
            return HandleKey(hwnd, c, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
            return HandlePointer(hwnd, c, msg);
        case WM_SETFOCUS:
            if (mp2 != 0) SetFocus(c.field);
            return 0;
        case WM_TEXTCHANGED:
            // A text set from outside goes to the field, whose EN_CHANGE copies it back with
            // `syncing` set, which ends the round here.
            if (!c.syncing) SetWindowText(c.field, TextOf(hwnd).c_str());
            return 0;
        case WM_SHOW:
        case WM_ENABLE:
            // The list is not a child of the box, so it would stay on the screen when the box is
            // hidden.
            if (mp1 == 0) ShowList(hwnd, c, false);
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case CBM_SHOWLIST:
            ShowList(hwnd, c, mp1 != 0);
            return 1;
        case CBM_ISLISTSHOWING:
            return c.dropped ? 1 : 0;
        case WM_QUERYDLGCODE:
            return (QueryWindowStyle(hwnd) & CBS_DROPDOWNLIST) ? 0 : DLGC_ENTRYFIELD;
        default:
            return DefaultControlProc(hwnd, msg, mp1, mp2);
    }
}

// The field of a drop-down list opens and closes the list when clicked, instead of editing.
MRESULT ListFieldProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    ComboBox* c = ComboOf(hwnd);
    if (c != nullptr && (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK)) {
        SetFocus(hwnd);
        ShowList(QueryWindow(hwnd, QW_OWNER), *c, !c->dropped);
        return 1;
    }
    return QueryClassProc(kEntryFieldClass)(hwnd, msg, mp1, mp2);
}

// The dropped list closes when an item is clicked, and when the focus goes elsewhere than the
// box's field; the focus goes back to the field.
MRESULT DropListProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    // The list box handles the message first, so a click has made its selection before the list is
    // hidden.
    const MRESULT result = QueryClassProc(kListBoxClass)(hwnd, msg, mp1, mp2);
    ComboBox* c = ComboOf(hwnd);
    if (c == nullptr) return result;
    const HWND box = QueryWindow(hwnd, QW_OWNER);
    if (msg == WM_BUTTON1UP) {
        ShowList(box, *c, false);
        SetFocus(c->field);
    } else if (msg == WM_SETFOCUS && mp2 == 0 && mp1 != c->field) {
        ShowList(box, *c, false);
    }
    return result;
}

void CreateParts(HWND hwnd, ComboBox& c) {
    const bool listOnly = (QueryWindowStyle(hwnd) & CBS_DROPDOWNLIST) != 0;
    c.field = CreateWindow(hwnd, kEntryFieldClass, "",
                           WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL | (listOnly ? ES_READONLY : 0), 0, 0, 0, 0,
                           hwnd, HWND_TOP, CBID_EDIT, nullptr);
    SendMessage(c.field, EM_SETTEXTLIMIT, kFieldLimit, 0);
    if (listOnly) SubclassWindow(c.field, ListFieldProc);
    // The box's parent is also the list's parent, so the list can reach outside the box, while
    // ownership still brings its notices here.
    c.list = CreateWindow(QueryWindow(hwnd, QW_PARENT), kListBoxClass, "", 0, 0, 0, 0, 0, hwnd, HWND_TOP,
                          CBID_LIST, nullptr);
    SubclassWindow(c.list, DropListProc);
}

MRESULT ComboBoxProc(HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        CreateParts(hwnd, *CreateState<ComboBox>(hwnd));
        return 0;
    }
    ComboBox* c = StateOf<ComboBox>(hwnd);
    if (msg == WM_DESTROY) {
        // The list does not go with the box as a child would, and its procedure uses the state, so
        // it is destroyed before the state is freed.
        if (c != nullptr) DestroyWindow(c->list);
        DestroyState<ComboBox>(hwnd);
        return 0;
    }
    return c ? HandleMessage(hwnd, *c, msg, mp1, mp2) : DefaultWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

bool RegisterComboBoxClass() {
    RegisterStyleWords({{"CBS_DROPDOWN", CBS_DROPDOWN}, {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST}});
    return RegisterClass(kComboBoxClass, ComboBoxProc, 0, 4);
}

}  // namespace platform
