// The engine context of an operation parameter block: the pixel format asked for and the context
// stored in the block.
#include "shell/operation_context.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/engine_context.h"

namespace {

TEST(OperationContextTest, AsksForThreeByteRgbAndStoresTheNewContextInTheBlock) {
    auto block = std::make_unique<shell::OperationParameterBlock>();
    engine::EngineContext* context = shell::InitializeOperationContext(block.get());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(block->engineContext, context);
    const engine::PixelFormatRequest& r = block->contextRequest;
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ((std::array<int, 8>{r.redShift, r.greenShift, r.blueShift, r.bytesPerPixel, r.rowOrder,
                                  r.redBits, r.greenBits, r.blueBits}),
              (std::array<int, 8>{16, 8, 0, 3, 0, 8, 8, 8}));
    engine::DestroyEngineContext(context, 0);
}

}  // namespace
