// Drawing menus: bars, pull-downs, check marks, arrows, bitmaps and owner-drawn items.
#include <string>

#include "platform/win/frames.h"
#include "platform/win/menus/menu_internal.h"

namespace platform::menus {
namespace {

// Paints a menu window from its record. PaintMenu fills the background, lays a bar out anew or
// frames a pull-down, then has DrawItem draw the items in order. DrawItem settles the look from
// style, attributes and selection: the system menu button, separators and owner-drawn items have
// paths of their own, and the rest get a background, then text or a bitmap, then the marks on top.
// It reads the rectangles left in the items by the layout, so a pull-down must be laid out before
// it is shown.
void DrawLine(HPS ps, RGBColor color, POINTL from, POINTL to) {
    SetColor(ps, static_cast<int32_t>(color));
    Move(ps, &from);
    Line(ps, &to);
}

void DrawCheckMark(HPS ps, const RECTL& r, RGBColor color) {
    // Larger y is higher, so the stroke falls 3 pels and then rises 6; the second pass repeats it
    // one pel up.
    const int32_t x = r.xLeft + 4, y = (r.yBottom + r.yTop) / 2;
    for (int32_t thick = 0; thick < 2; ++thick) {
        DrawLine(ps, color, POINTL{x, y + thick}, POINTL{x + 3, y - 3 + thick});
        DrawLine(ps, color, POINTL{x + 3, y - 3 + thick}, POINTL{x + 9, y + 3 + thick});
    }
}

// A small filled triangle pointing right, at the right end of the item.
void DrawSubmenuArrow(HPS ps, const RECTL& r, RGBColor color) {
    const int32_t x = r.xRight - kArrowArea + 5, y = (r.yBottom + r.yTop) / 2;
    // Upright lines that shrink to a point: for i = 0 from y - 3 to y + 3, for i = 3 just at y.
    for (int32_t i = 0; i < 4; ++i) DrawLine(ps, color, POINTL{x + i, y - 3 + i}, POINTL{x + i, y + 3 - i});
}

void DrawSeparator(HPS ps, const RECTL& r) {
    const int32_t y = (r.yBottom + r.yTop) / 2;
    // The dark line lies above the light one, which makes a groove. In a separator from 40 to 48,
    // y is 44.
    FillLookRect(ps, RECTL{r.xLeft + 2, y, r.xRight - 2, y + 1}, QuerySystemColor(SYSCLR_BUTTONDARK));
    FillLookRect(ps, RECTL{r.xLeft + 2, y - 1, r.xRight - 2, y}, QuerySystemColor(SYSCLR_BUTTONLIGHT));
}

void DrawSystemMenuButton(HPS ps, const RECTL& r, bool pressed) {
    FillLookRect(ps, r, QuerySystemColor(SYSCLR_BUTTONMIDDLE));
    DrawBevel(ps, r, 1, !pressed);
    const int32_t y = (r.yBottom + r.yTop) / 2;
    FillLookRect(ps, RECTL{r.xLeft + 4, y - 1, r.xRight - 4, y + 2}, QuerySystemColor(SYSCLR_BUTTONLIGHT));
    DrawOutline(ps, RECTL{r.xLeft + 4, y - 1, r.xRight - 4, y + 2}, QuerySystemColor(SYSCLR_BUTTONDARK));
}

// Asks the owner to draw the item; true when it did. Highlighting and framing it leaves in the
// attributes are drawn here.
bool DrawOwnerItem(HPS ps, const Menu& menu, const Item& item, uint16_t attr) {
    // The attributes passed include the selection's highlight, while the old ones are the item's
    // own. An owner that has shown the highlight itself clears the bit, and the test below then
    // adds no outline for it.
    OWNERITEM record{menu.hwnd, ps, 0, attr, 0, item.attr, item.rect, item.id, item.handle};
    ResetPS(ps);  // the owner gets the presentation space with its default attributes
    if (SendMessage(OwnerOf(RootOf(menu.hwnd)), WM_DRAWITEM, QueryWindowId(menu.hwnd),
                    reinterpret_cast<MPARAM>(&record)) == 0) {
        return false;
    }
    // The owner may have changed the presentation space, and the drawing that follows counts on
    // the prepared one.
    PrepareControlPS(ps, menu.hwnd);
    if (record.fsAttribute & (MIA_HILITED | MIA_FRAMED)) {
        DrawOutline(ps, item.rect, QuerySystemColor(SYSCLR_HILITEBACKGROUND));
    }
    return true;
}

void DrawItemText(HPS ps, const Menu& menu, const Item& item, RGBColor color, uint32_t flags) {
    const bool bar = IsBar(menu.hwnd);
    const std::string label = LabelOf(item.text);
    RECTL r = item.rect;
    if (bar) {
        DrawLookText(ps, label.c_str(), r, color, flags | DT_MNEMONIC | DT_CENTER | DT_VCENTER);
        return;
    }
    r.xLeft += kCheckArea;
    r.xRight -= kArrowArea;
    DrawLookText(ps, label.c_str(), r, color, flags | DT_MNEMONIC | DT_VCENTER);
    const std::string keys = KeysOf(item.text);
    // Label and keys share one rectangle, at its left and right; the kAcceleratorGap added when
    // measuring keeps them apart.
    if (!keys.empty()) DrawLookText(ps, keys.c_str(), r, color, flags | DT_RIGHT | DT_VCENTER);
}

void DrawItem(HPS ps, const Menu& menu, int index) {
    const Item& item = menu.items[index];
    const bool selected = index == menu.selected;
    // The highlight goes into a copy, so selecting an item leaves its stored attributes alone.
    const uint16_t attr = static_cast<uint16_t>(item.attr | (selected ? MIA_HILITED : 0));
    if (item.id == SC_SYSMENU && IsBar(menu.hwnd)) return DrawSystemMenuButton(ps, item.rect, selected);
    if (item.style & MIS_SEPARATOR) return DrawSeparator(ps, item.rect);
    if ((item.style & MIS_OWNERDRAW) && DrawOwnerItem(ps, menu, item, attr)) return;
    const bool hilite = (attr & MIA_HILITED) != 0;
    FillLookRect(ps, item.rect, QuerySystemColor(hilite ? SYSCLR_HILITEBACKGROUND : SYSCLR_MENU));
    const RGBColor color = QuerySystemColor(hilite ? SYSCLR_HILITEFOREGROUND : SYSCLR_MENUTEXT);
    const uint32_t flags = (attr & MIA_DISABLED) ? DT_HALFTONE : 0;
    if (item.style & MIS_BITMAP) {
        // The 2 pels below the bitmap are half of the 4 added to its height when it was measured;
        // the other 2 stay free above.
        POINTL at{item.rect.xLeft + (IsBar(menu.hwnd) ? kBarPadding : kCheckArea), item.rect.yBottom + 2};
        if (item.handle) DrawBitmap(ps, static_cast<HBITMAP>(item.handle), &at);
    } else {
        DrawItemText(ps, menu, item, color, flags);
    }
    if (attr & MIA_CHECKED) DrawCheckMark(ps, item.rect, color);
    if ((item.style & MIS_SUBMENU) && !IsBar(menu.hwnd)) {
        DrawSubmenuArrow(ps, item.rect, color);
        if (QueryWindowStyle(item.submenu) & MS_CONDITIONALCASCADE) {
            // This line stands where ButtonUp begins to count a release as one on the arrow, so
            // the user sees the two halves of the item.
            const int32_t x = item.rect.xRight - kArrowArea;
            FillLookRect(ps, RECTL{x, item.rect.yBottom + 2, x + 1, item.rect.yTop - 2}, color);
        }
    }
    if (attr & MIA_FRAMED) DrawOutline(ps, item.rect, color);
}

}  // namespace

MRESULT PaintMenu(Menu& menu) {
    HPS ps = BeginPaint(menu.hwnd, nullptr);
    if (ps == 0) return 0;
    PrepareControlPS(ps, menu.hwnd);
    RECTL window{};
    QueryWindowRect(menu.hwnd, &window);
    FillLookRect(ps, window, QuerySystemColor(SYSCLR_MENU));
    if (IsBar(menu.hwnd)) {
        // Sets the bar's rectangles before DrawItem reads them.
        LayOutMenu(menu);
    } else {
        DrawBevel(ps, window, 1, true);
    }
    for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) DrawItem(ps, menu, i);
    EndPaint(ps);
    return 0;
}

}  // namespace platform::menus
