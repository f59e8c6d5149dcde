// Translation of SDL key symbols into the window layer's virtual keys and characters.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::display {

// The virtual key (VK_*) for keys that have one, else 0.
uint32_t VirtualKeyFromSdl(SDL_Keycode key);
// The character a key gives with the modifiers (US layout), else 0.
uint32_t CharacterFromSdl(SDL_Keycode key, uint32_t modifiers);

}  // namespace platform::display
