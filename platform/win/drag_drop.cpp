// Drags between windows: a modal loop on the source's thread that follows the pointer, asks the
// window under it and ends with a drop, a cancel or the release of button 2.
#include "platform/win/drag_drop.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/internal.h"

namespace platform {
namespace {

using win::Lock;
using win::Manager;

// The items follow the record at the first offset their alignment allows.
constexpr size_t kItemsOffset =
    (sizeof(DRAGINFO) + alignof(DRAGITEM) - 1) / alignof(DRAGITEM) * alignof(DRAGITEM);

// Valid only for a record from AllocDragInfo, which reserves the space behind it.
DRAGITEM* ItemsOf(DRAGINFO* info) {
    return reinterpret_cast<DRAGITEM*>(reinterpret_cast<uint8_t*>(info) + kItemsOffset);
}

bool IsCallersWindow(HWND window) {
    Lock held(Manager().lock);
    const win::Window* w = win::FindWindow(held, window);
    return w != nullptr && w->handle != HWND_DESKTOP && w->handle != HWND_OBJECT && win::OwnedByCaller(*w);
}

// The image drawn with its lower-left corner at the hot spot plus the offset, on a transparent
// field just large enough to hold it and the hot spot.
display::PointerImage OffsetImage(const display::PointerImage& image, int32_t dx, int32_t dy) {
    // A 32 by 32 image at offset (5, -40) spans 0 to 37 across and -40 to 1 upwards: the field is
    // 37 by 41 with the hot spot at (0, 40), and the image starts at row 1 - (-40 + 32) = 9 from
    // the top.
    const int32_t left = std::min(0, dx), right = std::max(1, dx + image.width);
    const int32_t bottom = std::min(0, dy), top = std::max(1, dy + image.height);
    display::PointerImage out;
    out.width = right - left;
    out.height = top - bottom;
    out.hotX = -left;
    out.hotY = -bottom;
    out.argb.assign(size_t(out.width) * size_t(out.height), 0);
    const int32_t firstRow = top - (dy + image.height);  // the image's top row, counted from the top
    for (int32_t row = 0; row < image.height; ++row) {
        const uint32_t* from = &image.argb[size_t(row) * size_t(image.width)];
        std::copy(from, from + image.width,
                  &out.argb[size_t(firstRow + row) * size_t(out.width) + size_t(dx - left)]);
    }
    return out;
}

// The pointer shown where a drop is possible: made from the image, or the arrow.
HPOINTER MakeDropPointer(const DRAGIMAGE* image) {
    display::PointerImage picture;
    if (image == nullptr || !QueryPointerImage(image->pointer, &picture)) return 0;
    return CreatePointer(OffsetImage(picture, image->cxOffset, image->cyOffset));
}

// One drag from start to end. The target and its last answer are kept between messages, and End
// acts on that answer without asking again.
class DragLoop {
  public:
    DragLoop(HWND source, DRAGINFO* info, HPOINTER dropPointer)
        : source_(source), info_(info), dropPointer_(dropPointer ? dropPointer : SPTR_ARROW) {}

    HWND Run() {
        QueryPointerPos(&info_->ptlPointer);
        Over(info_->ptlPointer);
        // Button 2 may already be up when the drag starts; the window just asked then decides at
        // once.
        if ((QueryKeyState(VK_BUTTON2) & 0x8000) == 0) return End();
        QMSG message{};
        while (win::GetNestedMessage(&message)) {
            if (message.hwnd == source_ && IsPointerMessage(message.msg)) {
                if (Follow(message)) return End();
                // Pointer messages for the source are consumed here and never reach its procedure
                // during the drag.
                continue;
            }
            if (IsEscape(message)) return Cancel();
            DispatchMessage(message);
        }
        // The loop ends by itself on a quit message, which counts as a cancel.
        return Cancel();
    }

  private:
    static bool IsPointerMessage(uint32_t msg) { return msg >= WM_MOUSEMOVE && msg <= WM_ENDDRAG; }

    static bool IsEscape(const QMSG& message) {
        const uint16_t flags = LowWord(message.mp1);
        return message.msg == WM_CHAR && (flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) &&
               HighWord(message.mp2) == VK_ESC;
    }

