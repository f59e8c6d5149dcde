// Default groups of the drawing tools' settings, and their copy into the current settings.
#pragma once

#include <cstdint>

#include "platform/gpi/gpi.h"

namespace shell {

// Fills the default groups of the global block.
void InitializeToolDefaults();
// Copies every default group into its current group, then resets the zoom increment, the text
// tool and the curve tool. The text tool's font and point size are kept.
void ResetAllToolSettings();
void ResetZoomIncrement();
void ResetTextToolSettings();
void ResetCurveToolSettings();
// Makes the first outline font of the list the text tool's font, at 36 points; with no outline
// font nothing changes.
void SetTextFontFromOutlineMetrics(const platform::FONTMETRICS* fonts, int32_t count);

}  // namespace shell
