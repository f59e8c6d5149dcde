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

// Limits every field to the range its dialog allows (percent curves and tables to 0..100, curve x
// to 0..255) and clears the stored window handle.
void LimitSeparationSetup(SeparationSetup* setup);
// Limits the switches to 0 or 1, the screens to what the dialog can show, gives an unterminated
// spot-function name the default, and clears the stored pointer.
void LimitPostScriptOptions(PostScriptOptions* options);

}  // namespace shell
