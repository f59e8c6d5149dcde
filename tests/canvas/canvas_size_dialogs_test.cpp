// Create New Canvas and Set Units of Measure driven by clicks on the headless display: their
// values, ranges and unit conversions, and a resolution of 0 refused.
#include "canvas/canvas_size_dialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "canvas/canvas_dialogs.h"
#include "canvas/canvas_record.h"
#include "platform/win/dialogs.h"
#include "resources/dialog_ids.h"
#include "shell/numeric_fields.h"
#include "shell/shell_state.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"
#include "tests/platform/win/top_windows.h"

namespace {

using namespace platform;
namespace create = dlg::CreateCanvas;
namespace units = dlg::Units;
namespace resize = dlg::ResizeCanvas;

// Drives the canvas size dialogs as a user would, with the dialog running on a ModalThread while
// the test waits for its window, clicks buttons, fills fields and reads the texts back. The
// numeric field class must be registered before a dialog opens, and the shell's main frame must be
// the owner window, because the out-of-range box is looked for under that owner. Join waits for
// the dialog to close and returns its result, so values stored on OK are read after it. Base
// set-up runs first and base tear-down last.
class CanvasSizeDialogsTest : public dialogs_test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(shell::RegisterNumericFieldClass(0));
        shell::gShell.mainFrame = owner;
    }
    void TearDown() override {
        shell::gShell.mainFrame = 0;
        DialogTest::TearDown();
    }

    // A refused OK shows the out-of-range box (no title, OK only), owned by the main frame, over
    // the dialog, which stays open; Enter dismisses the box.
    void AnswerOutOfRange(HWND dialog) {
        // The dialog has the same owner as the box, so it has to be ruled out by handle.
        const HWND box = wintest::WaitForTopWindow([this, dialog](HWND w) {
            return w != dialog && IsWindowVisible(w) && QueryWindow(w, QW_OWNER) == owner;
        });
        ASSERT_NE(box, 0u);
        char title[64] = "?";
        QueryWindowText(box, sizeof title, title);
        EXPECT_STREQ(title, "");  // the message box has no title of its own
        EXPECT_NE(wintest::FindChildWithText(box, "~OK"), 0u);
        EXPECT_TRUE(IsWindowVisible(dialog));
        Idle();
        Key(VK_NEWLINE);
        // The box goes away on another thread, so the test polls for up to three seconds and then
        // fails instead of hanging. A hidden box counts as dismissed just as a destroyed one does.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (IsWindow(box) && IsWindowVisible(box) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(IsWindow(box) && IsWindowVisible(box));
        Idle();
    }

    // Each dialog opens in the middle of the desktop as the active window.
    static void ExpectCentredAndActive(HWND dialog) {
        SWP pos{};
        QueryWindowPos(dialog, &pos);
        // The halves are integer divisions, so an odd margin rounds down to the whole pel.
        EXPECT_EQ(pos.x, (QuerySystemValue(SV_CXSCREEN) - pos.cx) / 2);
        EXPECT_EQ(pos.y, (QuerySystemValue(SV_CYSCREEN) - pos.cy) / 2);
        EXPECT_EQ(QueryActiveWindow(), dialog);
    }
    // Returns the text just as the field holds it, including the space that pads short values, as
    // in "3.00 ".
    static std::string Field(HWND dialog, uint16_t id) {
        char text[32];
        shell::QueryNumericFieldText(dialog, id, text, sizeof text);
        return text;
    }
    static std::string Text(HWND dialog, uint16_t id) {
        // The buffer starts empty, so a query that writes nothing yields an empty string instead
        // of stray bytes.
        char text[128] = "";
        QueryDialogItemText(dialog, id, sizeof text, text);
        return text;
    }
    void Click(HWND dialog, uint16_t id) {
        ClickOn(QueryDialogItem(dialog, id));
        Idle();
    }
    // Sets the whole text in one call through ui.Run instead of sending keys. The dialog still
    // reacts to the change: a new width in Resize Canvas updates the height.
    void Type(HWND dialog, uint16_t field, const char* text) {
        ui.Run([&] { shell::SetNumericFieldText(dialog, field, text); });
        Idle();
    }
};

