// The window layer's input translator: activation by click, keys in menu mode, Alt and F10 for
// menu bars, and accelerators, applied to every input message as it is taken from a queue.
#include "platform/win/menus/input_translation.h"

#include <mutex>

#include "platform/win/frames/frame_internal.h"
#include "platform/win/internal.h"
#include "platform/win/menus/accelerators_internal.h"
#include "platform/win/menus/menu_internal.h"

namespace platform::menus {
namespace {

void Translate(QMSG* message) {
    if (frames::ActivateOnClick(*message)) return;
    if (TranslateMenuKeys(message)) return;
    TranslateAccelerator(message);
}

}  // namespace

void InstallInputTranslator() {
    static std::once_flag once;
    std::call_once(once, [] { win::SetInputTranslator(Translate); });
}

}  // namespace platform::menus
