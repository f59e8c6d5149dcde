// The operation snapshot: private copies that later changes to the global block, the main context
// and the canvas do not reach, Reapply and its record, mask painting, the curve arrays, the maps
// and the clone, and the gradient's private settings.
#include "canvas/operation_snapshot.h"

#include <gtest/gtest.h>

#include <vector>

#include "band_fixture.h"
#include "canvas/operation_thread.h"
#include "engine/curve_tables.h"

namespace {

using band_test::BandCanvas;
using band_test::BandImageShape;

// Returns a reference, so an assignment through it lands in the very block that the snapshot
// reads. With a copy here, the values the tests set would never reach the operation.
shell::OperationParameterBlock& Global() {
    return shell::gOperationParameterBlock;
}

// Values are set in the global block, the main context and the canvas before the snapshot and
// overwritten after it. A copied field keeps the first value, while a shared pointer would show
// the second, for instance paintRed 200 in place of 17.
TEST(OperationSnapshot, CopiesDoNotFollowLaterChanges) {
    BandCanvas image(BandImageShape{20, 20, 0, 0});
    ASSERT_TRUE(image.ready());
    Global().currentTool = shell::kToolEllipse;
    Global().engineContext->paintRed = 17;
    Global().engineContext->ellipse->radiusX = 9;
    image.canvas.toneShadowLimit = 12;
    image.canvas.gammaGreen = 1.5;
    ASSERT_EQ(image.Snapshot(2), 0);
    // The ASSERT checks stop the test here if the context is missing or is still the main one,
    // because the lines below read through this pointer.
    engine::EngineContext* own = image.block.engineContext;
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own, Global().engineContext);
    // The context is private but the pixels are not: its current image points at the canvas's own
    // rows, so the work draws straight into the canvas.
    EXPECT_EQ(own->currentImage->pixels, image.canvas.pixelRows);
    EXPECT_EQ(own->effects.toneShadowLimit, 12);
    EXPECT_EQ(own->effects.gammaGreen, 1.5);

    Global().currentTool = shell::kToolLine;
    Global().engineContext->paintRed = 200;
    Global().engineContext->ellipse->radiusX = 1;
    image.canvas.zoom = 3.0f;
    EXPECT_EQ(image.block.currentTool, shell::kToolEllipse);
    EXPECT_EQ(own->paintRed, 17);
    // The radius sits behind a pointer inside the context, so this also shows that the ellipse
    // settings were copied and not only the pointer to them.
    EXPECT_EQ(own->ellipse->radiusX, 9);
    EXPECT_EQ(image.privateCanvas.zoom, 1.0f);
}

// A compressed image's one-processor work gets its own image state, work on more processors
// shares the main context's; a count given to the snapshot leaves the program's setting alone.
TEST(OperationSnapshot, AGivenProcessorCountReachesTheWorkAndNotTheSetting) {
    for (const uint8_t processors : {uint8_t{1}, uint8_t{4}}) {
        SCOPED_TRACE(int{processors});
        BandCanvas image(BandImageShape{20, 20, 1, 1});
        ASSERT_TRUE(image.ready());
        // 8 differs from both counts passed in, so a snapshot that wrote its count back to the
        // global block, or that ignored the argument, would show below.
        Global().settings.numberOfProcessors = 8;
        ASSERT_EQ(
            canvas::PrepareOperationSnapshot(&image.block, &image.canvas, &image.privateCanvas, processors),
            0);
        EXPECT_EQ(Global().settings.numberOfProcessors, 8);
        EXPECT_EQ(image.block.settings.numberOfProcessors, processors);
        const engine::EngineImage* own = image.block.engineContext->currentImage;
        ASSERT_NE(own, nullptr);
        // With 1 processor the two image states must differ, with 4 they must be the same object.
        // The expected value of the comparison is therefore processors != 1.
        EXPECT_EQ(own == Global().engineContext->currentImage, processors != 1);
    }
}