TEST_F(CanvasSizeDialogsTest, CreateNewCanvasShowsRangesByUnitAndRefusesResolutionZero) {
    dialogs_test::ModalThread run([&] {
        canvas::ShowCreateCanvasDialog(owner);
        return 0u;
    });
    const HWND dialog = WaitForOwnedDialog();
    ASSERT_NE(dialog, 0u);
    ExpectCentredAndActive(dialog);
    EXPECT_EQ(Field(dialog, create::kWidthField), "400.00");
    EXPECT_EQ(Field(dialog, create::kResolutionXField), "133.00");
    EXPECT_EQ(Text(dialog, create::kWidthRange), "(100.00...12000.00)");
    EXPECT_EQ(Text(dialog, create::kResolutionLabel), "Pixels Per Inch");

    Type(dialog, create::kResolutionXField, "100");
    Type(dialog, create::kResolutionYField, "100");
    Click(dialog, create::kInches);
    // At 100 pixels per inch the limits of 100 and 12000 pixels are 1.00 and 120.00 inches, and
    // the range shown lies 0.01 inside each.
    EXPECT_EQ(Text(dialog, create::kWidthRange), "(1.01 ...119.99)");
    EXPECT_EQ(Text(dialog, create::kHeightRange), "(1.01 ...119.99)");
    EXPECT_EQ(Field(dialog, create::kWidthField), "400.00");  // the numbers are not converted
    Click(dialog, create::kCentimetres);
    EXPECT_EQ(Text(dialog, create::kResolutionLabel), "Pixels Per Centimeter");

    Type(dialog, create::kResolutionXField, "0");
    EXPECT_EQ(Text(dialog, create::kWidthRange), "(1.01 ...119.99)");  // kept while a resolution reads 0
    // Both sizes are inside the range shown, so only the resolution can be the reason for the
    // refusal.
    Type(dialog, create::kWidthField, "2.50");
    Type(dialog, create::kHeightField, "2.50");
    Click(dialog, DID_OK);
    AnswerOutOfRange(dialog);
    Type(dialog, create::kResolutionXField, "10000");  // above the "(1...9,999)" shown
    Click(dialog, DID_OK);
    AnswerOutOfRange(dialog);
    // Cancel must close the dialog even after two refusals; otherwise Join would not return.
    Click(dialog, DID_CANCEL);
    EXPECT_EQ(run.Join(), 0u);
}

TEST_F(CanvasSizeDialogsTest, SetUnitsConvertsTheResolutionsAndStoresThemOnOk) {
    canvas::CanvasRecord canvas{};
    std::strcpy(canvas.name, "PHOTO.BMP");
    canvas.unit = canvas::kUnitInches;
    canvas.resolutionX = 133.0f;
    canvas.resolutionY = 100.0f;
    dialogs_test::ModalThread run([&] {
        canvas::ShowUnitsDialog(owner, &canvas);
        return 0u;
    });
    const HWND dialog = WaitForOwnedDialog();
    ASSERT_NE(dialog, 0u);
    ExpectCentredAndActive(dialog);
    char title[64] = "";
    QueryWindowText(dialog, sizeof title, title);
    EXPECT_STREQ(title, "Set Units of Measure - PHOTO.BMP");
    EXPECT_EQ(Text(dialog, units::kUnitLabel), "Pixels Per Inch");

    Click(dialog, units::kCentimetres);
    // 133 / 2.56 = 51.953125, shown with two decimals.
    EXPECT_EQ(Field(dialog, units::kXField), "51.95");
    EXPECT_EQ(Text(dialog, units::kUnitLabel), "Pixels Per Centimeter");
    Click(dialog, units::kInches);  // back to inches
    // The way back starts from the text in the field, not from the original 133: 51.95 * 2.56 =
    // 132.992. Each change of unit can therefore lose a little.
    EXPECT_EQ(Field(dialog, units::kXField), "132.99");
    Click(dialog, units::kPixels);  // pixels share the per-inch resolution
    EXPECT_EQ(Field(dialog, units::kXField), "132.99");

    Type(dialog, units::kYField, "0");
    Click(dialog, DID_OK);
    AnswerOutOfRange(dialog);  // a resolution of 0 is refused
    // A refused OK stores nothing, so the canvas keeps its earlier resolution.
    EXPECT_EQ(canvas.resolutionY, 100.0f);

    // Typed after the last change of unit, so the 50 is stored as it stands.
    Type(dialog, units::kYField, "50");
    Click(dialog, DID_OK);
    EXPECT_EQ(run.Join(), 0u);
    EXPECT_EQ(canvas.unit, canvas::kUnitPixels);
    // What is stored is the rounded value shown in the field, not the 133 the canvas began with.
    EXPECT_FLOAT_EQ(canvas.resolutionX, 132.99f);
    EXPECT_FLOAT_EQ(canvas.resolutionY, 50.0f);
}

