// Presentation parameters: per-window fonts and colours that controls draw with. A window without
// a parameter inherits its owner's (and so on up the owner chain) unless QPF_NOINHERIT is given.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace platform {

// Colours are 4 bytes: RGB values 0x00RRGGBB, index values a colour index (CLR_*, SYSCLR_*).
// The font is a zero-terminated name such as "10.Helv" or "8.Courier".
constexpr uint32_t PP_FOREGROUNDCOLOR = 1;
constexpr uint32_t PP_FOREGROUNDCOLORINDEX = 2;
constexpr uint32_t PP_BACKGROUNDCOLOR = 3;
constexpr uint32_t PP_BACKGROUNDCOLORINDEX = 4;
constexpr uint32_t PP_FONTNAMESIZE = 15;

// Options of QueryPresParam.
constexpr uint32_t QPF_NOINHERIT = 0x0001;      // the window's own parameters only
constexpr uint32_t QPF_ID1COLORINDEX = 0x0002;  // id1's value is an index: answer its RGB colour
constexpr uint32_t QPF_ID2COLORINDEX = 0x0004;  // the same for id2

// Stores a copy of value (bytes long, 1 to 256) for the window and sends it WM_PRESPARAMCHANGED
// (posted when the window belongs to another thread). False for a window that is gone.
bool SetPresParam(HWND window, uint32_t id, uint32_t bytes, const void* value);
// Removes the window's own parameter; WM_PRESPARAMCHANGED when there was one.
bool RemovePresParam(HWND window, uint32_t id);
// Copies the first of id1 and id2 (0: none) found into value (at most bytes bytes), looking at the
// window and then up its owner chain. *foundId (may be null) gets the id found. Returns the bytes
// copied, 0 when neither is found.
uint32_t QueryPresParam(HWND window, uint32_t id1, uint32_t id2, uint32_t* foundId, uint32_t bytes,
                        void* value, uint32_t options);

// A parameter given at creation.
struct PresParam {
    uint32_t id;
    uint32_t bytes;
    const void* value;
};
// CreateWindow with presentation parameters in place before the window is first shown; no
// WM_PRESPARAMCHANGED is sent for them.
HWND CreateWindowWithPresParams(HWND parent, const char* className, const char* text, uint32_t style,
                                int32_t x, int32_t y, int32_t cx, int32_t cy, HWND owner, HWND insertBehind,
                                uint16_t id, void* createData, const PresParam* params, int32_t count);

}  // namespace platform
