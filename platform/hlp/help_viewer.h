// The help viewer: a top-level frame showing one panel of the library at a time, with its title,
// its text wrapped to the width, links, a Contents and a Back button, and scrolling.
#pragma once

#include <memory>

#include "platform/hlp/help_internal.h"

namespace platform::help {

// Creates the viewer's frame, hidden, on the calling thread, owned by owner (0: none).
HWND CreateViewer(std::shared_ptr<const InstanceData> data, HWND owner);
// Shows the viewer with the panel, remembering the panel shown before for Back. False when the
// library has no such panel.
bool ShowViewerPanel(HWND viewer, uint32_t panel);
// The panel shown, 0 when none.
uint32_t QueryViewerPanel(HWND viewer);

}  // namespace platform::help
