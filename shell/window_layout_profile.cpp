// The window layout kept in TN.INI: used only when the stored screen size equals the current one,
// and a position only when it lies inside the screen.
#include <algorithm>

#include "shell/parameter_block.h"
#include "shell/profile_access.h"
#include "shell/program_profiles.h"
#include "shell/stored_records.h"

namespace shell {

namespace {

// A failed read of either dimension counts as a mismatch, so a profile without a stored screen
// size is treated like one from another screen.
bool ScreenMatches(platform::HINI ini, int32_t screenWidth, int32_t screenHeight) {
    int32_t width = 0, height = 0;
    return ReadExactValue(ini, kScreenInfo, kScreenWidth, &width, 4) &&
           ReadExactValue(ini, kScreenInfo, kScreenHeight, &height, 4) && width == screenWidth &&
           height == screenHeight;
}

// On a failed read *visible keeps the caller's value, and the false result tells the caller that
// nothing was stored.
bool ReadVisibility(platform::HINI ini, const char* key, bool* visible) {
    int32_t value = 0;
    if (!ReadExactValue(ini, kViews, key, &value, 4)) return false;
    *visible = value != 0;
    return true;
}

// The three flags of the result stand apart: a position that is missing or rejected does not keep
// the visibility from being read.
StoredWindowLayout ReadWindowLayout(const char* positionKey, const char* visibilityKey, int32_t screenWidth,
                                    int32_t screenHeight) {
    StoredWindowLayout layout;
    ProgramProfile profile("TN");
    if (!profile || !ScreenMatches(profile.handle(), screenWidth, screenHeight)) return layout;
    layout.screenMatches = true;
    // The position is tested only after it has been read. A rejected one may still be in
    // layout.position, so callers have to look at positionInside first.
    layout.positionInside =
        ReadExactValue(profile.handle(), kViews, positionKey, &layout.position, sizeof(layout.position)) &&
        IsPositionInsideScreen(layout.position, screenWidth, screenHeight);
    layout.visibilityStored = ReadVisibility(profile.handle(), visibilityKey, &layout.visible);
    return layout;
}

}  // namespace

bool IsPositionInsideScreen(const platform::SWP& p, int32_t screenWidth, int32_t screenHeight) {
    // The sums are made in 64 bits because stored numbers can be extreme: x = 2147483647 with cx =
    // 1 would overflow 32 bits.
    const int64_t right = int64_t{p.x} + p.cx, top = int64_t{p.y} + p.cy;
    // Touching the far edge is allowed: on a screen 1024 wide, x = 824 with cx = 200 ends at 1024
    // and passes, while x = 825 fails.
    return p.x >= 0 && p.y >= 0 && right <= screenWidth && top <= screenHeight;
}

// Fills the caller's structure in place, so a location or help status that cannot be read keeps
// the value the caller put there.
void ReadInfoAreaLayout(int32_t screenWidth, int32_t screenHeight, InfoAreaLayout* layout) {
    ProgramProfile profile("TN");
    if (!profile || !ScreenMatches(profile.handle(), screenWidth, screenHeight)) return;
    layout->screenMatches = true;
    uint8_t value = 0;
    if (ReadExactValue(profile.handle(), kViews, "INFOAREALOCATION", &value, 1))
        layout->location = value != 0;
    if (ReadExactValue(profile.handle(), kViews, "INFOAREAHELPSTATUS", &value, 1))
        layout->helpStatus = value != 0;
    layout->visibilityStored = ReadVisibility(profile.handle(), "INFOAREAVISIBILITY", &layout->visible);
}

uint8_t ReadToolsWindowStyle(int32_t screenWidth, int32_t screenHeight) {
    constexpr uint8_t kDefaultStyle = 2;
    ProgramProfile profile("TN");
    uint8_t style = kDefaultStyle;
    if (!profile || !ScreenMatches(profile.handle(), screenWidth, screenHeight) ||
        !ReadExactValue(profile.handle(), kViews, "TOOLSWINDOWSTYLE", &style, 1)) {
        return kDefaultStyle;
    }
    // Only the upper bound can act on an unsigned byte: a stored 7 becomes 3.
    return std::clamp<uint8_t>(style, 0, 3);
}

StoredWindowLayout ReadToolsWindowLayout(int32_t screenWidth, int32_t screenHeight) {
    return ReadWindowLayout("TOOLSWINDOWPOS", "TOOLSWINDOWVISIBILITY", screenWidth, screenHeight);
}

StoredWindowLayout ReadPaletteWindowLayout(int32_t screenWidth, int32_t screenHeight) {
    return ReadWindowLayout("PALETTEWINDOWPOS", "PALETTEWINDOWVISIBILITY", screenWidth, screenHeight);
}

StoredWindowLayout ReadContinuousPaletteWindowLayout(int32_t screenWidth, int32_t screenHeight) {
    return ReadWindowLayout("CONTINUOUSPALETTEWINDOWPOS", "CONTINUOUSPALETTEWINDOWVISIBILITY", screenWidth,
                            screenHeight);
}

}  // namespace shell
