// Graphics of the stand-in layer: device contexts, presentation spaces, bitmaps, drawing.
// Handles are checked 32-bit values that are never reused; a call on a stale handle fails.
// Every call is safe from any thread: each presentation space and bitmap serialises its own use,
// so a call never fails because another thread is using the same object.
//
// Coordinates are pels, y upward, (0, 0) at the lower-left of the window or bitmap.
// Pixel rules, the same for every target:
// - A line covers the pixels Bresenham's algorithm picks between its end points, rounding a
//   tie towards the smaller minor coordinate, so a line and its reverse cover the same pixels.
//   The first line after a move draws both its end points; every later line of the figure
//   leaves out its start point (the previous line drew it), and a line that returns to the
//   figure's start point leaves that point out too. So no pixel of a polyline or closed outline
//   is drawn twice, and XOR drawing it a second time erases it exactly.
// - Closed outlines (boxes, arcs, area boundaries) are drawn as a whole, each pixel once; their
//   ties go to the side nearer the figure's centre, so a circle is exactly symmetric.
// - The dash pattern restarts at every move and runs on across the lines of a figure.
// - Filled figures fill the pixels whose centres (integer coordinates) lie inside, each span
//   including its left end and excluding its right end, each edge its bottom and not its top;
//   with the boundary flag the outline is drawn as well.
// - Rectangles (RECTL) exclude their right and top edges; box corners are both included.
// - Coordinates are kept within +-2^24 pels; lines are walked only where they can be seen.
// Window presentation spaces ask the window manager for the placement before they take the
// desktop lock, and report the changed area after releasing it. Locks are taken in the order
// presentation space, bitmap, desktop: a caller must not hold the desktop lock (or a lock that
// QueryWindowPlacement takes) while it makes a graphics call.
#pragma once

#include <cstdint>

#include "platform/gpi/surface.h"
#include "platform/spl/spl.h"
#include "platform/types.h"