    // True when the message ends the drag.
    bool Follow(const QMSG& message) {
        info_->ptlPointer = message.ptl;
        if (message.msg == WM_ENDDRAG || message.msg == WM_BUTTON2UP) return true;
        if (message.msg != WM_MOUSEMOVE) return false;
        Over(message.ptl);
        // A move without button 2 held also ends the drag, in case its release was not seen; the
        // window there has been asked just before.
        return (LowWord(message.mp2) & PF_BUTTON2) == 0;
    }

    void Over(const POINTL& at) {
        HWND window = WindowFromPoint(at);
        if (window == HWND_DESKTOP) window = 0;
        if (window != target_) {
            Leave();
            target_ = window;
            // Forgotten on every change of window, so a window that said never is asked again when
            // the pointer comes back.
            never_ = false;
        }
        // Reset first, so that no target, the desktop or a window that said never counts as no
        // drop.
        answer_ = DOR_NODROP;
        if (target_ != 0 && !never_) {
            const MRESULT reply =
                SendMessage(target_, DM_DRAGOVER, reinterpret_cast<MPARAM>(info_), PointParam(at.x, at.y));
            answer_ = LowWord(reply);
            never_ = answer_ == DOR_NEVERDROP;
        }
        SetPointer(answer_ == DOR_DROP ? dropPointer_ : QuerySystemPointer(SPTR_NOTALLOWED));
    }

    void Leave() {
        if (target_ != 0) SendMessage(target_, DM_DRAGLEAVE, reinterpret_cast<MPARAM>(info_), 0);
        // Clearing the target keeps a second call from sending DM_DRAGLEAVE again.
        target_ = 0;
    }

    HWND End() {
        if (target_ == 0 || answer_ != DOR_DROP) return Cancel();
        // A target that gets the drop gets no DM_DRAGLEAVE.
        SendMessage(target_, DM_DROP, reinterpret_cast<MPARAM>(info_), 0);
        return target_;
    }

    HWND Cancel() {
        Leave();
        return 0;
    }

    HWND source_;
    DRAGINFO* info_;
    HPOINTER dropPointer_;
    HWND target_ = 0;
    uint16_t answer_ = DOR_NODROP;
    bool never_ = false;
};

}  // namespace

DRAGINFO* AllocDragInfo(uint32_t items) {
    if (items == 0 || items > kMostDragItems) return nullptr;
    // Record and items are one block, so a single free releases both; the limit on items above
    // bounds the size.
    void* memory = std::calloc(1, kItemsOffset + sizeof(DRAGITEM) * items);
    if (memory == nullptr) return nullptr;
    auto* info = static_cast<DRAGINFO*>(memory);
    info->cditem = items;
    return info;
}

bool FreeDragInfo(DRAGINFO* info) {
    if (info == nullptr) return false;
    std::free(info);
    return true;
}

DRAGITEM* QueryDragItem(DRAGINFO* info, uint32_t index) {
    if (info == nullptr || index >= info->cditem) return nullptr;
    return ItemsOf(info) + index;
}

// The record stays the caller's and is not freed here, whatever the outcome.
HWND Drag(HWND source, DRAGINFO* info, const DRAGIMAGE* image) {
    if (info == nullptr || !IsCallersWindow(source)) return 0;
    // Targets receive the record with the first DM_DRAGOVER, so these fields are set before the
    // loop starts.
    info->hwndSource = source;
    info->usOperation = DO_DEFAULT;
    const HWND previousCapture = QueryCapture();
    const HPOINTER previousPointer = QueryPointer();
    const HPOINTER dropPointer = MakeDropPointer(image);
    // The capture brings pointer messages to the source even over other windows, and the loop
    // follows only messages addressed to the source.
    SetCapture(source);
    const HWND target = DragLoop(source, info, dropPointer).Run();
    SetCapture(previousCapture);
    // The old pointer is put back before the drop pointer is destroyed, so that the one on show is
    // never a destroyed one.
    SetPointer(previousPointer);
    if (dropPointer != 0) DestroyPointer(dropPointer);
    return target;
}

}  // namespace platform
