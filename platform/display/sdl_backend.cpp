// The sdl backend: the desktop shown in one real window. SDL is driven from one display thread of
// its own, never from program threads, so a blocked program thread never freezes input or the
// screen of the others. Program threads only mark areas changed; the display thread wakes every
// frame, copies the changed area out of the desktop surface (turning its bottom-up rows the right
// way up) and presents it. The window can be resized: the desktop then takes the window's size,
// so that its pixels stay one to one with the window's and input needs no scaling.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/display/backend.h"
#include "platform/display/sdl_keys.h"

namespace platform::display {
namespace {

constexpr uint32_t kFrameMilliseconds = 15;

// Two threads meet in this class. Program threads leave areas and pointer shapes under dirtyLock_,
// and the display thread running Run picks them up and makes the SDL calls. startLock_ serves only
// the handshake in Open.
class SdlBackend final : public Backend {
  public:
    const char* Kind() const override { return "sdl"; }

    // Blocks until the display thread has reported through ReportStart, so the caller gets a real
    // success or failure. The predicate also covers a report made before the wait begins. The
    // surface is borrowed and must outlive the display thread.
    bool Open(Surface& desktop) override {
        desktop_ = &desktop;
        std::unique_lock<std::mutex> wait(startLock_);
        thread_ = std::thread([this] { Run(); });
        started_.wait(wait, [this] { return startResult_ != 0; });
        if (startResult_ < 0) {
            thread_.join();
            return false;
        }
        return true;
    }

    // Run sees the flag at its next turn, destroys the window on its own thread and ends. The
    // joinable test lets Close be called after a failed Open, which has already joined the thread,
    // or a second time.
    void Close() override {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }

    void ScreenChanged(const RECTL& area) override {
        {
            std::lock_guard<std::mutex> hold(dirtyLock_);
            if (!dirty_) {
                dirtyArea_ = area;
                dirty_ = true;
            } else {
                // Pending areas merge into one bounding rectangle, which may cover pixels that did
                // not change: (0, 0, 10, 10) and (50, 50, 60, 60) become (0, 0, 60, 60). That
                // costs some extra copying but keeps the pending state at a fixed size.
                dirtyArea_.xLeft = std::min(dirtyArea_.xLeft, area.xLeft);
                dirtyArea_.yBottom = std::min(dirtyArea_.yBottom, area.yBottom);
                dirtyArea_.xRight = std::max(dirtyArea_.xRight, area.xRight);
                dirtyArea_.yTop = std::max(dirtyArea_.yTop, area.yTop);
            }
        }
    }

    // Only the latest shape is kept; several changes within one frame end in a single new cursor,
    // made by UpdatePointer on the display thread.
    void PointerShapeChanged(const PointerImage& image) override {
        std::lock_guard<std::mutex> hold(dirtyLock_);
        pointer_ = image;
        pointerChanged_ = true;
    }

  private:
    void ReportStart(int result) {
        std::lock_guard<std::mutex> hold(startLock_);
        startResult_ = result;
        started_.notify_all();
    }

    // A failure at any step returns at once and leaves what was already made; Run then calls
    // DestroyWindow, which copes with a partly built set.
    bool CreateWindow() {
        // The program handles SIGINT and SIGTERM itself.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        window_ = SDL_CreateWindow("Tintora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop_->width,
                                   desktop_->height, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        return renderer_ != nullptr && CreateTexture();
    }

    // A texture of the desktop's size, to be shown whole.
    bool CreateTexture() {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        // BGR24 matches the byte order of the desktop surface, which lets Present copy rows with
        // memcpy and no conversion.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                     desktop_->width, desktop_->height);
        return texture_ != nullptr;
    }

    // The window took a new size: the desktop follows it, and all of it is shown again.
    void WindowResized(int32_t width, int32_t height) {
        // The order matters: CreateTexture reads the size from the desktop, so the desktop must be
        // resized first. The new texture starts without the old picture, which is why the whole
        // screen is then marked changed.
        if (!ResizeScreen(width, height) || !CreateTexture()) return;
        ScreenChanged(RECTL{0, 0, desktop_->width, desktop_->height});
    }

