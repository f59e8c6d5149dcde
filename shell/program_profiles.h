// The profiles beside the program: TN.INI (settings, window layout, separation set-up, PostScript
// options) and RECALL.INI (the recent images). Every value is a raw record of fixed size: a value of
// any other size is ignored, an absent file or key leaves the field as it is, and every value read
// is limited to its field's range.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win.h"

namespace shell {

// The folder that holds the program and its files (a trailing "/" is added). It starts as the
// program's own folder.
void SetProgramDirectory(const std::string& directory);
// name + extension in the program folder, into a 260-byte buffer; false (and an empty buffer)
// when the path would not fit.
bool BuildProgramFilePath(const char* name, const char* extension, char* path);

// Start-up readers, in this order.
void ReadCanvasCreationProfile();
void ReadProgramOperationProfile();
// Also switches off the custom screen, interpolation and accurate screens.
void ReadSeparationAndPostScriptProfile();
void ReadRecentImages();

// What the window-layout readers hand to the windows. A stored layout counts only when TN.INI
// holds a screen size equal to the current one.
struct StoredWindowLayout {
    bool screenMatches = false;
    bool positionInside = false;  // a position was stored and lies inside the screen
    platform::SWP position{};
    bool visibilityStored = false;
    bool visible = false;
};
struct InfoAreaLayout {
    bool screenMatches = false;
    uint8_t location = 0;    // 0 bottom, 1 top; the caller's value when none was stored
    uint8_t helpStatus = 1;  // likewise
    bool visibilityStored = false;
    bool visible = false;
};

// x >= 0, y >= 0, x + cx <= width and y + cy <= height.
bool IsPositionInsideScreen(const platform::SWP& position, int32_t screenWidth, int32_t screenHeight);
// layout holds the current location and help status on entry.
void ReadInfoAreaLayout(int32_t screenWidth, int32_t screenHeight, InfoAreaLayout* layout);
// The style the tools window takes: the stored one (0 to 3) when the screen size matches, else 2.
uint8_t ReadToolsWindowStyle(int32_t screenWidth, int32_t screenHeight);
StoredWindowLayout ReadToolsWindowLayout(int32_t screenWidth, int32_t screenHeight);
StoredWindowLayout ReadPaletteWindowLayout(int32_t screenWidth, int32_t screenHeight);
StoredWindowLayout ReadContinuousPaletteWindowLayout(int32_t screenWidth, int32_t screenHeight);

// The windows' state at exit, for WriteProgramProfile.
struct WindowLayoutSnapshot {
    int32_t infoAreaVisible;
    int32_t paletteWindowVisible;
    platform::SWP paletteWindowPosition;
    int32_t toolsWindowVisible;
    platform::SWP toolsWindowPosition;
    int32_t continuousPaletteWindowVisible;
    platform::SWP continuousPaletteWindowPosition;
    int32_t screenWidth;
    int32_t screenHeight;
};

// Writes every TN.INI value, in the order of its keys.
void WriteProgramProfile(const WindowLayoutSnapshot& windows);
// Writes the recent images and their count to RECALL.INI; keys past the count are left alone.
void WriteRecentImages();

}  // namespace shell
