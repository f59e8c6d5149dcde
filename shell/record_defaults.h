// Defaults of the separation set-up, the PostScript options and the colour-balance curves, and the
// curve tables built from nine-point control curves.
#pragma once

#include <cstdint>

#include "engine/effect_settings.h"
#include "shell/lab_memory.h"
#include "shell/print_settings.h"

namespace shell {

// Defaults that a stored record falls back to where its value cannot be used.
constexpr float kDefaultCurvePower = 0.89f;  // grey balance and dot gain
constexpr float kDefaultScreenFrequency = 53.0f;
constexpr float kDefaultScreenAngles[4] = {15.0f, 75.0f, 0.0f, 45.0f};
constexpr const char* kDefaultSpotFunction = "Round";

// The 256-entry byte table of a nine-point curve: each segment is walked as a line from its first
// point, and each x takes the y of the first line point with that x. A segment whose second x lies
// below its first writes nothing.
void BuildCurveTable(const ControlCurve& curve, uint8_t* table);

void SetSeparationSetupDefaults(SeparationSetup* setup);
void SetPostScriptOptionsDefaults(PostScriptOptions* options);
// Neutral curves (y 50) and their tables.
void ResetColorBalanceCurves(ColorBalanceCurveSet* curves);

}  // namespace shell