    // Releases the SDL objects in the reverse order of their making, since the texture belongs to
    // the renderer and the renderer to the window. Null members are skipped, so it also serves
    // after a failed CreateWindow.
    void DestroyWindow() {
        if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        cursor_ = nullptr;
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
    }

    void Run() {
        if (!CreateWindow()) {
            // The caller only learns that the display did not open; SDL's reason goes to the log.
            std::fprintf(stderr, "sdl display: %s\n", SDL_GetError());
            DestroyWindow();
            ReportStart(-1);
            return;
        }
        // Marking everything before the report makes the first Present show whatever the desktop
        // already holds.
        ScreenChanged(RECTL{0, 0, desktop_->width, desktop_->height});
        ReportStart(1);
        while (!stop_.load()) {
            SDL_Event event;
            // Waits at most 15 ms for an event, then drains the queue before drawing, so a burst
            // of pointer moves costs one frame rather than one each. When no event comes, the
            // timeout still lets marked areas and a stop request be noticed.
            if (SDL_WaitEventTimeout(&event, kFrameMilliseconds)) {
                do {
                    Translate(event);
                } while (SDL_PollEvent(&event));
            }
            UpdatePointer();
            Present();
        }
        DestroyWindow();
    }

    // Copies the changed rows into the texture, top row first, and shows the frame.
    void Present() {
        RECTL area;
        {
            std::lock_guard<std::mutex> hold(dirtyLock_);
            if (!dirty_) return;
            // The area is taken and cleared in one step, before the pixels are read. A change
            // marked during the copy therefore stays pending for the next frame. dirtyLock_ is
            // released before DesktopLock is taken, so the two are not held together here.
            area = dirtyArea_;
            dirty_ = false;
        }
        // An area may have been marked before the desktop shrank, or reach past its edge; clipping
        // keeps the copy inside both surface and texture.
        area = IntersectRect(area, RECTL{0, 0, desktop_->width, desktop_->height});
        if (IsRectEmpty(area) || texture_ == nullptr) return;
        const int32_t height = desktop_->height;
        // Turns the bottom-up area into a top-down texture rectangle. With height 600, yTop 100
        // and yBottom 80, the target starts at y 500 and is 20 rows high; its row 0 comes from
        // surface row 99.
        SDL_Rect target{area.xLeft, height - area.yTop, area.xRight - area.xLeft, area.yTop - area.yBottom};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, &target, &pixels, &pitch) != 0) return;
        {
            std::lock_guard<std::mutex> hold(DesktopLock());
            const size_t bytes = static_cast<size_t>(target.w) * 3;
            // Rows are copied one at a time because the texture's pitch and the surface's stride
            // may differ. The locked pointer already stands at the target's corner, so the
            // destination offset starts from 0.
            for (int32_t row = 0; row < target.h; ++row) {
                const int32_t sourceRow = area.yTop - 1 - row;
                const uint8_t* source =
                    desktop_->bits + static_cast<size_t>(sourceRow) * desktop_->stride + area.xLeft * 3;
                std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(row) * pitch, source, bytes);
            }
        }
        SDL_UnlockTexture(texture_);
        // The whole texture is drawn even for a small change, because the renderer's back buffer
        // need not keep its contents after a present. The texture holds the unchanged parts.
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void UpdatePointer() {
        PointerImage image;
        {
            std::lock_guard<std::mutex> hold(dirtyLock_);
            if (!pointerChanged_) return;
            image = pointer_;
            pointerChanged_ = false;
        }
        if (image.width <= 0 || image.height <= 0 ||
            image.argb.size() < static_cast<size_t>(image.width) * image.height)
            return;
        // The SDL surface uses the memory of image.argb without copying it, so image must live
        // until the surface is freed below.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            image.argb.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) return;
        // The hot spot is counted from the bottom row and SDL counts from the top: in an image 32
        // high, hotY 31 becomes 0.
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.height - 1 - image.hotY);
        SDL_FreeSurface(surface);
        if (cursor == nullptr) return;
        SDL_SetCursor(cursor);
        // The old cursor is freed only once the new one is active, so the cursor in use is not the
        // one released.
        if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
        cursor_ = cursor;
    }

    uint32_t Modifiers() const {
        const SDL_Keymod mod = SDL_GetModState();
        uint32_t result = 0;
        if (mod & KMOD_SHIFT) result |= kShift;
        if (mod & KMOD_CTRL) result |= kCtrl;
        if (mod & KMOD_ALT) result |= kAlt;
        return result;
    }

    void Deliver(InputKind kind, int32_t x, int32_t windowY, int32_t button) {
        InputEvent input;
        input.kind = kind;
        input.x = x;
        // Window y grows downward and desktop y upward: in a desktop 600 high, window row 0
        // becomes 599 and row 599 becomes 0.
        input.y = desktop_->height - 1 - windowY;
        input.button = button;
        input.modifiers = Modifiers();
        InjectInput(input);
    }

    // Gives 0 for buttons beyond these three, which makes Translate drop the event. Right is 2 and
    // middle 3, unlike SDL's own numbering.
    static int32_t ButtonNumber(uint8_t sdlButton) {
        switch (sdlButton) {
            case SDL_BUTTON_LEFT:
                return 1;
            case SDL_BUTTON_RIGHT:
                return 2;
            case SDL_BUTTON_MIDDLE:
                return 3;
            default:
                return 0;
        }
    }

    void TranslateKey(const SDL_KeyboardEvent& key) {
        InputEvent input;
        input.kind = key.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        input.modifiers = Modifiers();
        input.virtualKey = VirtualKeyFromSdl(key.keysym.sym);
        input.character = CharacterFromSdl(key.keysym.sym, input.modifiers);
        // A key with neither a virtual key nor a character is dropped. Presses repeated by a held
        // key are not filtered and arrive as further KeyDown events.
        if (input.virtualKey == 0 && input.character == 0) return;
        InjectInput(input);
    }

    // The window's close control asks the programs on the screen to close.
    void TranslateQuit() {
        InputEvent input;
        input.kind = InputKind::Close;
        InjectInput(input);
    }

    void TranslateWindowEvent(const SDL_WindowEvent& window) {
        if (window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            WindowResized(window.data1, window.data2);
        } else if (window.event == SDL_WINDOWEVENT_EXPOSED) {
            // The window system lost part of the picture, though the desktop did not change;
            // marking all of it makes Present show it again.
            ScreenChanged(RECTL{0, 0, desktop_->width, desktop_->height});
        }
    }

    void Translate(const SDL_Event& event) {
        switch (event.type) {
            case SDL_MOUSEMOTION:
                Deliver(InputKind::PointerMove, event.motion.x, event.motion.y, 0);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (int32_t button = ButtonNumber(event.button.button)) {
                    Deliver(event.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp,
                            event.button.x, event.button.y, button);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                TranslateKey(event.key);
                break;
            case SDL_QUIT:
                TranslateQuit();
                break;
            case SDL_WINDOWEVENT:
                TranslateWindowEvent(event.window);
                break;
            default:
                break;
        }
    }

    Surface* desktop_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex startLock_;
    std::condition_variable started_;
    // 0 while starting, 1 once the window is open, -1 when it failed; guarded by startLock_.
    int startResult_ = 0;

    // Guards the four members below it, the pending area and the pending pointer with their flags.
    std::mutex dirtyLock_;
    bool dirty_ = false;
    RECTL dirtyArea_{};
    PointerImage pointer_;
    bool pointerChanged_ = false;

    // These four are used only on the display thread and so need no lock.
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
};

}  // namespace

// Checks only that a display is named in the environment, without connecting to it; a variable set
// to an empty string counts as unset.
bool IsSdlDisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::unique_ptr<Backend> MakeSdlBackend() {
    return std::make_unique<SdlBackend>();
}

}  // namespace platform::display
