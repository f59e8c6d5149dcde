// The graphics objects behind the handles, and their tables.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpi/gpi.h"
#include "platform/gpi/handles.h"
#include "platform/gpi/surface.h"
#include "platform/spl/spl.h"

namespace platform::gpi {

struct Bitmap {
    std::mutex lock;  // serialises use of the pixels
    std::vector<uint8_t> storage;
    Surface surface;
    int bitCount = 24;
    std::vector<RGBColor> table;  // 2^bitCount entries for indexed formats, empty for 24 bits
    uint32_t xResolution = 0;
    uint32_t yResolution = 0;
    HPS selectedIn = 0;  // guarded by SelectionLock()
};

// A queued printer device context: the job's open items and the page being drawn.
struct PrinterJob {
    std::mutex lock;  // serialises the document escapes
    std::string queue, driver, queueProcParams, spoolerParams;
    bool hasProperties = false;
    DRIVDATA properties{};
    PrinterGeometry geometry;
    HPS ps = 0;                    // the presentation space associated with it
    std::shared_ptr<Bitmap> page;  // while a document is open
    std::string documentName;
};

struct DeviceContext {
    // Information DCs answer capabilities only; printer DCs draw documents.
    enum class Kind { Window, Memory, Printer, Information } kind = Kind::Memory;
    HWND window = NULLHANDLE;
    std::shared_ptr<PrinterJob> printer;  // Printer and Information
};

struct Palette {
    std::vector<RGBColor> entries;  // fixed when the palette is made
    int selections = 0;             // guarded by SelectionLock()
};

struct DPoint {
    double x, y;
};
inline DPoint ToDPoint(POINTL p) {
    return DPoint{double(p.x), double(p.y)};
}
inline double FixedToDouble(FIXED f) {
    return f / 65536.0;
}

// A logical font: a public font chosen by index, with the selection bits it was asked for.
struct LogicalFont {
    int face = 0;
    uint16_t selection = 0;
};

// Model transform as doubles: x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy.
struct Transform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    bool identity = true;
};

struct Attributes {
    POINTL position{0, 0};
    POINTL figureStart{0, 0};  // where the last move went, for the closing rule of lines
    bool startPending = true;  // the next line draws its start point
    uint32_t dashStep = 0;
    int32_t color = CLR_DEFAULT;
    int32_t backColor = CLR_DEFAULT;
    int32_t mix = FM_OVERPAINT;
    int32_t backMix = BM_LEAVEALONE;
    int32_t lineType = LINETYPE_DEFAULT;
    int32_t marker = MARKSYM_DEFAULT;
    bool rgbMode = false;
    ARCPARAMS arc{1, 1, 0, 0};
    Transform transform;
    SIZEF charBox{0, 0};  // 0: the default size
    GRADIENTL charAngle{1, 0};
    int32_t charDirection = CHDIRN_LEFTRIGHT;
    FIXED charExtra = 0;
    int32_t charSet = 0;
    HPAL palette = 0;
};

// A blit's column map: the source column of each target column. Kept between blits and reused
// while a blit has the same geometry, as a canvas repaint has band after band.
struct ColumnMap {
    std::array<int32_t, 6> key{};
    bool valid = false;
    std::vector<int32_t> columns;
    int32_t first = 0, last = -1;  // the span of columns whose source column exists
};

struct AreaBracket {
    bool open = false;
    uint32_t flags = 0;
    std::vector<std::vector<DPoint>> figures;
};

struct PresentationSpace {
    std::mutex lock;  // serialises every call on this PS
    bool onWindow = false;
    bool onPrinter = false;  // the selected bitmap is the printer's page
    HWND window = NULLHANDLE;
    std::shared_ptr<Bitmap> bitmap;  // memory PS: the selected bitmap
    HBITMAP bitmapHandle = 0;
    Attributes attrs;
    std::map<int32_t, LogicalFont> fonts;  // by lcid
    AreaBracket area;
    // Scratch kept between calls so that drawing and blits allocate nothing once warmed up.
    WindowPlacement placement;
    std::vector<RECTL> clips;
    ColumnMap columnMap;
    std::vector<uint8_t> rowBuffer;
    std::vector<uint8_t> coverage;
};

HandleTable<Bitmap>& Bitmaps();
HandleTable<DeviceContext>& DeviceContexts();
HandleTable<PresentationSpace>& PresentationSpaces();
HandleTable<Palette>& Palettes();
// Guards which PS a bitmap or palette is selected into.
std::mutex& SelectionLock();

// A printer DC's open document is dropped; a printer DC takes its one presentation space.
void DropPrinterDocument(DeviceContext& dc);
bool AssociatePrinterPS(DeviceContext& dc, HPS ps);

// Runs f(ps) with the PS locked; fail when the handle is not a PS.
template <class R, class F>
R WithPS(HPS handle, R fail, F&& f) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().Find(handle);
    if (!ps) return fail;
    std::lock_guard guard(ps->lock);
    return f(*ps);
}

}  // namespace platform::gpi
