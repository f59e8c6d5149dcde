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
#include "shell/numeric_fields.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace {

using namespace platform;

class CanvasSizeDialogsTest : public dialogs_test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_TRUE(shell::RegisterNumericFieldClass(0));
    }

    // The dialog the modal thread shows: the topmost desktop window owned by the owner.
    HWND WaitForCanvasDialog() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until) {
            const HWND top = QueryWindow(HWND_DESKTOP, QW_TOP);
            if (top != owner && QueryWindow(top, QW_OWNER) == owner && IsWindowVisible(top)) {
                Idle();
                return top;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    }

    // Each dialog opens in the middle of the desktop as the active window.
    static void ExpectCentredAndActive(HWND dialog) {
        SWP pos{};
        QueryWindowPos(dialog, &pos);
        EXPECT_EQ(pos.x, (QuerySystemValue(SV_CXSCREEN) - pos.cx) / 2);
        EXPECT_EQ(pos.y, (QuerySystemValue(SV_CYSCREEN) - pos.cy) / 2);
        EXPECT_EQ(QueryActiveWindow(), dialog);
    }
    static std::string Field(HWND dialog, uint16_t id) {
        char text[32];
        shell::QueryNumericFieldText(dialog, id, text, sizeof text);
        return text;
    }
    static std::string Text(HWND dialog, uint16_t id) {
        char text[128] = "";
        QueryDialogItemText(dialog, id, sizeof text, text);
        return text;
    }
    void Click(HWND dialog, uint16_t id) {
        ClickOn(QueryDialogItem(dialog, id));
        Idle();
    }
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
    const HWND dialog = WaitForCanvasDialog();
    ASSERT_NE(dialog, 0u);
    ExpectCentredAndActive(dialog);
    EXPECT_EQ(Field(dialog, 120), "400.00");
    EXPECT_EQ(Field(dialog, 125), "133.00");
    EXPECT_EQ(Text(dialog, 123), "(100.00...12000.00)");
    EXPECT_EQ(Text(dialog, 103), "Pixels Per Inch");

    Type(dialog, 125, "100");
    Type(dialog, 126, "100");
    Click(dialog, 109);  // Inches
    EXPECT_EQ(Text(dialog, 123), "(1.01 ...119.99)");
    EXPECT_EQ(Text(dialog, 124), "(1.01 ...119.99)");
    EXPECT_EQ(Field(dialog, 120), "400.00");  // the numbers are not converted
    Click(dialog, 110);                       // Centimeters
    EXPECT_EQ(Text(dialog, 103), "Pixels Per Centimeter");

    Type(dialog, 125, "0");
    EXPECT_EQ(Text(dialog, 123), "(1.01 ...119.99)");  // kept while a resolution reads 0
    Type(dialog, 120, "2.50");
    Type(dialog, 119, "2.50");
    Click(dialog, DID_OK);
    EXPECT_TRUE(IsWindowVisible(dialog));  // refused: the dialog stays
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
    const HWND dialog = WaitForCanvasDialog();
    ASSERT_NE(dialog, 0u);
    ExpectCentredAndActive(dialog);
    char title[64] = "";
    QueryWindowText(dialog, sizeof title, title);
    EXPECT_STREQ(title, "Set Units of Measure - PHOTO.BMP");
    EXPECT_EQ(Text(dialog, 304), "Pixels Per Inch");

    Click(dialog, 110);  // Centimeters
    EXPECT_EQ(Field(dialog, 306), "51.95");
    EXPECT_EQ(Text(dialog, 304), "Pixels Per Centimeter");
    Click(dialog, 109);  // back to inches
    EXPECT_EQ(Field(dialog, 306), "132.99");
    Click(dialog, 108);  // pixels share the per-inch resolution
    EXPECT_EQ(Field(dialog, 306), "132.99");

    Type(dialog, 307, "0");
    Click(dialog, DID_OK);
    EXPECT_TRUE(IsWindowVisible(dialog));  // a resolution of 0 is refused
    EXPECT_EQ(canvas.resolutionY, 100.0f);

    Type(dialog, 307, "50");
    Click(dialog, DID_OK);
    EXPECT_EQ(run.Join(), 0u);
    EXPECT_EQ(canvas.unit, canvas::kUnitPixels);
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
    const HWND dialog = WaitForCanvasDialog();
    ASSERT_NE(dialog, 0u);
    ExpectCentredAndActive(dialog);
    EXPECT_EQ(Text(dialog, 10613), "400.00");
    EXPECT_EQ(Text(dialog, 10614), "200.00");
    EXPECT_EQ(Text(dialog, 10611), "New Size - Pixels");
    EXPECT_EQ(Text(dialog, 10610), "(2.00 ...12000.00)");

    Type(dialog, 10607, "100");
    EXPECT_EQ(Field(dialog, 10606), "50.00");
    Type(dialog, 10607, "1");
    Click(dialog, DID_OK);
    EXPECT_TRUE(IsWindowVisible(dialog));  // 1 pixel is refused
    Click(dialog, 10612);                  // aspect ratio off
    Type(dialog, 10607, "12001");
    Type(dialog, 10606, "2");
    Click(dialog, DID_OK);
    EXPECT_TRUE(IsWindowVisible(dialog));
    Type(dialog, 10607, "12000");
    Click(dialog, 10615);  // bottom left
    Click(dialog, DID_OK);
    EXPECT_EQ(run.Join(), 1u);
    EXPECT_EQ(canvas.resultWidth, 12000);
    EXPECT_EQ(canvas.resultHeight, 2);
    EXPECT_EQ(canvas.resizeCanvasPosition, 10615);
}

TEST_F(CanvasSizeDialogsTest, ResizeCanvasInInchesShowsAndStoresPixels) {
    canvas::CanvasRecord canvas{};
    canvas.width = 300;
    canvas.height = 150;
    canvas.unit = canvas::kUnitInches;
    canvas.resolutionX = canvas.resolutionY = 100.0f;
    dialogs_test::ModalThread run(
        [&] { return static_cast<uint32_t>(canvas::ShowResizeCanvasDialog(owner, &canvas)); });
    const HWND dialog = WaitForCanvasDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(Field(dialog, 10607), "3.00 ");
    EXPECT_EQ(Text(dialog, 10601), "Original Size - Inches");
    Type(dialog, 10607, "2.50");
    EXPECT_EQ(Field(dialog, 10606), "1.25 ");
    Click(dialog, DID_OK);
    EXPECT_EQ(run.Join(), 1u);
    EXPECT_EQ(canvas.resultWidth, 250);
    EXPECT_EQ(canvas.resultHeight, 125);
    EXPECT_EQ(canvas.resizeCanvasPosition, 6702);  // the middle box unless another is chosen
}

}  // namespace
