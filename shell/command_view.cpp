// View commands on the active canvas: zoom requests, fitting to the window, posted messages.
#include "canvas/cursor_guidelines.h"
#include "canvas/zoom_request.h"
#include "platform/win/win.h"
#include "shell/command_handlers.h"
#include "shell/thread_wrappers.h"

namespace shell {
namespace {

constexpr uint32_t WM_ZOOMCANVAS = 4204;
constexpr uint16_t kActualSizeCommand = 147;

// Entries 0 to 9 step down by tenths, 10 to 19 are 1/11 to 1/20.
float ZoomTableEntry(int index) {
    constexpr float kTenths[10] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
    return index < 10 ? kTenths[index] : 1.0f / static_cast<float>(index + 1);
}

}  // namespace

// Maps three runs of command ids: 106 to 125 enlarge 1 to 20 times, while 127 to 146 and 149 to
// 168 read the same reduction table. So 108 gives 3.0, and both 138 and 160 give 1/12. An id
// outside these runs, other than Actual Size, yields 0.0.
float ZoomFactorOfCommand(uint16_t id) {
    if (id >= 106 && id <= 125) return static_cast<float>(id - 105);
    if (id >= 127 && id <= 146) return ZoomTableEntry(id - 127);
    if (id >= 149 && id <= 168) return ZoomTableEntry(id - 149);
    return id == kActualSizeCommand ? 1.0f : 0.0f;
}

void RequestZoom(const CommandCall& call) {
    platform::RECTL client{};
    platform::QueryWindowRect(call.canvasClient, &client);
    // The request lives on the heap because a posted message is handled after this function has
    // returned. Once posted, the pointer belongs to the receiver; only a failed post leaves it
    // here to be deleted.
    auto* request = new canvas::ZoomRequest{ZoomFactorOfCommand(call.id), client.xRight, client.yTop};
    if (!PostMessageWithRetry(call.canvasClient, WM_ZOOMCANVAS, reinterpret_cast<platform::MPARAM>(request),
                              0))
        delete request;
}

void FitCanvasToWindow(const CommandCall& call) {
    platform::SendMessage(call.canvasClient, platform::WM_CHAR,
                          platform::MakeParam(platform::KC_VIRTUALKEY | platform::KC_KEYUP, 1),
                          platform::MakeParam(0, platform::VK_F5));
}

void ToggleCursorGuidelines(const CommandCall& call) {
    PostToActiveCanvas(call, canvas::kToggleGuidelinesMessage);
}

// The result of the post is not passed on, so mp1 should not carry memory that someone must free;
// RequestZoom posts for itself for that reason.
void PostToActiveCanvas(const CommandCall& call, uint32_t msg, platform::MPARAM mp1) {
    PostMessageWithRetry(call.canvasClient, msg, mp1, 0);
}

}  // namespace shell