// The current tool is set to the circle while the canvas's record names the rectangle. The
// snapshot has to turn the Reapply kind into an ordinary draw and take tool, zoom and origin from
// the record, not from the current settings.
TEST(OperationSnapshot, ReapplyDrawsWithTheLastDrawing) {
    BandCanvas image(BandImageShape{20, 20, 0, 0});
    ASSERT_TRUE(image.ready());
    image.canvas.lastDrawTool = shell::kToolRectangle;
    image.canvas.lastDrawZoom = 4.0f;
    image.canvas.lastDrawOriginX = 30.0f;
    image.canvas.lastDrawOriginY = 40.0f;
    Global().operationKind = canvas::kOperationReapply;
    Global().currentTool = shell::kToolCircle;
    ASSERT_EQ(image.Snapshot(1), 0);
    EXPECT_EQ(image.block.operationKind, canvas::kOperationDraw);
    EXPECT_EQ(image.block.currentTool, shell::kToolRectangle);
    EXPECT_EQ(image.privateCanvas.zoom, 4.0f);
    EXPECT_EQ(image.privateCanvas.viewOriginX, 30.0f);
    EXPECT_EQ(image.privateCanvas.viewOriginY, 40.0f);
}

// Runs once outside and once inside mask mode. In mask mode the canvas's record must keep the
// zeros it starts with, so a later Reapply does not repeat a mask drawing.
TEST(OperationSnapshot, DrawingsAreRecordedForReapplyOutsideMaskMode) {
    for (uint8_t maskMode : {0, 1}) {
        BandCanvas image(BandImageShape{20, 20, 0, 0});
        ASSERT_TRUE(image.ready());
        image.canvas.zoom = 2.0f;
        image.canvas.viewOriginX = 5.0f;
        Global().operationKind = canvas::kOperationDraw;
        Global().currentTool = shell::kToolTriangle;
        Global().floatMask.SetMaskMode(maskMode);
        ASSERT_EQ(image.Snapshot(1), 0);
        EXPECT_EQ(image.canvas.lastDrawTool, maskMode == 0 ? shell::kToolTriangle : 0);
        EXPECT_EQ(image.canvas.lastDrawZoom, maskMode == 0 ? 2.0f : 0.0f);
        EXPECT_EQ(image.canvas.lastDrawOriginX, maskMode == 0 ? 5.0f : 0.0f);
    }
}

// On this 20 by 20 image the private noise setting of 400 has to become 1.0, while the main
// context keeps 400. The conversion is thus done on the copy, and a second snapshot starts again
// from the same setting.
TEST(OperationSnapshot, GradientGetsItsJitterAndItsOwnPalette) {
    BandCanvas image(BandImageShape{20, 20, 0, 0});
    ASSERT_TRUE(image.ready());
    Global().engineContext->effects.gradient.gradientActive = 1;
    Global().engineContext->effects.gradient.gradientNoise = 400.0f;
    shell::gDrawingPalette.entries[7] = 0x123456;
    ASSERT_EQ(image.Snapshot(1), 0);
    const engine::EffectSettings& effects = image.block.engineContext->effects;
    EXPECT_FLOAT_EQ(effects.gradient.gradientNoise, 1.0f);
    ASSERT_NE(effects.gradientColors, nullptr);
    // Clearing the global entry after the snapshot separates a copied palette from a shared one: a
    // shared one would now read 0 in entry 7.
    shell::gDrawingPalette.entries[7] = 0;
    EXPECT_EQ(effects.gradientColors[7], 0x123456u);
    EXPECT_EQ(Global().engineContext->effects.gradient.gradientNoise, 400.0f);
}

// Only the red curve is bent. Armed, it gets a lookup table in the private context, while the
// straight green curve has none. Disarmed, even the bent curve gets no table.
TEST(OperationSnapshot, ArmedCurvesGetLookupTablesForTheChangedCurvesOnly) {
    for (uint8_t armed : {0, 1}) {
        BandCanvas image(BandImageShape{20, 20, 0, 0});
        ASSERT_TRUE(image.ready());
        engine::EngineContext* main = Global().engineContext;
        for (engine::MapSlot& slot : main->mapSlots) {
            // The nine points run from {0, 0} to {256, 256} in steps of 32, a straight diagonal
            // that maps each value to itself and so counts as unchanged.
            for (int i = 0; i < 9; ++i) slot.curve.points[i] = {32 * i, 32 * i};
        }
        // Pulls the middle red point from {128, 128} down to {128, 0}, which makes red the one
        // changed curve.
        main->mapSlots[engine::kMapRed].curve.points[4].y = 0;
        // The map area has the same 256 range as the points, so the diagonal stays an identity
        // when points are converted to values.
        main->mapAreaWidth = main->mapAreaHeight = 256;
        main->effects.colorMapsActive = armed;
        ASSERT_EQ(image.Snapshot(1), 0);
        const engine::EngineContext* own = image.block.engineContext;
        EXPECT_EQ(own->mapSlots[engine::kMapRed].table != nullptr, armed == 1);
        EXPECT_EQ(own->mapSlots[engine::kMapGreen].table, nullptr);
        EXPECT_EQ(main->mapSlots[engine::kMapRed].table, nullptr);
        // The switch belongs to the main context and not to the canvas, so each pass turns it off
        // itself.
        main->effects.colorMapsActive = 0;
    }
}

