// Built-in defaults of every setting, put in place once at start-up before the profiles are read,
// and the resets that the Default buttons of the settings notebooks call.
#pragma once

#include "shell/parameter_block.h"

namespace shell {

// Every built-in default. Needs the main engine context in the block.
void SetBuiltInDefaults();
// Disarms every effect; sets the effect settings of the main engine context, the float and mask
// state, the current tool, the monitor gammas and the remembered dialog values to their defaults.
void SetEffectDefaults();
// Disarms every effect of the main engine context but Channel Mask, clears hold undo and the
// Drawing Merge Control's edge blend, and frees the loaded texture, density and displacement maps.
void ClearAllEffects();
// A 256-entry gamma table: entry i = trunc(255 x (i / 255)^gamma).
void BuildGammaTable(float gamma, uint8_t* table);
// The effect settings' red, green and blue gamma tables for these gammas.
void BuildGammaTables(engine::EffectSettings* effects, float red, float green, float blue);
// Fills the 200 palette entries with the thirteen default ramps.
void BuildDefaultPalette();
// Selects entry 30 and makes it the current drawing colour.
void SelectDefaultColor();
// The menu-bar pop-up's home: the desktop's centre less 30 in x and 50 in y.
void SetPopupMenuHome();

// Page resets: each sets its fields of the global block to their defaults.
void ResetPressureVariation();
void ResetInterpolation();
void ResetProcessorCount();
void ResetRepaintMode();
void ResetKeyboardZoomSpeed();
void ResetColorModelReport();
void ResetCoordinateOutput();
void ResetStatusIndicatorMode();
void ResetPanning();
void ResetMonitorTone(MonitorTone* tone);
void ResetUndoLevels();
void ResetCompression();
void ResetPaletteSettings();

// Writes count ramp colours stepping from one step past from up to to, each channel accumulated
// in single precision and truncated.
void BuildColorRamp(uint32_t from, uint32_t to, int32_t count, uint32_t* destination);
// Selects a palette entry (0 to 199) or, with index -1, the colour rgb: the engine's paint colour
// and the current colour are set from it. Returns the new current colour.
uint32_t SetCurrentColor(int32_t index, uint32_t rgb);

}  // namespace shell
