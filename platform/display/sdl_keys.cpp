/*
 * Turns one SDL key symbol into two independent answers: a virtual key found by searching a table,
 * and a character computed from the symbol and the Shift state. A key may have both, as Space
 * does, or only one; 0 means none. The functions keep no state, and their tables are constant.
 */
#include "platform/display/sdl_keys.h"

#include <cstring>

#include "platform/display/display.h"
#include "platform/keys.h"

namespace platform::display {
namespace {

struct KeyPair {
    SDL_Keycode sdl;
    uint32_t virtualKey;
};

// Left and right modifier keys share one virtual key, while the main Return key and the keypad's
// Enter stay distinct.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACKSPACE},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_NEWLINE},
    {SDLK_KP_ENTER, VK_ENTER},
    {SDLK_ESCAPE, VK_ESC},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PAGEUP},
    {SDLK_PAGEDOWN, VK_PAGEDOWN},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CTRL},
    {SDLK_RCTRL, VK_CTRL},
    {SDLK_LALT, VK_ALT},
    {SDLK_RALT, VK_ALT},
    {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F2},
    {SDLK_F3, VK_F3},
    {SDLK_F4, VK_F4},
    {SDLK_F5, VK_F5},
    {SDLK_F6, VK_F6},
    {SDLK_F7, VK_F7},
    {SDLK_F8, VK_F8},
    {SDLK_F9, VK_F9},
    {SDLK_F10, VK_F10},
    {SDLK_F11, VK_F11},
    {SDLK_F12, VK_F12},
};

// The shifted characters of the US layout's punctuation and digit keys.
constexpr char kPlain[] = "`1234567890-=[]\\;',./";
// Runs parallel to kPlain, index by index, so both must keep the same length and order: '1' at
// index 1 gives '!'.
constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";

}  // namespace

uint32_t VirtualKeyFromSdl(SDL_Keycode key) {
    for (const KeyPair& pair : kKeys)
        if (pair.sdl == key) return pair.virtualKey;
    return 0;
}

uint32_t CharacterFromSdl(SDL_Keycode key, uint32_t modifiers) {
    if (key == SDLK_SPACE) return ' ';
    // Only printable ASCII goes on. This also keeps 0 away from strchr, which would match the
    // terminator of kPlain.
    if (key < 0x20 || key >= 0x7f) return 0;
    const bool shift = (modifiers & kShift) != 0;
    if (key >= 'a' && key <= 'z')
        return shift ? static_cast<uint32_t>(key - 'a' + 'A') : static_cast<uint32_t>(key);
    if (shift) {
        if (const char* at = std::strchr(kPlain, static_cast<int>(key)))
            return static_cast<uint8_t>(kShifted[at - kPlain]);
    }
    return static_cast<uint32_t>(key);
}

}  // namespace platform::display
