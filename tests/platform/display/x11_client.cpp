/*
 * Sends a window the close request as a client message, over an X connection opened and closed
 * within the call.
 */
#include "x11_client.h"

#include <X11/Xlib.h>

namespace testing_x11 {

bool AskWindowToClose(uint64_t window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty mask delivers the event to the client that created the window; true means only that
    // Xlib could encode it.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

}  // namespace testing_x11
