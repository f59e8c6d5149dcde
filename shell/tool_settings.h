// The tools' records: the tool ids, each tool's settings and its shape geometry, the text tool's
// font, and the brush set with the saved drawing colour. They live in memory only.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "platform/gpi/gpi.h"
#include "platform/types.h"
#include "shell/path_buffer.h"

namespace shell {

using platform::HBITMAP;
using platform::HDC;
using platform::HPS;

// Tool ids of the tools window.
constexpr int32_t kToolCircle = 1;
constexpr int32_t kToolTriangle = 3;
constexpr int32_t kToolLine = 4;
constexpr int32_t kToolPolygon = 5;
constexpr int32_t kToolFill = 6;
constexpr int32_t kToolParallelogram = 7;
constexpr int32_t kToolFreeDraw = 8;
constexpr int32_t kToolMasking = 9;
constexpr int32_t kToolEllipse = 11;
constexpr int32_t kToolRectangle = 12;
constexpr int32_t kToolFullCanvas = 96;
constexpr int32_t kToolCurve = 97;
constexpr int32_t kToolText = 99;
constexpr int32_t kToolZoom = 101;
constexpr int32_t kToolColorPicker = 102;
constexpr int32_t kToolCloneSource = 103;

// The tool commands of the Tools menu and the tool each chooses.
struct ToolCommand {
    uint16_t command;
    int32_t tool;
};
constexpr ToolCommand kToolCommands[] = {
    {202, kToolFullCanvas},    {203, kToolCurve},     {204, kToolText},        {205, kToolFreeDraw},
    {206, kToolLine},          {207, kToolRectangle}, {208, kToolTriangle},    {209, kToolPolygon},
    {210, kToolParallelogram}, {211, kToolCircle},    {212, kToolEllipse},     {213, kToolFill},
    {214, kToolMasking},       {215, kToolZoom},      {216, kToolColorPicker},
};
// The tool of a tool command, 0 for any other id.
constexpr int32_t ToolOfCommand(uint16_t command) {
    for (const ToolCommand& entry : kToolCommands)
        if (entry.command == command) return entry.tool;
    return 0;
}

// Drawing method 1 "Center" / "Diameter", 2 "End Points" / "Radius"; linking 0 "Unlinked",
// 1 "Same Start", 2 "Chained"; filled 1, outline 0.
// The anchor is the first click of the shape being drawn, about which the Center method centres
// it (the triangle's and the parallelogram's second anchor); window coordinates.
struct LineToolSettings {
    int32_t drawingMethod;
    int32_t linking;
    int32_t tSquare;
    engine::LineSegmentShape shape;
    int32_t anchorX, anchorY;
};
struct ShapeToolSettings {  // rectangle, triangle, parallelogram
    int32_t drawingMethod;
    int32_t filled;
    int32_t linking;
};
struct RectangleToolSettings {
    ShapeToolSettings settings;
    engine::RectangleShape shape;
    int32_t anchorX, anchorY;
};
struct TriangleToolSettings {
    ShapeToolSettings settings;
    engine::TriangleShape shape;
    int32_t anchorX, anchorY;
};
struct ParallelogramToolSettings {
    ShapeToolSettings settings;
    engine::ParallelogramShape shape;
    int32_t anchorX, anchorY;
};
constexpr int32_t kFewestPolygonSides = 2, kMostPolygonSides = 17;
struct PolygonToolSettings {
    int32_t drawingMethod;
    int32_t linking;
    int32_t filled;
    int32_t sides;  // kFewestPolygonSides to kMostPolygonSides
    engine::PolygonShape shape;
    int32_t firstClickX, firstClickY;  // window coordinates
};
struct CircleToolSettings {
    int32_t drawingMethod;
    int32_t filled;
    int32_t linking;
    engine::CircleShape shape;
};
struct EllipseToolSettings {
    int32_t filled;
    int32_t drawingMethod;
    int32_t linking;
    engine::EllipseShape shape;        // the circle's too
    int32_t firstClickX, firstClickY;  // the circle's or the ellipse's, window coordinates
};
struct FreeDrawToolSettings {
    int32_t strokeMode;  // 1 "Connected", 2 "Unconnected"
    engine::FreeDrawSegment segment;
};
constexpr int32_t kFillModelRgb = 0;
constexpr int32_t kFillModelHls = 4;
struct FillToolSettings {
    int32_t colorModel;  // kFillModelRgb or kFillModelHls
    int32_t tolerances[3];
    int32_t seedX, seedY;  // window coordinates
};
struct CurveToolSettings {
    int32_t filled;
    uint8_t curveType;  // 0 "Spline", 1 "Sharp Fillet"
};
// The graphics system's 56-byte logical-font record.
struct FontAttributes {
    uint16_t recordLength;
    uint16_t selection;
    int32_t match;
    char faceName[32];
    uint16_t registry;
    uint16_t codePage;
    int32_t maxBaselineExtent;
    int32_t averageCharWidth;
    uint16_t type;
    uint16_t fontUse;
};
static_assert(sizeof(FontAttributes) == 56);
struct TextToolSettings {
    char text[kPathBufferBytes];
    int32_t direction;  // 1 left-right, 2 top-bottom, 3 right-left, 4 bottom-top
    FontAttributes font;
    int32_t pointWidth;
    int32_t pointHeight;
    int32_t angleX, angleY;        // the baseline's direction
    int32_t extraSpacing;          // whole pixels added to every character's advance
    int32_t positionX, positionY;  // the start of the baseline, window coordinates
};
struct ColorPickerToolSettings {
    int16_t sampleSize;  // N of the N x N square, 1 to 10
    char sampleSizeText[130];
};
// The floating image's marquee box and edge softness.
struct FloatEdgeSettings {
    int32_t marqueeLeft, marqueeBottom, marqueeRight, marqueeTop;
    int32_t edgeSoftness;
};

// One group per tool; the default groups have the same layout.
struct ToolGroups {
    LineToolSettings line;
    FreeDrawToolSettings freeDraw;
    CircleToolSettings circle;
    EllipseToolSettings ellipse;
    RectangleToolSettings rectangle;
    FillToolSettings fill;
    TriangleToolSettings triangle;
    PolygonToolSettings polygon;
    FloatEdgeSettings floatEdge;
    ParallelogramToolSettings parallelogram;
    ColorPickerToolSettings colorPicker;
};

struct ToolSettings {
    ToolGroups current;
    ToolGroups defaults;
    TextToolSettings text;
    CurveToolSettings curve;
    int32_t curvePointCount;
    platform::POINTL* curvePoints;  // the curve tool's point array, or null
    int32_t* curveSharpness;        // a sharpness a point, fixed point with 1.0 = 65536, or null
};

// ---- Brushes and drawing colour ----------------------------------------------------------------

struct SavedDrawingState {
    uint8_t drawingOpacity;
    uint32_t drawingColor;  // 0x00RRGGBB
};

struct BrushSetEntry {
    HDC memoryDc;
    HPS memoryPs;
    HBITMAP bitmap;
};
constexpr int32_t kBrushSide = 40;
constexpr int32_t kBrushMaskBytes = kBrushSide * kBrushSide;  // row 0 the bottom row
constexpr int32_t kBrushSizeCount = 12;
struct BrushState {
    BrushSetEntry brushSet[kBrushSizeCount];
    uint8_t brushShape;                      // 0 to 5
    int32_t brushSizeId;                     // 42 to 53
    int32_t brushSoftening;                  // 7410, 7421 or 7422
    HBITMAP shapeBitmaps[kBrushSizeCount];   // the 12 sizes of the current shape
    uint8_t keptBrushMask[kBrushMaskBytes];  // the stamp is rebuilt from it after a stroke
};

}  // namespace shell
