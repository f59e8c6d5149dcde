// Presentation parameters, kept in the window record and looked up along the owner chain.
#include "platform/win/controls/presentation_params.h"

#include <algorithm>
#include <cstring>

#include "platform/win/controls.h"
#include "platform/win/controls/look.h"
#include "platform/win/internal.h"

namespace platform::win {
namespace {

// The largest value one parameter may have; StoreParam refuses longer ones instead of cutting
// them.
constexpr uint32_t kMostBytes = 256;

// Copies the value into the window record, replacing an earlier one of the same id. It sends no
// notice, so callers decide whether the window hears of the change.
bool StoreParam(HWND window, uint32_t id, uint32_t bytes, const void* value) {
    if (id == 0 || value == nullptr || bytes == 0 || bytes > kMostBytes) return false;
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    if (w == nullptr) return false;
    const auto* first = static_cast<const uint8_t*>(value);
    w->presParams[id].assign(first, first + bytes);
    return true;
}

// The window's own value of id, or null.
const std::vector<uint8_t>* OwnParam(const Window& w, uint32_t id) {
    // The pointer returned leads into the window record, so it may be used only while the
    // manager's lock is held.
    auto it = w.presParams.find(id);
    // An id of 0 finds nothing, which lets callers pass 0 for an identifier they do not need.
    return id != 0 && it != w.presParams.end() ? &it->second : nullptr;
}

uint32_t CopyOut(const std::vector<uint8_t>& found, bool asIndex, uint32_t bytes, void* value) {
    // Only a four-byte value can be a colour index; other sizes are copied as they are. The index
    // is replaced by its RGB colour, so the caller gets RGB whichever form was stored.
    if (asIndex && found.size() == sizeof(int32_t)) {
        int32_t index = 0;
        std::memcpy(&index, found.data(), sizeof index);
        const RGBColor rgb = ColorOfIndex(index);
        const uint32_t n = std::min<uint32_t>(bytes, sizeof rgb);
        std::memcpy(value, &rgb, n);
        return n;
    }
    // A value longer than the buffer is cut, and the count returned is what was copied, not the
    // stored length. No terminator is added to strings.
    const uint32_t n = std::min<uint32_t>(bytes, static_cast<uint32_t>(found.size()));
    std::memcpy(value, found.data(), n);
    return n;
}

}  // namespace
}  // namespace platform::win

namespace platform {

using namespace win;

bool SetPresParam(HWND window, uint32_t id, uint32_t bytes, const void* value) {
    if (!StoreParam(window, id, bytes, value)) return false;
    // StoreParam has released the lock by now, so the window's handler does not run under it.
    Notify(window, WM_PRESPARAMCHANGED, id, 0);
    return true;
}

bool RemovePresParam(HWND window, uint32_t id) {
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, window);
        // Removing a parameter the window does not have itself returns false and sends no notice,
        // even if an owner has one.
        if (w == nullptr || w->presParams.erase(id) == 0) return false;
    }
    Notify(window, WM_PRESPARAMCHANGED, id, 0);
    return true;
}

uint32_t QueryPresParam(HWND window, uint32_t id1, uint32_t id2, uint32_t* foundId, uint32_t bytes,
                        void* value, uint32_t options) {
    if (foundId) *foundId = 0;
    if (value == nullptr || bytes == 0) return 0;
    const bool inherit = (options & QPF_NOINHERIT) == 0;
    // Copied under the lock: another thread may change the parameters meanwhile.
    std::vector<uint8_t> found;
    uint32_t id = 0;
    {
        Lock held(Manager().lock);
        // The nearest window wins, and id1 goes before id2 only within one window: a window's own
        // id2 beats its owner's id1. Setting id ends the walk.
        for (Window* w = FindWindow(held, window); w != nullptr && id == 0;
             w = inherit ? FindWindow(held, w->owner) : nullptr) {
            for (uint32_t wanted : {id1, id2}) {
                const std::vector<uint8_t>* own = OwnParam(*w, wanted);
                if (own == nullptr) continue;
                found = *own;
                id = wanted;
                break;
            }
        }
    }
    if (id == 0) return 0;
    if (foundId) *foundId = id;
    const bool asIndex =
        (id == id1 && (options & QPF_ID1COLORINDEX)) || (id == id2 && (options & QPF_ID2COLORINDEX));
    // Runs on the copy after the lock is released, so the system colour lookup is made without it.
    return CopyOut(found, asIndex, bytes, value);
}

HWND CreateWindowWithPresParams(HWND parent, const char* className, const char* text, uint32_t style,
                                int32_t x, int32_t y, int32_t cx, int32_t cy, HWND owner, HWND insertBehind,
                                uint16_t id, void* createData, const PresParam* params, int32_t count) {
    // Created hidden even when WS_VISIBLE is asked for, so that it is not shown before its
    // parameters are stored. ShowWindow below then makes it visible.
    const HWND window = CreateWindow(parent, className, text, style & ~WS_VISIBLE, x, y, cx, cy, owner,
                                     insertBehind, id, createData);
    if (window == NULLHANDLE) return NULLHANDLE;
    // A null params skips the loop whatever count says. A parameter that StoreParam refuses is
    // left out and the window is still returned.
    for (int32_t i = 0; params != nullptr && i < count; ++i)
        StoreParam(window, params[i].id, params[i].bytes, params[i].value);
    if (style & WS_VISIBLE) ShowWindow(window, true);
    return window;
}

}  // namespace platform
