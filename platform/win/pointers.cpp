// Pointer shapes: the system's, the program's own, and which one the screen shows.
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/win/internal.h"

namespace platform::win {
namespace {

// Keeps a table of pointer images and decides which one the screen shows. The system shapes are
// drawn as line art when the table is first used and filed under their SPTR_ numbers, while a
// program's pointers get handles from 1000 up. The table has its own mutex, apart from the window
// manager's lock. Changes to the choice end in ShowChosen, which puts the wait shape before the
// current pointer and calls the display only when the picture differs from the last one shown.
constexpr int32_t kSide = 32;
constexpr uint32_t kInk = 0xFF000000;
constexpr uint32_t kEdge = 0xFFFFFFFF;
constexpr HPOINTER kFirstProgramPointer = 1000;

// Line art on a transparent square, y upward like everything else.
struct Sketch {
    display::PointerImage image;
    Sketch(int32_t hotX, int32_t hotY) {
        image.width = image.height = kSide;
        image.hotX = hotX;
        image.hotY = hotY;
        image.argb.assign(kSide * kSide, 0);
    }
    // Points outside the square are ignored, so lines may run over its edge. Rows are stored top
    // first: y = 31 is row 0, and (0, 0) lands at index 992.
    void Dot(int32_t x, int32_t y, uint32_t color) {
        if (x >= 0 && y >= 0 && x < kSide && y < kSide) image.argb[(kSide - 1 - y) * kSide + x] = color;
    }
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        // One step per pixel along the longer axis, both ends included. From (0, 11) to (14, 17)
        // there are 14 steps, and step 7 gives (7, 14).
        int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int32_t i = 0; i <= steps; ++i) {
            int32_t x = steps ? x0 + (x1 - x0) * i / steps : x0;
            int32_t y = steps ? y0 + (y1 - y0) * i / steps : y0;
            Dot(x, y, kInk);
            // A light dot to the right sets the ink off from a dark background. On a horizontal
            // line drawn rightwards the next ink dot covers it, so just the last one remains.
            Dot(x + 1, y, kEdge);
        }
    }
};

display::PointerImage SystemImage(int32_t id) {
    const int32_t c = kSide / 2, top = kSide - 1;
    Sketch s(c, c);
    switch (id) {
        case SPTR_ARROW:
            // The arrow's hot spot is its tip in the upper left corner, not the middle as for the
            // other shapes.
            s = Sketch(0, top);
            s.Line(0, top, 0, top - 20);
            s.Line(0, top, 14, top - 14);
            s.Line(0, top - 20, 14, top - 14);
            break;
        case SPTR_TEXT:
            s.Line(c, 4, c, top - 4);
            s.Line(c - 4, 4, c + 4, 4);
            s.Line(c - 4, top - 4, c + 4, top - 4);
            break;
        case SPTR_WAIT:
            s.Line(6, 4, 26, 4);
            s.Line(6, top - 4, 26, top - 4);
            s.Line(6, 4, 26, top - 4);
            s.Line(26, 4, 6, top - 4);
            break;
        case SPTR_SIZE:
        case SPTR_MOVE:
            s.Line(4, c, top - 4, c);
            s.Line(c, 4, c, top - 4);
            break;
        case SPTR_SIZENWSE:
            s.Line(4, top - 4, top - 4, 4);
            break;
        case SPTR_SIZENESW:
            s.Line(4, 4, top - 4, top - 4);
            break;
        case SPTR_SIZEWE:
            s.Line(4, c, top - 4, c);
            break;
        case SPTR_SIZENS:
            s.Line(c, 4, c, top - 4);
            break;
        case SPTR_NOTALLOWED:
            for (int32_t a = 0; a < 16; ++a) {
                static const int8_t kCos[16] = {12, 11, 8, 4, 0, -4, -8, -11, -12, -11, -8, -4, 0, 4, 8, 11};
                // Both coordinates come from one table, y read twelve entries after x. For a = 4
                // the offsets are 0 and 12, which gives the top point (16, 28).
                s.Dot(c + kCos[a], c + kCos[(a + 12) % 16], kInk);
            }
            s.Line(c - 8, c - 8, c + 8, c + 8);
            break;
        default:
            return display::PointerImage{};
    }
    return s.image;
}

