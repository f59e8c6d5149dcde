// The preview placeholder fitted to the image's shape: the picture keeps the image's proportions,
// fills the placeholder along one side and never reaches past it, whatever the two shapes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "effects/lab_preview.h"
#include "platform/display/display.h"
#include "platform/win/dialogs.h"
#include "platform/win/frames.h"
#include "tests/platform/win/ui_thread.h"

namespace {

using namespace platform;

constexpr uint32_t kHostDialog = 100;
constexpr uint16_t kArea = 10;  // 180 x 30 dialog units: wider than tall

MRESULT PlainProcedure(HWND dialog, uint32_t msg, MPARAM mp1, MPARAM mp2) {
    return DefaultDialogProc(dialog, msg, mp1, mp2);
}

TEST(PreviewFit, ThePictureFitsInsideThePlaceholderWithTheImagesShape) {
    ASSERT_TRUE(display::OpenDisplay("headless", 640, 480));
    InitializeAnchorBlock();
    wintest::UiThread ui;
    struct Case {
        int32_t width, height;
    };
    // Wider than the placeholder, a little wide (between square and the placeholder's shape),
    // square, and tall.
    for (const Case c : {Case{4000, 100}, Case{130, 110}, Case{100, 100}, Case{60, 300}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SWP before{}, after{};
        ui.Run([&] {
            const HWND dialog =
                LoadDialog(HWND_DESKTOP, HWND_DESKTOP, PlainProcedure, 0, kHostDialog, nullptr);
            QueryDialogItemPos(dialog, kArea, &before);
            effects::FitPreviewAreaToImage(dialog, kArea, c.width, c.height);
            QueryDialogItemPos(dialog, kArea, &after);
            DestroyWindow(dialog);
        });
        ASSERT_GT(before.cx, before.cy);
        EXPECT_GE(after.x, before.x);
        EXPECT_GE(after.y, before.y);
        EXPECT_LE(after.x + after.cx, before.x + before.cx);
        EXPECT_LE(after.y + after.cy, before.y + before.cy);
        EXPECT_TRUE(after.cx == before.cx || after.cy == before.cy) << "it fills one side";
        // Its shape is the image's, to the pel the sizes are cut to.
        EXPECT_LE(std::abs(after.cx * c.height - after.cy * c.width), std::max(c.width, c.height));
    }
    ui.Stop();
    display::CloseDisplay();
}

}  // namespace