namespace platform {

using HPS = uint32_t;
using HDC = uint32_t;
using HBITMAP = uint32_t;
using HPAL = uint32_t;
using FIXED = int32_t;  // 16.16 fixed point

constexpr FIXED MAKEFIXED(int32_t whole, uint16_t fraction) {
    return static_cast<FIXED>(static_cast<uint32_t>(whole) << 16 | fraction);
}

// Results of the drawing calls.
constexpr int32_t GPI_ERROR = 0;
constexpr int32_t GPI_OK = 1;
constexpr int32_t GPI_ALTERROR = -1;

// ---- Device contexts ----------------------------------------------------------------------------

// The window device context of a window: presentation spaces made on it draw into the window.
HDC OpenWindowDC(HWND window);
// A memory device context compatible with the display (token "*", driver "Display"), or with
// a printer DC (compatible) whose driver name it gives, as a print bitmap's DC is made.
HDC OpenMemoryDC(const char* token, const char* driverName, HDC compatible = 0);
// Closes any device context; a printer document still open is dropped unprinted.
bool CloseDC(HDC dc);

// A printer device context on a queue (OD_QUEUED), or an information one that only answers
// capabilities (OD_INFO). Token "*"; count 4 to 8 items (DEVOPENSTRUC, platform/spl/spl.h) with
// the queue name, driver name, job properties (may be null) and data type "PM_Q_STD"; items 7
// and 8 give "COP=n" copies and "PRTY=n" priority. The device is the queue's printer at its
// resolution and full page size (CAPS_WIDTH, CAPS_HEIGHT, resolutions; CAPS_TECHNOLOGY says
// whether it takes PostScript). 0 for an unknown queue or refused items.
enum : int32_t { OD_QUEUED = 2, OD_INFO = 6 };
HDC OpenDC(int32_t type, const char* token, int32_t count, const DEVOPENSTRUC* data);

// Document escapes of a printer DC. DEVESC_STARTDOC (in: the document name, inCount bytes)
// starts a white page that the DC's presentation space draws into, with its attributes reset;
// DEVESC_ENDDOC sends the page as one job of one document, with the DC's copies and priority;
// DEVESC_ABORTDOC drops it. A DC carries any number of documents one after another.
// Drawing on the PS between documents does nothing. Returns DEV_OK or DEVESC_ERROR.
enum : int32_t { DEVESC_STARTDOC = 8150, DEVESC_ENDDOC = 8151, DEVESC_ABORTDOC = 8153 };
constexpr int32_t DEVESC_ERROR = -1;
int32_t DevEscape(HDC dc, int32_t code, int32_t inCount, const void* in, int32_t* outCount, void* out);

// Indices of QueryDeviceCaps.
enum : int32_t {
    CAPS_WIDTH = 0,                  // pels
    CAPS_HEIGHT = 1,                 // pels
    CAPS_HORIZONTAL_RESOLUTION = 2,  // pels per metre
    CAPS_VERTICAL_RESOLUTION = 3,    // pels per metre
    CAPS_HORIZONTAL_FONT_RES = 4,    // pels per inch
    CAPS_VERTICAL_FONT_RES = 5,      // pels per inch
    CAPS_MARKER_WIDTH = 6,
    CAPS_MARKER_HEIGHT = 7,
    CAPS_ADDITIONAL_GRAPHICS = 8,  // bits, see CAPS_PALETTE_MANAGER
    CAPS_TECHNOLOGY = 9,           // CAPS_TECH_*
    CAPS_GRAPHICS_VERSION = 10,
    CAPS_COUNT = 11
};
enum : int32_t { CAPS_TECH_RASTER_DISPLAY = 3, CAPS_TECH_RASTER_PRINTER = 4, CAPS_TECH_POSTSCRIPT = 5 };
constexpr int32_t kGraphicsVersion = 2;
constexpr int32_t CAPS_PALETTE_MANAGER = 0x2000;
// The marker cell of every device: odd, so that half of it is symmetric about the centre.
constexpr int32_t kMarkerCellSize = 9;

// Fills values[0 .. count) with capabilities start, start + 1, ...; false for a bad handle or range.
bool QueryDeviceCaps(HDC dc, int32_t start, int32_t count, int32_t* values);
// Fills count values with (planes, bits per pixel) pairs of the device's bitmap formats, the
// preferred first: (1, 24) for the display.
bool QueryDeviceBitmapFormats(HDC dc, int32_t count, int32_t* values);

// ---- Presentation spaces ------------------------------------------------------------------------

enum : uint32_t {
    PU_PELS = 0x0008,
    GPIF_LONG = 0x0100,
    GPIT_NORMAL = 0x0000,
    GPIT_MICRO = 0x1000,
    GPIA_ASSOC = 0x4000,
};

// A presentation space that draws into a window: straight onto the desktop, clipped to the
// window's visible region at the moment of each call, in the window's own coordinates (pels,
// y upward, origin at its lower-left corner). Attributes start at their defaults.
// Used by the window manager for its get-PS and begin-paint calls.
HPS CreateWindowTargetPS(HWND window);
// A presentation space on a device context (window, memory or printer), in pels (PU_PELS),
// micro or normal; the page size is not used. A memory PS draws into the bitmap selected into
// it, a printer PS into the page of the open document; a printer DC takes one PS.
HPS CreatePS(HDC dc, const SIZEL* page, uint32_t options);
// Destroys any presentation space; false for a handle that is not one. A bitmap selected into
// it is deselected.
bool DestroyPS(HPS ps);
// Puts every attribute back to its default (colour, mixes, line type, marker, character
// attributes, font, colour table, model transform, current position (0, 0)).
bool ResetPS(HPS ps);

// ---- Colours and mixes --------------------------------------------------------------------------

// Indices of the default colour table. CLR_TRUE sets every bit of a pixel and CLR_FALSE clears
// them all, on every target (XOR with CLR_TRUE inverts).
enum : int32_t {
    CLR_FALSE = -5,
    CLR_TRUE = -4,
    CLR_DEFAULT = -3,
    CLR_WHITE = -2,
    CLR_BLACK = -1,
    CLR_BACKGROUND = 0,
    CLR_BLUE = 1,
    CLR_RED = 2,
    CLR_PINK = 3,
    CLR_GREEN = 4,
    CLR_CYAN = 5,
    CLR_YELLOW = 6,
    CLR_NEUTRAL = 7,
    CLR_DARKGRAY = 8,
    CLR_DARKBLUE = 9,
    CLR_DARKRED = 10,
    CLR_DARKPINK = 11,
    CLR_DARKGREEN = 12,
    CLR_DARKCYAN = 13,
    CLR_BROWN = 14,
    CLR_PALEGRAY = 15,
};
// Indices below CLR_FALSE are system colours; the window manager resolves them.
using SystemColorResolver = bool (*)(int32_t index, RGBColor* rgb);
void SetSystemColorResolver(SystemColorResolver resolver);

// Logical colour table formats and options of CreateLogColorTable.
enum : int32_t { LCOLF_DEFAULT = 0, LCOLF_RGB = 2 };
constexpr uint32_t LCOL_RESET = 1;
// LCOLF_RGB switches the PS to RGB mode (colours are 0x00RRGGBB); LCOLF_DEFAULT (or LCOL_RESET)
// goes back to the default index table. The table entries are not used by these two formats.
bool CreateLogColorTable(HPS ps, uint32_t options, int32_t format, int32_t start, int32_t count,
                         const int32_t* table);

bool SetColor(HPS ps, int32_t color);
int32_t QueryColor(HPS ps);  // GPI_ALTERROR for a bad handle
bool SetBackColor(HPS ps, int32_t color);

enum : int32_t { FM_DEFAULT = 0, FM_OVERPAINT = 2, FM_LEAVEALONE = 5, FM_XOR = 4 };
enum : int32_t { BM_DEFAULT = 0, BM_OVERPAINT = 2, BM_LEAVEALONE = 5 };
bool SetMix(HPS ps, int32_t mix);
bool SetBackMix(HPS ps, int32_t mix);

// ---- Line type, markers, model transform --------------------------------------------------------

// The short dash is 4 pels drawn, 4 left out.
enum : int32_t { LINETYPE_DEFAULT = 0, LINETYPE_SHORTDASH = 2, LINETYPE_SOLID = 7 };
bool SetLineType(HPS ps, int32_t lineType);

enum : int32_t {
    MARKSYM_DEFAULT = 0,
    MARKSYM_CROSS = 1,
    MARKSYM_PLUS = 2,
    MARKSYM_DIAMOND = 3,
    MARKSYM_SQUARE = 4,
    MARKSYM_SOLIDDIAMOND = 7,
    MARKSYM_SOLIDSQUARE = 8,
    MARKSYM_DOT = 9,
    MARKSYM_BLANK = 64,
};
bool SetMarker(HPS ps, int32_t symbol);

// x' = x * fxM11 + y * fxM21 + lM31, y' = x * fxM12 + y * fxM22 + lM32 (16.16 terms).
struct MATRIXLF {
    FIXED fxM11, fxM12;
    int32_t lM13;
    FIXED fxM21, fxM22;
    int32_t lM23;
    int32_t lM31, lM32, lM33;
};
enum : int32_t { TRANSFORM_REPLACE = 0, TRANSFORM_ADD = 1 };
// Fills matrix with the rotation by angle (16.16 degrees, anticlockwise) about centre.
void ComputeRotationMatrix(FIXED angle, POINTL centre, MATRIXLF* matrix);
// The model transform applies to lines, boxes, arcs, fillets and areas; REPLACE sets it, ADD
// applies matrix after the present one. A null matrix with REPLACE restores the identity.
bool SetModelTransform(HPS ps, const MATRIXLF* matrix, int32_t how);

// ---- Drawing ------------------------------------------------------------------------------------

bool Move(HPS ps, const POINTL* point);
bool QueryCurrentPosition(HPS ps, POINTL* point);
int32_t Line(HPS ps, const POINTL* point);
int32_t PolyLine(HPS ps, int32_t count, const POINTL* points);

enum : int32_t { DRO_FILL = 1, DRO_OUTLINE = 2, DRO_OUTLINEFILL = 3 };
// A box from the current position to corner (both corners included); the current position
// stays where it was.
int32_t Box(HPS ps, int32_t control, const POINTL* corner);

// The ellipse of a full arc: (x, y) = (lP cos t + lR sin t, lS cos t + lQ sin t) x multiplier
// about the current position.
struct ARCPARAMS {
    int32_t lP, lQ, lR, lS;
};
bool SetArcParams(HPS ps, const ARCPARAMS* params);
int32_t FullArc(HPS ps, int32_t control, FIXED multiplier);

// Area brackets: the figures drawn between them (each move starts a new closed figure) are
// filled on EndArea. The program's shapes use BA_BOUNDARY | BA_ALTERNATE.
enum : uint32_t { BA_NOBOUNDARY = 0, BA_BOUNDARY = 1, BA_ALTERNATE = 0, BA_WINDING = 2 };
bool BeginArea(HPS ps, uint32_t flags);
int32_t EndArea(HPS ps);

// A chain of quadratic curves from the current position through points[0 .. count): each
// curve touches the lines between successive control points at their midpoints; the chain
// starts at the current position and ends at the last point.
int32_t PolyFillet(HPS ps, int32_t count, const POINTL* points);
// Conic curves from the current position, points in pairs (control point, end point), each
// with a sharpness (16.16): 1.0 a parabola, below an ellipse, above a hyperbola. count is even.
int32_t PolyFilletSharp(HPS ps, int32_t count, const POINTL* points, const FIXED* sharpness);

// Draws the marker symbol centred on point, in the marker cell of the device; PolyMarker draws
// one on each of count points. The current position moves to the (last) point.
int32_t Marker(HPS ps, const POINTL* point);
int32_t PolyMarker(HPS ps, int32_t count, const POINTL* points);
int32_t SetPel(HPS ps, const POINTL* point);
// Fills rect (right and top excluded) with color, overpainting, whatever the mix.
bool FillRect(HPS ps, const RECTL* rect, int32_t color);
// Fills a memory PS's whole bitmap with CLR_FALSE (or a window with the background colour).
bool Erase(HPS ps);
// Draws width x height pixels 0xAARRGGBB, top row first, with the lower-left corner at point:
// pixels of alpha 0 leave the PS alone, every other pixel overpaints in its colour.
bool DrawImage(HPS ps, const POINTL* point, int32_t width, int32_t height, const uint32_t* argb);

// ---- Bitmaps ------------------------------------------------------------------------------------

// Bitmap header. Set/query-bits calls may pass just the first 16 bytes (cbFix = 16); the
// colour table (RGB2 entries) of an indexed format follows the header at cbFix bytes.
struct BITMAPINFOHEADER2 {
    uint32_t cbFix;
    uint32_t cx;
    uint32_t cy;
    uint16_t cPlanes;
    uint16_t cBitCount;      // 1, 4, 8 or 24
    uint32_t ulCompression;  // 0: none, the only one
    uint32_t cbImage;
    uint32_t cxResolution;
    uint32_t cyResolution;
    uint32_t cclrUsed;  // colour table entries after the header, 0 = 2^bits
};
static_assert(sizeof(BITMAPINFOHEADER2) == 36);
constexpr uint32_t kShortBitmapHeader = 16;

struct RGB2 {
    uint8_t bBlue, bGreen, bRed, fcOptions;
};
static_assert(sizeof(RGB2) == 4);

constexpr uint32_t CBM_INIT = 4;
// Creates a bitmap of header's size and format (1 plane; 1, 4, 8 or 24 bits), cleared to 0.
// With CBM_INIT its rows are set from bits as SetBitmapBits does, described by info (a header
// followed by its colour table): that also makes a bitmap from raw resource rows.
// ps may be 0; the bitmap is not selected anywhere.
HBITMAP CreateBitmap(HPS ps, const BITMAPINFOHEADER2* header, uint32_t options, const uint8_t* bits,
                     const BITMAPINFOHEADER2* info);
// Deletes a bitmap that is not selected into a PS; false otherwise.
bool DeleteBitmap(HBITMAP bitmap);
// Selects a bitmap into a memory PS (0 deselects). Returns the bitmap selected before (0 for
// none), or HBM_ERROR when the PS is not a memory PS or the bitmap is selected elsewhere.
constexpr HBITMAP HBM_ERROR = 0xFFFFFFFFu;
HBITMAP SetBitmap(HPS ps, HBITMAP bitmap);
HBITMAP QuerySelectedBitmap(HPS ps);
// Fills cbFix (at least 16) bytes of header with the bitmap's size and format.
bool QueryBitmapParameters(HBITMAP bitmap, BITMAPINFOHEADER2* header);

// Writes count scan lines from scan line first (0 = bottom) of the bitmap selected into ps.
// info gives the format of bits (and its colour table for 1, 4 and 8 bits); the bitmap's own
// width governs, rows are padded to 4 bytes. Returns the number of lines written, or
// GPI_ALTERROR.
int32_t SetBitmapBits(HPS ps, int32_t first, int32_t count, const uint8_t* bits,
                      const BITMAPINFOHEADER2* info);
// Reads scan lines into bits in the format info asks for (cBitCount), converting: indexed to
// wider indexed keeps the indices (a 1-bit bitmap read at 8 bits gives 0 or 1 a byte), indexed
// to 24 bits looks colours up, 24 bits to indexed takes the nearest entry of a standard table.
// The colour table of an indexed answer is written after the header. Returns lines read.
int32_t QueryBitmapBits(HPS ps, int32_t first, int32_t count, uint8_t* bits, BITMAPINFOHEADER2* info);

// ---- Bit-block transfer -------------------------------------------------------------------------

enum : int32_t { ROP_SRCCOPY = 0xCC, ROP_SRCINVERT = 0x66, ROP_NOTSRCCOPY = 0x33, ROP_DSTINVERT = 0x55 };
enum : uint32_t { BBO_OR = 0, BBO_AND = 1, BBO_IGNORE = 2 };
// points[0], points[1]: the target rectangle, lower-left included and upper-right excluded.
// 3 points: points[2] is the source's lower-left and the source is as large as the target.
// 4 points: points[2], points[3] the source rectangle, with the same convention (lower-left
// included, upper-right excluded); it is stretched or squeezed onto the target, target pixel
// t taking source pixel trunc(t x source size / target size), so eliminated rows and
// columns are dropped; the options are not needed for that. Pixels of the same format are
// copied as they are (a 1-bit mask stays a mask); otherwise they go through their colours,
// indexed targets taking the nearest entry of their table. Source pixels outside the source
// leave their target pixels alone. Returns GPI_OK, or GPI_ERROR for bad handles, a memory
// source without a bitmap, or an unknown raster operation.
int32_t BitBlt(HPS target, HPS source, int32_t count, const POINTL* points, int32_t rop, uint32_t options);
// Draws a bitmap at its natural size with its lower-left corner at point.
bool DrawBitmap(HPS ps, HBITMAP bitmap, const POINTL* point);

// ---- Palettes -----------------------------------------------------------------------------------

HPAL CreatePalette(int32_t count, const RGBColor* entries);
bool DeletePalette(HPAL palette);
// Selects a palette into a PS (0 takes it out). Returns the palette selected before (0 for
// none), or HPAL_ERROR. A palette selected anywhere cannot be deleted.
constexpr HPAL HPAL_ERROR = 0xFFFFFFFFu;
HPAL SelectPalette(HPS ps, HPAL palette);
HPAL QueryPalette(HPS ps);
// Copies entries start .. start + count - 1 (as far as they exist); returns how many, or -1.
int32_t QueryPaletteInfo(HPAL palette, int32_t start, int32_t count, RGBColor* entries);
// On a palette device the palette selected into ps (none: the system's default palette) takes the
// system palette's 236 entries beside its 20 static colours; *changed is how many entries took a
// new colour. On a true-colour screen nothing changes (*changed = 0). Result 0, or -1 for a bad PS.
int32_t RealizePalette(HWND window, HPS ps, uint32_t* changed);

// ---- The palette device ---------------------------------------------------------------------------

// Whether the screen is an 8-bit palette device (the display's option, set when it opens; off by
// default): its device capabilities then report CAPS_PALETTE_MANAGER, and everything that reaches
// the screen shows through the system palette. Switching it on or off restores the default palette.
void SetPaletteDevice(bool on);
bool IsPaletteDevice();
constexpr int32_t kSystemPaletteEntries = 256;
constexpr int32_t kStaticPaletteEntries = 20;  // the first 10 and the last 10
// Copies the 256 entries of the system palette as it is realised now.
void QuerySystemPalette(RGBColor* entries);
// On a palette device, every pixel of the area (in the surface's coordinates) takes the nearest
// colour of the system palette; nothing otherwise.
void MapAreaToSystemPalette(Surface& surface, const RECTL& area);

// ---- Fonts and text ----------------------------------------------------------------------------

// The 56-byte font-attribute record.
struct FATTRS {
    uint16_t usRecordLength;
    uint16_t fsSelection;
    int32_t lMatch;
    char szFacename[32];
    uint16_t idRegistry;
    uint16_t usCodePage;
    int32_t lMaxBaselineExt;
    int32_t lAveCharWidth;
    uint16_t fsType;
    uint16_t fsFontUse;
};
static_assert(sizeof(FATTRS) == 56);
constexpr uint16_t FATTR_SEL_ITALIC = 1;
constexpr uint16_t FATTR_SEL_UNDERSCORE = 2;
constexpr uint16_t FATTR_SEL_OUTLINE = 8;
constexpr uint16_t FATTR_SEL_BOLD = 32;
constexpr uint16_t FATTR_FONTUSE_OUTLINE = 4;
constexpr uint16_t FATTR_FONTUSE_TRANSFORMABLE = 8;
// Type bits of a logical font, as the program records them (the layer draws Latin-1 text alone).
constexpr uint16_t FATTR_TYPE_KERNING = 4;
constexpr uint16_t FATTR_TYPE_MBCS = 8;
constexpr uint16_t FATTR_TYPE_DBCS = 16;

constexpr uint16_t FM_DEFN_OUTLINE = 1;
constexpr uint16_t FM_TYPE_KERNING = 4;
constexpr uint16_t FM_TYPE_MBCS = 0x10;
constexpr uint16_t FM_TYPE_DBCS = 0x20;

// Metrics of a font at the PS's character box, in pels.
struct FONTMETRICS {
    char szFamilyname[32];
    char szFacename[32];
    uint16_t idRegistry;
    uint16_t usCodePage;
    int32_t lEmHeight;
    int32_t lXHeight;
    int32_t lMaxAscender;
    int32_t lMaxDescender;
    int32_t lInternalLeading;
    int32_t lExternalLeading;
    int32_t lAveCharWidth;
    int32_t lMaxCharInc;
    int32_t lMaxBaselineExt;
    int16_t sXDeviceRes;
    int16_t sYDeviceRes;
    int16_t sNominalPointSize;  // decipoints
    uint16_t fsType;
    uint16_t fsDefn;
    uint16_t fsSelection;
    int32_t lMatch;
};

// The public fonts, all outline fonts: "Helv", "Courier", "Tms Rmn" and "Times New Roman" (as
// Liberation Sans, Mono and Serif), the Liberation and DejaVu families under their own names;
// bold and italic come from the selection bits. Text bytes are Latin-1 characters.
// face null lists them all. Fills up to *count records,
// sets *count to the number filled and returns the number of fonts that match.
int32_t QueryFonts(HPS ps, const char* face, int32_t* count, FONTMETRICS* metrics);
// Makes a logical font (lcid 1 .. 254) from the attributes: by match number when lMatch names a
// public font of that face (or the face name is empty), else by face name. Returns FONT_MATCH,
// FONT_DEFAULT when the face is unknown and "Helv" stands in, or GPI_ERROR for bad arguments.
constexpr int32_t FONT_DEFAULT = 1;
constexpr int32_t FONT_MATCH = 2;
int32_t CreateLogFont(HPS ps, const char* name, int32_t lcid, const FATTRS* attrs);
bool SetCharSet(HPS ps, int32_t lcid);  // 0: the default font
int32_t QueryCharSet(HPS ps);
bool DeleteSetId(HPS ps, int32_t lcid);
// Makes the PS draw in a font named like a presentation parameter: "10.Helv", "8.Courier",
// "12.Tms Rmn": logical font lcid, selected, with the character box of that point size.
bool SetPresParamFont(HPS ps, const char* name, int32_t lcid);

struct SIZEF {
    FIXED cx, cy;
};
struct GRADIENTL {
    int32_t x, y;
};
enum : int32_t { CHDIRN_LEFTRIGHT = 1, CHDIRN_TOPBOTTOM = 2, CHDIRN_RIGHTLEFT = 3, CHDIRN_BOTTOMTOP = 4 };
bool SetCharBox(HPS ps, const SIZEF* box);  // em width and height in pels, 16.16
bool QueryCharBox(HPS ps, SIZEF* box);
bool SetCharAngle(HPS ps, const GRADIENTL* angle);  // the baseline's direction
bool SetCharDirection(HPS ps, int32_t direction);
bool SetCharExtra(HPS ps, FIXED extra);  // added to every character's advance, 16.16 pels

bool QueryFontMetrics(HPS ps, FONTMETRICS* metrics);
// Draws text with its baseline starting at point (or the current position), in the PS's font,
// colour and mix; with a back mix of BM_OVERPAINT the character cells are filled with the back
// colour first. In a font with FATTR_SEL_OUTLINE the glyph outlines are drawn as lines (hollow
// letters), or added to the area when inside an area bracket. The current position moves to
// the end of the text.
int32_t CharStringAt(HPS ps, const POINTL* point, int32_t length, const char* text);
int32_t CharString(HPS ps, int32_t length, const char* text);

enum : int32_t {
    TXTBOX_TOPLEFT,
    TXTBOX_BOTTOMLEFT,
    TXTBOX_TOPRIGHT,
    TXTBOX_BOTTOMRIGHT,
    TXTBOX_CONCAT,
    TXTBOX_COUNT
};
// The corners of the text's box relative to its start point, and where the next text goes.
bool QueryTextBox(HPS ps, int32_t length, const char* text, int32_t count, POINTL* points);

enum : uint32_t {
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0100,
    DT_RIGHT = 0x0200,
    DT_TOP = 0x0000,
    DT_VCENTER = 0x0400,
    DT_BOTTOM = 0x0800,
    DT_ERASERECT = 0x8000,
};
// Draws one line of text (length -1: up to the terminating zero) in rect, placed by flags, in
// colour fore; back fills the character cells when the back mix is BM_OVERPAINT, or the whole
// rect with DT_ERASERECT. Text is clipped to rect. Returns the number of characters drawn.
int32_t DrawText(HPS ps, int32_t length, const char* text, const RECTL* rect, int32_t fore, int32_t back,
                 uint32_t flags);

}  // namespace platform
