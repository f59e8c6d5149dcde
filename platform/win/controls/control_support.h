// What the standard controls share: their per-window state, notices to the owner, painting
// with the look, and the colours they fill and write with.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/win/win.h"

namespace platform::controls {

// A control keeps its state in a T allocated at WM_CREATE and freed at WM_DESTROY, reached
// through window word 0 (classes register 4 window bytes for it).
template <typename T>
T* StateOf(HWND window) {
    return static_cast<T*>(QueryWindowPtr(window, 0));
}
template <typename T>
T* CreateState(HWND window) {
    T* state = new T{};
    SetWindowPtr(window, 0, state);
    return state;
}
template <typename T>
void DestroyState(HWND window) {
    delete StateOf<T>(window);
    SetWindowPtr(window, 0, nullptr);
}

// A held arrow acts again after kFirstRepeatMs, then every kRepeatMs, on the control's own timer.
constexpr uint32_t kRepeatTimer = 1;
constexpr uint32_t kFirstRepeatMs = 350;
constexpr uint32_t kRepeatMs = 60;

// Sends WM_CONTROL (id, code) with mp2 = the control to the control's owner; its answer.
MRESULT NotifyOwner(HWND control, uint16_t code);
// Posts a message with mp1 = the control's id to its owner (push button commands and help).
void PostToOwner(HWND control, uint32_t msg, MPARAM mp2);

// The window's text as a string.
std::string TextOf(HWND window);
bool HasFocus(HWND window);
// The window's rectangle {0, 0, cx, cy}.
RECTL RectOf(HWND window);

// Calls paint(ps, rect) inside BeginPaint/EndPaint with the PS made ready by PrepareControlPS.
template <typename Paint>
void PaintControl(HWND window, Paint paint) {
    const HPS ps = BeginPaint(window, nullptr);
    if (ps == 0) return;
    if (PrepareControlPS(ps, window)) paint(ps, RectOf(window));
    EndPaint(ps);
}

// Colours: the presentation parameters, else the system colour given.
RGBColor ForegroundOf(HWND window, int32_t fallback);
RGBColor BackgroundOf(HWND window, int32_t fallback);

// What a control does with the messages it leaves: repaints on a presentation parameter or text
// change and on enabling, and hands the rest to DefaultWindowProc.
MRESULT DefaultControlProc(HWND window, uint32_t msg, MPARAM mp1, MPARAM mp2);

// Template style words of a class, for the dialog manager.
struct StyleWord {
    const char* word;
    uint32_t value;
};
void RegisterStyleWords(std::initializer_list<StyleWord> words);

}  // namespace platform::controls
