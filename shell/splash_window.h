// The splash window: a borderless picture of the splash file tnipeng.dll, shown at start-up and
// for the About command. A click or a key closes it; with Shift held the credits come first.
//
// The file: width and height as 32-bit little-endian values (450 and 248), then the rows, each
// width x 3 bytes blue, green, red, the bottom row of the picture first.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace shell {

constexpr int32_t kSplashWidth = 450;
constexpr int32_t kSplashHeight = 248;
constexpr int32_t kSplashMissing = -18;
constexpr int32_t kSplashDamaged = -19;

// Checks the file and shows the window with the mouse capture and the focus: 0 with the client in
// *client, or -18 / -19 with nothing created.
int32_t ShowSplashWindow(platform::HWND* client);
// 0, -18 when the file cannot be opened, -19 when it is not 450 by 248.
int32_t CheckSplashFile();
// Opens the file read-only and reads its size: 0 with the file left open, or -1.
int32_t ReadSplashHeader(int* file, int32_t* width, int32_t* height);
// Draws the picture into the window; a file that does not hold every row leaves it black.
void PaintSplash(platform::HWND window);
platform::MRESULT SplashWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                        platform::MPARAM mp2);
platform::MRESULT CreditsDialogProcedure(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                         platform::MPARAM mp2);

}  // namespace shell
