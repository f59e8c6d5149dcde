// The operation snapshot: private copies that later changes to the global block, the main context
// and the canvas do not reach, Reapply and its record, and the gradient's private settings.
#include "canvas/operation_snapshot.h"

#include <gtest/gtest.h>

#include "band_fixture.h"

namespace {

using band_test::BandCanvas;
using band_test::BandImageShape;

shell::OperationParameterBlock& Global() {
    return shell::gOperationParameterBlock;
}

TEST(OperationSnapshot, CopiesDoNotFollowLaterChanges) {
    BandCanvas image(BandImageShape{20, 20, 0, 0});
    ASSERT_TRUE(image.ready());
    Global().currentTool = shell::kToolEllipse;
    Global().engineContext->paintRed = 17;
    Global().engineContext->ellipse->radiusX = 9;
    image.canvas.toneShadowLimit = 12;
    image.canvas.gammaGreen = 1.5;
    ASSERT_EQ(image.Snapshot(2), 0);
    engine::EngineContext* own = image.block.engineContext;
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own, Global().engineContext);
    EXPECT_EQ(own->currentImage->pixels, image.canvas.pixelRows);
    EXPECT_EQ(own->effects.toneShadowLimit, 12);
    EXPECT_EQ(own->effects.gammaGreen, 1.5);

    Global().currentTool = shell::kToolLine;
    Global().engineContext->paintRed = 200;
    Global().engineContext->ellipse->radiusX = 1;
    image.canvas.zoom = 3.0f;
    EXPECT_EQ(image.block.currentTool, shell::kToolEllipse);
    EXPECT_EQ(own->paintRed, 17);
    EXPECT_EQ(own->ellipse->radiusX, 9);
    EXPECT_EQ(image.privateCanvas.zoom, 1.0f);
}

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

TEST(OperationSnapshot, DrawingsAreRecordedForReapplyOutsideMaskMode) {
    for (uint8_t maskMode : {0, 1}) {
        BandCanvas image(BandImageShape{20, 20, 0, 0});
        ASSERT_TRUE(image.ready());
        image.canvas.zoom = 2.0f;
        image.canvas.viewOriginX = 5.0f;
        Global().operationKind = canvas::kOperationDraw;
        Global().currentTool = shell::kToolTriangle;
        Global().floatMask.maskMode = maskMode;
        ASSERT_EQ(image.Snapshot(1), 0);
        EXPECT_EQ(image.canvas.lastDrawTool, maskMode == 0 ? shell::kToolTriangle : 0);
        EXPECT_EQ(image.canvas.lastDrawZoom, maskMode == 0 ? 2.0f : 0.0f);
        EXPECT_EQ(image.canvas.lastDrawOriginX, maskMode == 0 ? 5.0f : 0.0f);
    }
}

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
    shell::gDrawingPalette.entries[7] = 0;
    EXPECT_EQ(effects.gradientColors[7], 0x123456u);
    EXPECT_EQ(Global().engineContext->effects.gradient.gradientNoise, 400.0f);
}

}  // namespace
