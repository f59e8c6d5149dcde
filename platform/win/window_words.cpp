// Window text and window words.
#include <cstring>

#include "platform/win/internal.h"

namespace platform::win {
namespace {

// Where a value of `size` bytes at the program's offset lies in the storage, or null when it
// is outside the window's bytes or misaligned. Offsets from 4 on sit behind the pointer-sized
// word 0.
uint8_t* WordAt(Window* w, int32_t offset, size_t size) {
    if (w == nullptr || offset < 0 || offset % size != 0) return nullptr;
    if (static_cast<size_t>(offset) + size > w->wordBytes) return nullptr;
    size_t at = offset < 4 ? offset : offset + (sizeof(void*) - 4);
    return w->words.data() + at;
}

// A 16- or 32-bit store into word 0 also clears the pointer's upper half, so that word 0
// reads the same whichever width wrote it last.
template <typename T>
bool StoreWord(HWND window, int32_t offset, T value) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    uint8_t* p = WordAt(w, offset, sizeof(T) < 4 ? sizeof(T) : 4);
    if (p == nullptr) return false;
    std::memcpy(p, &value, sizeof(T));
    if (offset < 4 && sizeof(T) < sizeof(void*)) std::memset(w->words.data() + 4, 0, sizeof(void*) - 4);
    return true;
}

template <typename T>
T LoadWord(HWND window, int32_t offset) {
    Lock held(Manager().lock);
    uint8_t* p = WordAt(FindWindow(held, window), offset, sizeof(T) < 4 ? sizeof(T) : 4);
    T value{};
    if (p != nullptr) std::memcpy(&value, p, sizeof(T));
    return value;
}

}  // namespace
}  // namespace platform::win

namespace platform {

using namespace win;

bool SetWindowText(HWND window, const char* text) {
    {
        Lock held(Manager().lock);
        Window* w = FindWindow(held, window);
        if (w == nullptr) return false;
        w->text = text ? text : "";
    }
    // Controls show their text: they repaint (and entry fields reset their selection) on this.
    Notify(window, WM_TEXTCHANGED, 0, 0);
    return true;
}

int32_t QueryWindowText(HWND window, int32_t bytes, char* text) {
    if (text == nullptr || bytes <= 0) return 0;
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    size_t n = w ? std::min(w->text.size(), static_cast<size_t>(bytes - 1)) : 0;
    if (n > 0) std::memcpy(text, w->text.data(), n);
    text[n] = '\0';
    return static_cast<int32_t>(n);
}

int32_t QueryWindowTextLength(HWND window) {
    Lock held(Manager().lock);
    Window* w = FindWindow(held, window);
    return w ? static_cast<int32_t>(w->text.size()) : 0;
}

bool SetWindowUShort(HWND window, int32_t offset, uint16_t value) {
    return StoreWord(window, offset, value);
}
uint16_t QueryWindowUShort(HWND window, int32_t offset) {
    return LoadWord<uint16_t>(window, offset);
}
bool SetWindowULong(HWND window, int32_t offset, uint32_t value) {
    return StoreWord(window, offset, value);
}
uint32_t QueryWindowULong(HWND window, int32_t offset) {
    return LoadWord<uint32_t>(window, offset);
}

bool SetWindowPtr(HWND window, int32_t offset, void* value) {
    return offset == 0 && StoreWord(window, 0, reinterpret_cast<uintptr_t>(value));
}

void* QueryWindowPtr(HWND window, int32_t offset) {
    return offset == 0 ? reinterpret_cast<void*>(LoadWord<uintptr_t>(window, 0)) : nullptr;
}

}  // namespace platform
