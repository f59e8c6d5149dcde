// Creation, destruction and reset of presentation spaces.
#include "platform/gpi/gpi.h"
#include "platform/gpi/objects.h"

namespace platform {

using gpi::PresentationSpace;
using gpi::PresentationSpaces;

namespace {

HPS AddSpace(bool onWindow, HWND window) {
    auto ps = std::make_shared<PresentationSpace>();
    ps->onWindow = onWindow;
    ps->window = window;
    return PresentationSpaces().Add(std::move(ps));
}

// Undoes the selection on the other side too: the bitmap no longer names this PS, and the
// palette's count drops so that DeletePalette can succeed once it reaches 0.
void ReleaseSelections(PresentationSpace& ps) {
    std::lock_guard guard(gpi::SelectionLock());
    if (ps.bitmap) ps.bitmap->selectedIn = 0;
    ps.bitmap.reset();
    ps.bitmapHandle = 0;
    if (auto palette = gpi::Palettes().Find(ps.attrs.palette)) --palette->selections;
    ps.attrs.palette = 0;
}

}  // namespace

HPS CreateWindowTargetPS(HWND window) {
    return window == NULLHANDLE ? 0 : AddSpace(true, window);
}

HPS CreatePS(HDC handle, const SIZEL* /*page*/, uint32_t options) {
    std::shared_ptr<gpi::DeviceContext> dc = gpi::DeviceContexts().Find(handle);
    if (!dc || !(options & PU_PELS) || dc->kind == gpi::DeviceContext::Kind::Information) return 0;
    const bool onWindow = dc->kind == gpi::DeviceContext::Kind::Window;
    const HPS ps = AddSpace(onWindow, dc->window);
    if (dc->kind != gpi::DeviceContext::Kind::Printer) return ps;
    // The PS is in the table before it is associated, since the DC records its handle, and flagged
    // before, since a document may start right after.
    gpi::WithPS(ps, false, [](PresentationSpace& space) { return space.onPrinter = true; });
    if (gpi::AssociatePrinterPS(*dc, ps)) return ps;
    DestroyPS(ps);
    return 0;
}

bool DestroyPS(HPS handle) {
    // Removing the handle first stops new lookups; the lock then waits for a call still running on
    // the PS. The guard is declared after ps, so the mutex is unlocked before the object can be
    // freed.
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().Take(handle);
    if (!ps) return false;
    std::lock_guard guard(ps->lock);
    ReleaseSelections(*ps);
    return true;
}

bool ResetPS(HPS handle) {
    return gpi::WithPS(handle, false, [](PresentationSpace& ps) {
        // The palette's selection count still includes this PS, so the handle has to survive the
        // reset.
        const HPAL palette = ps.attrs.palette;
        ps.attrs = gpi::Attributes{};
        ps.attrs.palette = palette;
        ps.fonts.clear();
        ps.area = gpi::AreaBracket{};
        return true;
    });
}

}  // namespace platform
