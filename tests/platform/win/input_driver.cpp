/*
 * Turns each call into events injected at the display layer, then blocks until the program is
 * idle, so a caller can check results as soon as the call returns. The wait lasts kSettleMs at
 * most. When it runs out the call gives false, and events already injected are not taken back.
 */
#include "tests/platform/win/input_driver.h"

#include "platform/display/display.h"
#include "platform/win/win.h"

namespace wintest {
namespace {

using platform::display::InputEvent;
using platform::display::InputKind;

constexpr uint32_t kSettleMs = 3000;

void InjectPointer(InputKind kind, int32_t x, int32_t y, int32_t button) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    platform::display::InjectInput(e);
}

bool Settle() {
    return platform::WaitUntilIdle(kSettleMs);
}

}  // namespace

bool MovePointer(int32_t x, int32_t y) {
    InjectPointer(InputKind::PointerMove, x, y, 0);
    return Settle();
}

bool PressButton(int32_t x, int32_t y, int32_t button) {
    InjectPointer(InputKind::PointerMove, x, y, 0);
    InjectPointer(InputKind::ButtonDown, x, y, button);
    return Settle();
}

bool ReleaseButton(int32_t x, int32_t y, int32_t button) {
    InjectPointer(InputKind::ButtonUp, x, y, button);
    return Settle();
}

bool ClickAt(int32_t x, int32_t y) {
    // The release depends on the press: if the press does not settle, no ButtonUp is injected.
    return PressButton(x, y) && ReleaseButton(x, y);
}

bool PressKey(uint32_t virtualKey, uint32_t character, uint32_t modifiers) {
    for (InputKind kind : {InputKind::KeyDown, InputKind::KeyUp}) {
        InputEvent e;
        e.kind = kind;
        e.virtualKey = virtualKey;
        e.character = character;
        e.modifiers = modifiers;
        platform::display::InjectInput(e);
    }
    return Settle();
}

}  // namespace wintest
