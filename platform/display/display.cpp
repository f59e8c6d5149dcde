// The display front: picks a backend, owns the desktop framebuffer, passes input on.
#include <atomic>
#include <cstring>
#include <string>

#include "platform/display/backend.h"
#include "platform/gpi/gpi.h"

namespace platform::display {
namespace {

// At three bytes a pixel the largest screen takes 16384 x 49152 = 805,306,368 bytes, which still
// fits a signed 32-bit count.
constexpr int32_t kMaxScreenSide = 16384;

// openClose serialises opening and closing; pixels guards the framebuffer (DesktopLock); state
// guards the backend pointer and the pointer image. Order: pixels before state.
struct Screen {
    std::mutex openClose;
    std::mutex pixels;
    std::mutex state;
    std::unique_ptr<Backend> backend;
    std::vector<uint8_t> memory;
    Surface surface;
    PointerImage pointer;
};

// Never destroyed: detached threads may still draw while the process exits.
Screen& TheScreen() {
    static Screen* screen = new Screen;
    return *screen;
}

// Held while the sink runs, which keeps events one at a time. It is separate from the Screen
// locks, so a sink may take DesktopLock() to draw.
std::mutex& InputLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::atomic<InputSink> g_sink{nullptr};
std::atomic<int32_t> g_screenWidth{0};
std::atomic<int32_t> g_screenHeight{0};

void PublishScreenSize(int32_t width, int32_t height) {
    g_screenWidth.store(width);
    g_screenHeight.store(height);
}

// Only the automatic choice asks whether a display can be reached. Naming "sdl" skips that test
// and leaves a failure to the backend's Open.
std::unique_ptr<Backend> MakeBackend(const char* kind) {
    if (kind == nullptr) {
#if TN_DISPLAY_SDL
        if (IsSdlDisplayAvailable()) return MakeSdlBackend();
#endif
        return nullptr;
    }
    if (std::strcmp(kind, "headless") == 0) return MakeHeadlessBackend();
#if TN_DISPLAY_SDL
    if (std::strcmp(kind, "sdl") == 0) return MakeSdlBackend();
#endif
    return nullptr;
}

void FillSurface(Surface& surface, RGBColor color) {
    for (int32_t y = 0; y < surface.height; ++y) {
        // Each row starts from the stride, not from where the last row ended, because a row may
        // carry padding. The low byte goes first: 0x406080 is stored as 80 60 40.
        uint8_t* p = surface.bits + static_cast<size_t>(y) * surface.stride;
        for (int32_t x = 0; x < surface.width; ++x, p += 3) {
            p[0] = static_cast<uint8_t>(color);
            p[1] = static_cast<uint8_t>(color >> 8);
            p[2] = static_cast<uint8_t>(color >> 16);
        }
    }
}

bool IsScreenSize(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaxScreenSide && height <= kMaxScreenSide;
}

// A new surface of the desktop colour; the caller holds the pixels lock.
void AllocateSurface(Screen& screen, int32_t width, int32_t height) {
    const int32_t stride = RowStride(width, 24);
    screen.memory.assign(static_cast<size_t>(stride) * height, 0);
    screen.memory.shrink_to_fit();
    // The address is taken after shrink_to_fit, which may move the buffer. Any bits pointer taken
    // from the earlier surface is invalid from here on.
    screen.surface = Surface{screen.memory.data(), width, height, stride, PixelFormat::Bgr24};
    FillSurface(screen.surface, kDesktopColor);
}

}  // namespace

void ReleaseSurface(Screen& screen) {
    std::lock_guard<std::mutex> hold(screen.pixels);
    screen.surface = Surface{};
    screen.memory.clear();
    screen.memory.shrink_to_fit();
}

bool OpenDisplay(const char* kind, int32_t width, int32_t height, int32_t depth) {
    if (!IsScreenSize(width, height) || (depth != kTrueColorDepth && depth != kPaletteDepth)) return false;
    Screen& screen = TheScreen();
    // Held to the end of the function, so two callers cannot both find the display closed and open
    // it twice.
    std::lock_guard<std::mutex> serial(screen.openClose);
    if (IsDisplayOpen()) return false;
    std::unique_ptr<Backend> backend = MakeBackend(kind);
    if (!backend) return false;
    {
        std::lock_guard<std::mutex> hold(screen.pixels);
        AllocateSurface(screen, width, height);
    }
    // Called with neither the pixels nor the state lock held, so a backend may take DesktopLock()
    // while starting. The display still counts as closed here, so a resize during Open is refused.
    if (!backend->Open(screen.surface)) {
        ReleaseSurface(screen);
        return false;
    }
    SetPaletteDevice(depth == kPaletteDepth);
    std::lock_guard<std::mutex> hold(screen.state);
    // From here IsDisplayOpen() is true and changes reach the backend, so the surface and palette
    // mode are set up beforehand.
    screen.backend = std::move(backend);
    PublishScreenSize(width, height);
    return true;
}

void CloseDisplay() {
    Screen& screen = TheScreen();
    std::lock_guard<std::mutex> serial(screen.openClose);
    std::unique_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> hold(screen.state);
        // Moving the pointer out makes the display count as closed at once, and lets Close run
        // without the state lock. A backend thread that needs this lock can then finish while
        // Close waits for it.
        backend = std::move(screen.backend);
    }
    if (!backend) return;
    // The size is cleared once the backend is closed: until then its thread may still resize.
    backend->Close();
    PublishScreenSize(0, 0);
    ReleaseSurface(screen);
    SetPaletteDevice(false);
}

