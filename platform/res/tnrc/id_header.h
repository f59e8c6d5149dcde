// Writes the C++ header of the named dialogs' ids.
#pragma once

#include <string>
#include <vector>

#include "platform/res/tnrc/rc_compiler.h"

namespace tnrc {

// The header holds namespace dlg with one namespace a named dialog: kDialog its template id
// (uint32_t), then k and the name of each named control (uint16_t). An unchanged header is left
// as it is, so that the sources including it are not rebuilt for changes elsewhere in the
// scripts. False when it cannot be written.
bool WriteIdHeader(const std::string& path, const std::vector<NamedDialog>& dialogs);

}  // namespace tnrc
