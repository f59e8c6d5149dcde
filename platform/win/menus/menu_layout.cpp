// Where the items of a menu lie: bars left to right, pull-downs top to bottom in columns.
#include <algorithm>
#include <string>

#include "platform/win/frames.h"
#include "platform/win/menus/menu_internal.h"

namespace platform::menus {
namespace {

// Works out where each item lies and how large a pull-down's window must be. LayOutMenu gets a
// presentation space for the menu and hands over to LayOutBar or LayOutPullDown by the window's
// style; the results stay in the items' rectangles, which painting and hit testing read. A
// pull-down is measured item by item first and placed afterwards, since column widths and the
// common top are known only then. Coordinates grow upwards from the window's lower-left corner, so
// the first row has the highest y.
SIZEL MeasureOwnerDrawn(const Menu& menu, const Item& item, int32_t rowHeight) {
    OWNERITEM record{menu.hwnd, 0, 0, item.attr, 0, item.attr, RECTL{0, 0, 0, 0}, item.id, item.handle};
    MRESULT answer = SendMessage(OwnerOf(RootOf(menu.hwnd)), WM_MEASUREITEM, QueryWindowId(menu.hwnd),
                                 reinterpret_cast<MPARAM>(&record));
    // The owner may answer through the record's top edge or through the message result, and the
    // record wins. With yTop left at 0 and an answer of 24, the height is 24.
    int32_t height = record.rclItem.yTop > 0 ? record.rclItem.yTop : static_cast<int32_t>(answer);
    if (height <= 0) height = rowHeight;
    // An owner that gives no width (a negative or zero right edge) gets a square item, so a column
    // of owner-drawn swatches is as wide as they are tall.
    const int32_t width = record.rclItem.xRight > 0 ? record.rclItem.xRight : height;
    return SIZEL{width, height};
}

SIZEL MeasurePullDownItem(HPS ps, const Menu& menu, const Item& item, int32_t rowHeight) {
    if (item.style & MIS_SEPARATOR) return SIZEL{0, kSeparatorHeight};
    if (item.style & MIS_OWNERDRAW) return MeasureOwnerDrawn(menu, item, rowHeight);
    if (item.style & MIS_BITMAP) {
        BITMAPINFOHEADER2 header{};
        header.cbFix = kShortBitmapHeader;
        if (item.handle == 0 || !QueryBitmapParameters(static_cast<HBITMAP>(item.handle), &header)) {
            return SIZEL{kCheckArea + kArrowArea, rowHeight};
        }
        return SIZEL{kCheckArea + static_cast<int32_t>(header.cx) + kArrowArea,
                     std::max(rowHeight, static_cast<int32_t>(header.cy) + 4)};
    }
    // A label of 50 pels with keys of 40 makes the row 16 + 50 + 16 + 16 + 40 = 138 wide.
    int32_t width = kCheckArea + MeasureLookText(ps, LabelOf(item.text).c_str(), true) + kArrowArea;
    std::string keys = KeysOf(item.text);
    if (!keys.empty()) width += kAcceleratorGap + MeasureLookText(ps, keys.c_str(), false);
    return SIZEL{width, rowHeight};
}

void LayOutBar(HPS ps, Menu& menu, const RECTL& window) {
    // A bar holding just the system menu item gives it the whole window.
    if (menu.items.size() == 1 && menu.items[0].id == SC_SYSMENU) {
        menu.items[0].rect = window;
        return;
    }
    int32_t x = 0;
    for (Item& item : menu.items) {
        int32_t width = MeasureLookText(ps, LabelOf(item.text).c_str(), true) + 2 * kBarPadding;
        item.rect = RECTL{x, 0, x + width, window.yTop};
        x += width;
    }
}

SIZEL LayOutPullDown(HPS ps, Menu& menu) {
    const int32_t rowHeight = QueryLookFontSize(ps).height + kRowPadding;
    std::vector<SIZEL> sizes;
    std::vector<SIZEL> columns{SIZEL{0, 0}};
    for (const Item& item : menu.items) {
        // A break on the very first item starts no new column, here and in the placing loop below.
        // The two tests must agree, or an item would be placed with another column's width.
        if ((item.style & MIS_BREAK) && !sizes.empty()) columns.push_back(SIZEL{0, 0});
        SIZEL size = MeasurePullDownItem(ps, menu, item, rowHeight);
        sizes.push_back(size);
        columns.back().cx = std::max(columns.back().cx, size.cx);
        columns.back().cy += size.cy;
    }
    int32_t height = 0, width = 0;
    for (const SIZEL& c : columns) {
        height = std::max(height, c.cy);
        width += c.cx;
    }
    const int32_t top = height + kMenuBorder;
    int32_t column = 0, left = kMenuBorder, y = top;
    // Two rows of 20 give a height of 40 and a top of 42: the first spans 22 to 42, the second 2
    // to 22, in a window 44 high. Items take their column's full width, so highlights line up.
    for (size_t i = 0; i < menu.items.size(); ++i) {
        if ((menu.items[i].style & MIS_BREAK) && i > 0) {
            left += columns[column++].cx;
            y = top;
        }
        menu.items[i].rect = RECTL{left, y - sizes[i].cy, left + columns[column].cx, y};
        y -= sizes[i].cy;
    }
    return SIZEL{width + 2 * kMenuBorder, height + 2 * kMenuBorder};
}

}  // namespace

std::string LabelOf(const std::string& text) {
    return text.substr(0, text.find('\t'));
}

std::string KeysOf(const std::string& text) {
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

SIZEL LayOutMenu(Menu& menu) {
    HPS ps = GetPS(menu.hwnd);
    if (ps == 0) return SIZEL{0, 0};
    PrepareControlPS(ps, menu.hwnd);
    RECTL window{};
    QueryWindowRect(menu.hwnd, &window);
    SIZEL size{window.xRight, window.yTop};
    if (IsBar(menu.hwnd)) {
        LayOutBar(ps, menu, window);
    } else {
        size = LayOutPullDown(ps, menu);
    }
    ReleasePS(ps);
    return size;
}

void InvalidateItem(const Menu& menu, int index) {
    // Select passes -1 when there was, or will be, no selection.
    if (index < 0 || index >= static_cast<int>(menu.items.size())) return;
    if (IsWindowVisible(menu.hwnd)) InvalidateRect(menu.hwnd, &menu.items[index].rect, false);
}

}  // namespace platform::menus