TEST(OperationSnapshot, MaskPaintingIsNeverFeatheredAndGetsTheMaskPlane) {
    // The cases separate two rules. Feathering is dropped when mask mode is on and there is no
    // floating image, whatever the kind; the mask plane needs mask mode and a draw, whether or not
    // an image floats.
    struct Case {
        const char* name;
        uint8_t maskMode, noFloat;
        int32_t kind;
        uint8_t feather;  // the private block's feathered-edges byte
        bool maskPlane;   // the main image gets a mask plane and the canvas shows its overlay
    } cases[] = {
        {"mask painting", 1, 1, canvas::kOperationDraw, 0, true},
        {"mask mode with a floating image", 1, 0, canvas::kOperationDraw, 3, true},
        {"a load in mask mode", 1, 1, canvas::kOperationLoad, 0, false},
        {"outside mask mode", 0, 1, canvas::kOperationDraw, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandCanvas image(BandImageShape{20, 20, 0, 0});
        ASSERT_TRUE(image.ready());
        // Starts each case from an empty record, so no flag of the previous case survives into
        // this one.
        Global().floatMask = {};
        Global().floatMask.SetMaskMode(c.maskMode);
        Global().floatMask.SetNoFloat(c.noFloat);
        Global().floatMask.blendFilledEdges = 3;
        Global().operationKind = c.kind;
        ASSERT_EQ(image.Snapshot(1), 0);
        EXPECT_EQ(image.block.floatMask.blendFilledEdges, c.feather);
        // The 3 is dropped in the private block only; the program's setting has to survive for the
        // next drawing outside mask mode.
        EXPECT_EQ(Global().floatMask.blendFilledEdges, 3);
        EXPECT_EQ(Global().engineContext->currentImage->currentMask != nullptr, c.maskPlane);
        EXPECT_EQ(image.canvas.maskOverlayShown, c.maskPlane ? 1 : 0);
    }
}

// The global settings hold bare pointers to the arrays, so copying the settings alone would leave
// the operation reading memory that can change while it draws.
TEST(OperationSnapshot, TheCurveToolDrawsFromItsOwnCopiesOfThePointArrays) {
    std::vector<platform::POINTL> points = {{1, 2}, {3, 4}, {5, 6}};
    std::vector<int32_t> sharpness = {65536, 0, 32768};
    for (int32_t tool : {shell::kToolCurve, shell::kToolLine}) {
        SCOPED_TRACE(tool);
        BandCanvas image(BandImageShape{20, 20, 0, 0});
        ASSERT_TRUE(image.ready());
        Global().currentTool = tool;
        Global().tools.curvePointCount = 3;
        Global().tools.curvePoints = points.data();
        Global().tools.curveSharpness = sharpness.data();
        ASSERT_EQ(image.Snapshot(1), 0);
        const shell::ToolSettings& own = image.block.tools;
        if (tool != shell::kToolCurve) {
            // Only the curve tool reads them; the copy never points at the global arrays.
            EXPECT_EQ(own.curvePoints, nullptr);
            EXPECT_EQ(own.curveSharpness, nullptr);
            continue;
        }
        // Both pointers are checked with ASSERT because the lines below read elements through
        // them.
        ASSERT_NE(own.curvePoints, nullptr);
        ASSERT_NE(own.curveSharpness, nullptr);
        EXPECT_NE(own.curvePoints, points.data());
        points[2] = {0, 0};
        sharpness[0] = 0;
        EXPECT_EQ(own.curvePoints[2].x, 5);
        EXPECT_EQ(own.curvePoints[2].y, 6);
        EXPECT_EQ(own.curveSharpness[0], 65536);
        // The vectors outlive the pass, so the values go back in for the next tool.
        points[2] = {5, 6};
        sharpness[0] = 65536;
    }
}

TEST(OperationSnapshot, ArmedMapsAreCopiedForEachOperationButNotForFreeDraw) {
    std::vector<uint8_t> map(6 * 4);
    // The 24 bytes run from 0 to 23 * 9 = 207 without wrapping, so all differ and a shifted or
    // shortened copy cannot compare equal.
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint8_t>(i * 9);
    for (int32_t tool : {shell::kToolRectangle, shell::kToolFreeDraw}) {
        SCOPED_TRACE(tool);
        BandCanvas image(BandImageShape{20, 20, 0, 0});
        ASSERT_TRUE(image.ready());
        engine::EffectSettings& main = Global().engineContext->effects;
        main.texture.textureActive = 1;
        main.texture.textureMap = {map.data(), 6, 4, 0};
        main.displacement.displacementActive = 0;  // not armed: the operation reads no map
        main.displacement.displacementMap = {map.data(), 6, 4, 0};
        Global().currentTool = tool;
        ASSERT_EQ(image.Snapshot(1), 0);
        // A second operation (a band) takes its own snapshot beside the first.
        BandCanvas::Frame second;
        // The second frame copies from the same canvas and main context while the first is still
        // alive. Its texture map must have an address of its own, so that releasing one operation
        // leaves the other's map in place.
        ASSERT_EQ(canvas::PrepareOperationSnapshot(&second.block, &image.canvas, &second.canvas), 0);
        const engine::EffectSettings& first = image.block.engineContext->effects;
        const engine::EffectSettings& other = second.block.engineContext->effects;
        if (tool == shell::kToolFreeDraw) {
            // Free draw keeps the pointer to the map itself; the other tool gets a copy with equal
            // bytes at a new address.
            EXPECT_EQ(first.texture.textureMap.data, map.data());
        } else {
            ASSERT_NE(first.texture.textureMap.data, nullptr);
            EXPECT_NE(first.texture.textureMap.data, map.data());
            EXPECT_NE(first.texture.textureMap.data, other.texture.textureMap.data);
            EXPECT_EQ(std::vector<uint8_t>(first.texture.textureMap.data,
                                           first.texture.textureMap.data + map.size()),
                      map);
            EXPECT_EQ(first.displacement.displacementMap.data, nullptr);
        }
        EXPECT_EQ(first.texture.textureActive, 1);
        // The main context still points at the local vector, so both map settings are cleared
        // before that vector goes out of scope.
        main.texture = {};
        main.displacement = {};
        // This frame was prepared directly and not through the fixture's Snapshot, so the test
        // releases its context by hand.
        canvas::ReleaseOperationContext(&second.block);
    }
}

// The source offset and the canvas anchor get different numbers, so a swap between them would
// show: 1 and 2 stay the source, -7 and 11 become the start of the stroke.
TEST(OperationSnapshot, AnArmedCloneStartsItsStrokeAtTheCanvasAnchorAndAnchorsOnTheCanvas) {
    BandCanvas image(BandImageShape{20, 20, 0, 0});
    ASSERT_TRUE(image.ready());
    Global().engineContext->effects.clone.active = 1;
    Global().engineContext->effects.clone.sourceOffsetX = 1;
    Global().engineContext->effects.clone.sourceOffsetY = 2;
    image.canvas.cloneOffsetX = -7;
    image.canvas.cloneOffsetY = 11;
    ASSERT_EQ(image.Snapshot(1), 0);
    const engine::CloneSettings& clone = image.block.engineContext->effects.clone;
    // The source point stays the one chosen; the canvas's anchor is where its stroke began.
    EXPECT_EQ(clone.sourceOffsetX, 1);
    EXPECT_EQ(clone.sourceOffsetY, 2);
    EXPECT_EQ(clone.strokeStartX, -7);
    EXPECT_EQ(clone.strokeStartY, 11);
    // The anchor is the real canvas and not the private copy, so what the stroke stores there
    // outlasts the operation.
    EXPECT_EQ(clone.anchorCanvas, &image.canvas);
}

}  // namespace