bool IsDisplayOpen() {
    Screen& screen = TheScreen();
    std::lock_guard<std::mutex> hold(screen.state);
    return screen.backend != nullptr;
}

const char* QueryDisplayKind() {
    Screen& screen = TheScreen();
    std::lock_guard<std::mutex> hold(screen.state);
    return screen.backend ? screen.backend->Kind() : "";
}

// Takes no open-close lock: the sdl backend calls it from its display thread, which a close joins.
bool ResizeScreen(int32_t width, int32_t height) {
    // Being open is tested by the backend pointer, not the size, so a resize that starts after
    // CloseDisplay has taken the backend is refused.
    if (!IsScreenSize(width, height) || !IsDisplayOpen()) return false;
    const SIZEL old = QueryScreenSize();
    if (old.cx == width && old.cy == height) return true;
    Screen& screen = TheScreen();
    {
        std::lock_guard<std::mutex> hold(screen.pixels);
        AllocateSurface(screen, width, height);
        // Published under the pixels lock, so code holding DesktopLock() finds the size and the
        // surface in step.
        PublishScreenSize(width, height);
    }
    InputEvent resized;
    resized.kind = InputKind::ScreenSize;
    resized.x = width;
    resized.y = height;
    // Sent after the pixels lock is released, because the sink may draw in response and the mutex
    // is not recursive.
    InjectInput(resized);
    return true;
}

SIZEL QueryScreenSize() {
    return SIZEL{g_screenWidth.load(), g_screenHeight.load()};
}

// The reference stays valid for the whole run, but its contents change on open, resize and close.
// Read the fields under DesktopLock() and keep no bits pointer after releasing it.
Surface& DesktopSurface() {
    return TheScreen().surface;
}

std::mutex& DesktopLock() {
    return TheScreen().pixels;
}

void MarkScreenChanged(const RECTL& area) {
    Screen& screen = TheScreen();
    // On a palette device the area is mapped in place before the backend hears of it. This takes
    // the pixels lock, so callers must release DesktopLock() first.
    if (IsPaletteDevice()) {
        std::lock_guard<std::mutex> hold(screen.pixels);
        MapAreaToSystemPalette(screen.surface, area);
    }
    std::lock_guard<std::mutex> hold(screen.state);
    // The state lock stays held through the call, so CloseDisplay cannot take the backend away and
    // destroy it midway.
    if (screen.backend) screen.backend->ScreenChanged(area);
}

void SetScreenPointer(const PointerImage& image) {
    Screen& screen = TheScreen();
    std::lock_guard<std::mutex> hold(screen.state);
    // Stored even with no display open, so QueryScreenPointer works without a backend.
    screen.pointer = image;
    if (screen.backend) screen.backend->PointerShapeChanged(image);
}

PointerImage QueryScreenPointer() {
    Screen& screen = TheScreen();
    std::lock_guard<std::mutex> hold(screen.state);
    return screen.pointer;
}

void SetInputSink(InputSink sink) {
    g_sink.store(sink);
}

void InjectInput(const InputEvent& event) {
    std::lock_guard<std::mutex> hold(InputLock());
    // Read inside the lock, so an event that waited its turn goes to the sink set by then; with
    // none set it is dropped. A sink must not call InjectInput itself, since it would wait on the
    // lock its own thread holds.
    InputSink sink = g_sink.load();
    if (sink) sink(event);
}

}  // namespace platform::display