struct Pointers {
    std::mutex lock;
    std::map<HPOINTER, display::PointerImage> images;
    HPOINTER next = kFirstProgramPointer;
    HPOINTER current = 0;
    // 0 until ShowChosen has passed a pointer to the display. The constructor chooses the arrow
    // without showing it.
    HPOINTER shown = 0;
    bool waiting = false;
    Pointers() {
        for (int32_t id = SPTR_ARROW; id <= SPTR_NOTALLOWED; ++id) {
            display::PointerImage image = SystemImage(id);
            if (image.width > 0) images[static_cast<HPOINTER>(id)] = image;
        }
        current = SPTR_ARROW;
    }
};

// Never destroyed, like the window manager's tables: threads may outlive static destruction.
Pointers& Table() {
    static Pointers* pointers = new Pointers;
    return *pointers;
}

// Shows the pointer that should be seen, when it is not already shown. Called with the table's
// lock held, so that the screen always ends with the last choice.
void ShowChosen(Pointers& p) {
    HPOINTER want = p.waiting ? static_cast<HPOINTER>(SPTR_WAIT) : p.current;
    if (want == p.shown) return;
    auto it = p.images.find(want);
    // A choice without an image leaves both the screen and `shown` as they were.
    if (it == p.images.end()) return;
    p.shown = want;
    display::SetScreenPointer(it->second);
}

}  // namespace
}  // namespace platform::win

namespace platform {

using namespace win;

HPOINTER QuerySystemPointer(int32_t id) {
    Pointers& p = Table();
    std::lock_guard<std::mutex> held(p.lock);
    // The upper bound keeps a program's own handle from passing as a system id.
    return id > 0 && id < static_cast<int32_t>(kFirstProgramPointer) && p.images.count(id) ? id : 0;
}

HPOINTER CreatePointer(const display::PointerImage& image) {
    // The pixel count must match exactly, since DrawPointer later passes on only a bare data
    // pointer with the width and height.
    if (image.width <= 0 || image.height <= 0 || image.argb.size() != size_t(image.width) * image.height)
        return 0;
    Pointers& p = Table();
    std::lock_guard<std::mutex> held(p.lock);
    HPOINTER handle = p.next++;
    p.images[handle] = image;
    return handle;
}

bool DestroyPointer(HPOINTER pointer) {
    if (pointer < kFirstProgramPointer) return false;
    Pointers& p = Table();
    std::lock_guard<std::mutex> held(p.lock);
    if (p.images.erase(pointer) == 0) return false;
    // The arrow replaces a destroyed current pointer. While the wait pointer is on, the change
    // shows only after it is switched off.
    if (p.current == pointer) {
        p.current = SPTR_ARROW;
        ShowChosen(p);
    }
    return true;
}

bool SetPointer(HPOINTER pointer) {
    Pointers& p = Table();
    std::lock_guard<std::mutex> held(p.lock);
    if (p.images.count(pointer) == 0) return false;
    p.current = pointer;
    ShowChosen(p);
    return true;
}

HPOINTER QueryPointer() {
    Pointers& p = Table();
    std::lock_guard<std::mutex> held(p.lock);
    return p.waiting ? static_cast<HPOINTER>(SPTR_WAIT) : p.current;
}

void SetWaitPointer(bool on) {
    Pointers& p = Table();
    std::lock_guard<std::mutex> held(p.lock);
    // A flag, not a count: one call with false ends the wait pointer, however many calls with true
    // came before.
    p.waiting = on;
    ShowChosen(p);
}

bool QueryPointerImage(HPOINTER pointer, display::PointerImage* image) {
    Pointers& p = Table();
    std::lock_guard<std::mutex> held(p.lock);
    auto it = p.images.find(pointer);
    if (it == p.images.end() || image == nullptr) return false;
    *image = it->second;
    return true;
}

bool DrawPointer(HPS ps, int32_t x, int32_t y, HPOINTER pointer) {
    // Draws from a copy, so the table is not locked meanwhile and a DestroyPointer on another
    // thread cannot take the pixels away. The position is that of the image's corner; the hot spot
    // plays no part.
    display::PointerImage image;
    if (!QueryPointerImage(pointer, &image)) return false;
    const POINTL corner{x, y};
    return DrawImage(ps, &corner, image.width, image.height, image.argb.data());
}

}  // namespace platform