TEST_F(CanvasSizeDialogsTest, ResizeCanvasKeepsTheAspectRatioAndAppliesSizesInRange) {
    canvas::CanvasRecord canvas{};
    canvas.width = 400;
    canvas.height = 200;
    canvas.unit = canvas::kUnitPixels;
    canvas.resolutionX = canvas.resolutionY = 72.0f;
    dialogs_test::ModalThread run(
        [&] { return static_cast<uint32_t>(canvas::ShowResizeCanvasDialog(owner, &canvas)); });
    const HWND dialog = WaitForOwnedDialog();
    ASSERT_NE(dialog, 0u);
    ExpectCentredAndActive(dialog);
    EXPECT_EQ(Text(dialog, resize::kOriginalWidth), "400.00");
    EXPECT_EQ(Text(dialog, resize::kOriginalHeight), "200.00");
    EXPECT_EQ(Text(dialog, resize::kNewGroup), "New Size - Pixels");
    EXPECT_EQ(Text(dialog, resize::kWidthRange), "(2.00 ...12000.00)");

    Type(dialog, resize::kWidthField, "100");
    // The canvas is 400 by 200, so the height follows at half the width.
    EXPECT_EQ(Field(dialog, resize::kHeightField), "50.00");
    Type(dialog, resize::kWidthField, "1");
    Click(dialog, DID_OK);
    AnswerOutOfRange(dialog);             // 1 pixel is refused
    // With the ratio kept, typing 12001 would also set the height to about 6000. Switched off, the
    // height can be 2, the smallest allowed, and the width alone is out of range.
    Click(dialog, resize::kFixedAspect);  // aspect ratio off
    Type(dialog, resize::kWidthField, "12001");
    Type(dialog, resize::kHeightField, "2");
    Click(dialog, DID_OK);
    AnswerOutOfRange(dialog);
    // 12000 by 2 takes the largest width with the smallest height, so both limits are shown to be
    // allowed values.
    Type(dialog, resize::kWidthField, "12000");
    Click(dialog, resize::kBottomLeft);
    Click(dialog, DID_OK);
    // The dialog returns 1 when it is closed with OK.
    EXPECT_EQ(run.Join(), 1u);
    EXPECT_EQ(canvas.resultWidth, 12000);
    EXPECT_EQ(canvas.resultHeight, 2);
    EXPECT_EQ(canvas.resizeCanvasPosition, resize::kBottomLeft);
}

TEST_F(CanvasSizeDialogsTest, ResizeCanvasInInchesShowsAndStoresPixels) {
    canvas::CanvasRecord canvas{};
    canvas.width = 300;
    canvas.height = 150;
    canvas.unit = canvas::kUnitInches;
    canvas.resolutionX = canvas.resolutionY = 100.0f;
    dialogs_test::ModalThread run(
        [&] { return static_cast<uint32_t>(canvas::ShowResizeCanvasDialog(owner, &canvas)); });
    const HWND dialog = WaitForOwnedDialog();
    ASSERT_NE(dialog, 0u);
    // 300 pixels at 100 per inch are 3.00 inches.
    EXPECT_EQ(Field(dialog, resize::kWidthField), "3.00 ");
    EXPECT_EQ(Text(dialog, resize::kOriginalGroup), "Original Size - Inches");
    Type(dialog, resize::kWidthField, "2.50");
    EXPECT_EQ(Field(dialog, resize::kHeightField), "1.25 ");
    Click(dialog, DID_OK);
    EXPECT_EQ(run.Join(), 1u);
    // The fields hold inches but the result is in pixels: 2.50 * 100 = 250 and 1.25 * 100 = 125.
    EXPECT_EQ(canvas.resultWidth, 250);
    EXPECT_EQ(canvas.resultHeight, 125);
    EXPECT_EQ(canvas.resizeCanvasPosition, resize::kMiddle);  // the middle box unless another is chosen
}

}  // namespace
