// Names of the TN.INI values that more than one reader uses, and the checks that make a stored
// separation set-up or PostScript options record sound before it is used.
#pragma once

#include "shell/print_settings.h"

namespace shell {

constexpr const char* kViews = "TNVIEWS";
constexpr const char* kScreenInfo = "SCREENINFO";
constexpr const char* kScreenWidth = "SCREENWIDTH";
constexpr const char* kScreenHeight = "SCREENHEIGHT";
constexpr const char* kSeparation = "SEPARATION";
constexpr const char* kSeparationKey = "SETUP";
constexpr const char* kCustomPostScript = "CUSTOMPS";
constexpr const char* kPostScriptKey = "EPSFSTRUCTURE";

// The spot functions: their names (the strings from kSpotFunctionNames on) and PostScript
// procedures (from kSpotFunctionProcedures on), in the same order.
constexpr int32_t kSpotFunctionCount = 8;
constexpr uint32_t kSpotFunctionNames = 460;
constexpr uint32_t kSpotFunctionProcedures = 469;
// The index of a spot-function name (a zero-terminated text), or -1 for any other text.
int32_t FindSpotFunction(const char* name);

// Limits every field to the range its dialog allows (percent curves and tables to 0..100, curve x
// to 0..255) and clears the stored window handle.
void LimitSeparationSetup(SeparationSetup* setup);
// Limits the switches to 0 or 1, the screens to what the dialog can show, gives a spot-function
// name that is unterminated or none of the spot functions the default, and clears the stored
// pointer.
void LimitPostScriptOptions(PostScriptOptions* options);

}  // namespace shell
