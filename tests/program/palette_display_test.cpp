// The program on an 8-bit palette screen: an image opened with its own palette shows through the
// optimized palette built from its pixels (each colour the low corner of its 16-level cell); the
// Calibrate Palette Settings recalibrate it (a change of dithering alone does too), switch it to
// the default palette and back, and Canvas Information reports what the canvas is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "platform/display/display.h"
#include "platform/stddlg/file_dialog.h"
#include "platform/win/controls/button.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/running_operations.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/top_windows.h"
#include "tests/program/program_harness.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kFileMenu = 1010;
constexpr uint16_t kOpenCommand = 102;
constexpr uint16_t kCalibratePaletteCommand = 188;
constexpr uint16_t kStatusIndicatorCommand = 435;
constexpr int32_t kImageWidth = 140, kImageHeight = 130;
constexpr int32_t kRedColumns = 80;                                     // columns 0 .. 79 red, the rest green
constexpr uint8_t kRed[3] = {10, 10, 250}, kGreen[3] = {100, 200, 20};  // blue, green, red

void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 24-bit BMP of two colours side by side.
void WriteTwoColourBmp(const std::string& path) {
    const uint32_t stride = (kImageWidth * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bytes = {'B', 'M'};
    PutLittleEndian(bytes, 54 + stride * kImageHeight, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 54, 4);
    for (const uint32_t field : {40u, uint32_t{kImageWidth}, uint32_t{kImageHeight}})
        PutLittleEndian(bytes, field, 4);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 24, 2);
    for (const uint32_t field : {0u, stride * kImageHeight, 2835u, 2835u, 0u, 0u})
        PutLittleEndian(bytes, field, 4);
    for (int32_t y = 0; y < kImageHeight; ++y) {
        for (int32_t x = 0; x < kImageWidth; ++x) {
            const uint8_t* pixel = x < kRedColumns ? kRed : kGreen;
            bytes.insert(bytes.end(), pixel, pixel + 3);
        }
        bytes.resize(bytes.size() + stride - kImageWidth * 3, 0);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class PaletteDisplayTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        display::CloseDisplay();
        ASSERT_TRUE(display::OpenDisplay("headless", kWidth, kHeight, display::kPaletteDepth));
    }

    static HWND WaitForTitle(const std::string& title) {
        const HWND found = wintest::WaitForTopWindow(
            [&](HWND w) {
                char text[260] = {};
                QueryWindowText(w, sizeof text, text);
                return IsWindowVisible(w) && title == text;
            },
            10000);
        Idle();
        return found;
    }

    static canvas::CanvasRecord* OnlyCanvas() {
        const std::vector<HWND> frames = CanvasFrames();
        return frames.size() == 1 ? canvas::GetCanvasOfWindow(WindowFromID(frames.front(), FID_CLIENT))
                                  : nullptr;
    }

    static bool Settled() {
        canvas::CanvasRecord* canvas = OnlyCanvas();
        Idle();
        return canvas != nullptr && shell::RunningFileOperationCanvas() == nullptr &&
               shell::IsCanvasBusy(canvas) == 0;
    }

    // The screen over image column x, half-way up, of the canvas (shown at zoom 1).
    static RGBColor ShownAtColumn(int32_t x) {
        const HWND client = WindowFromID(CanvasFrames().front(), FID_CLIENT);
        POINTL at{x, kImageHeight / 2};
        MapWindowPoints(client, HWND_DESKTOP, &at, 1);
        return ScreenPixel(at.x, at.y);
    }

    static bool IsButtonOn(HWND dialog, uint16_t id) {
        return SendDialogItemMessage(dialog, id, BM_QUERYCHECK, 0, 0) == 1;
    }

    // The low corner of the 16-level cell of the canvas's pixel at column x, half-way up: the colour
    // its optimized palette holds for it.
    static RGBColor LowCornerOfColumn(int32_t x) {
        const canvas::CanvasRecord* canvas = OnlyCanvas();
        const uint8_t* p =
            canvas->pixelRows + static_cast<size_t>(canvas->height / 2) * canvas->rowBytes + 3 * x;
        return RGBColor{p[2] & 0xF0u} << 16 | RGBColor{p[1] & 0xF0u} << 8 | (p[0] & 0xF0u);
    }

    static bool InSystemPalette(RGBColor color) {
        RGBColor entries[kSystemPaletteEntries];
        QuerySystemPalette(entries);
        return std::find(std::begin(entries), std::end(entries), color) != std::end(entries);
    }

    void OpenWithCustomPalette(const std::string& path) {
        ChooseMenuItem(WindowFromID(MainFrame(), FID_MENU), kFileMenu, kOpenCommand);
        const HWND dialog = WaitForTitle("Open Image");
        ASSERT_NE(dialog, 0u);
        ASSERT_TRUE(IsWindowEnabled(QueryDialogItem(dialog, dlg::ImageFile::kCustomPalette)));
        ClickWindow(QueryDialogItem(dialog, dlg::ImageFile::kCustomPalette));
        // The folder typed and entered, then its one file chosen from the list, as a user does.
        SetDialogItemText(dialog, DID_FILENAME_ED, "");
        FocusDialogItem(dialog, DID_FILENAME_ED);
        Idle();
        for (const char c : fs::path(path).parent_path().string()) Key(0, static_cast<uint8_t>(c));
        Key(VK_NEWLINE);
        FocusDialogItem(dialog, DID_FILES_LB);
        Idle();
        Key(VK_END);
        PressButton(dialog, "OK");
        ASSERT_TRUE(WaitFor(Settled));
    }

    // Calibrate Palette Settings with one of its palette types and the dithering chosen, then OK.
    static void Calibrate(uint16_t paletteType, bool dither) {
        PostMessage(MainFrame(), WM_COMMAND, kCalibratePaletteCommand, MakeParam(CMDSRC_MENU, 0));
        const HWND dialog = WaitForTitle(std::string("Calibrate Palette Settings - ") + OnlyCanvas()->name);
        ASSERT_NE(dialog, 0u);
        ClickWindow(QueryDialogItem(dialog, paletteType));
        if (IsButtonOn(dialog, dlg::CalibratePalette::kDithering) != dither)
            ClickWindow(QueryDialogItem(dialog, dlg::CalibratePalette::kDithering));
        PressButton(dialog, "~OK");
        ASSERT_TRUE(WaitFor(Settled));
    }
};

TEST_F(PaletteDisplayTest, AnImageShowsThroughItsOptimizedPaletteOrTheDefaultOne) {
    fs::create_directories(FolderPath("images"));
    const std::string path = FolderPath("images/two.bmp");
    WriteTwoColourBmp(path);
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    OpenWithCustomPalette(path);
    ASSERT_EQ(OnlyCanvas()->zoom, 1.0f);
    ASSERT_EQ(OnlyCanvas()->width, kImageWidth);
    // The palette without dithering: each colour shows as the low corner of its cell, as loaded.
    Calibrate(dlg::CalibratePalette::kCustomPalette, false);
    const RGBColor red = LowCornerOfColumn(20), green = LowCornerOfColumn(120);
    EXPECT_NE(red, green);
    EXPECT_TRUE(WaitFor([&] { return ShownAtColumn(20) == red && ShownAtColumn(120) == green; }))
        << std::hex << ShownAtColumn(20) << " " << ShownAtColumn(120);

    // The default palette shows the nearest of its own colours instead.
    Calibrate(dlg::CalibratePalette::kDefaultPalette, false);
    EXPECT_EQ(OnlyCanvas()->customPalette, 0);
    EXPECT_TRUE(WaitFor([&] { return ShownAtColumn(20) != red && ShownAtColumn(120) != green; }));
    EXPECT_TRUE(InSystemPalette(ShownAtColumn(20)));
    EXPECT_TRUE(InSystemPalette(ShownAtColumn(120)));

    Calibrate(dlg::CalibratePalette::kCustomPalette, false);
    EXPECT_TRUE(WaitFor([&] { return ShownAtColumn(20) == red && ShownAtColumn(120) == green; }));

    PostMessage(CanvasFrames().front(), WM_COMMAND, kStatusIndicatorCommand, MakeParam(CMDSRC_MENU, 0));
    const HWND status = WaitForTitle(std::string("Status Indicator - ") + OnlyCanvas()->name);
    ASSERT_NE(status, 0u);
    PressButton(status, "~Information...");
    const HWND information = WaitForTitle("Canvas Information");
    ASSERT_NE(information, 0u);
    EXPECT_EQ(wintest::ItemText(information, dlg::CanvasInformation::kName), OnlyCanvas()->name);
    EXPECT_EQ(wintest::ItemText(information, dlg::CanvasInformation::kSize), "53Kb");
    EXPECT_EQ(wintest::ItemText(information, dlg::CanvasInformation::kCompressionType), "None");
    EXPECT_EQ(wintest::ItemText(information, dlg::CanvasInformation::kWidth), "140");
    EXPECT_EQ(wintest::ItemText(information, dlg::CanvasInformation::kHeight), "130");
    EXPECT_EQ(wintest::ItemText(information, dlg::CanvasInformation::kPaletteType),
              "Optimized palette, without diffusion");
    PressButton(information, "~OK");
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(information) || !IsWindowVisible(information); }));
    PressButton(status, "~Close");
    ClickWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT));  // the keys go to the canvas again
    Key(0, 'x', display::kCtrl);
    EXPECT_EQ(WaitForEnd(), 0);
}

}  // namespace
}  // namespace program_test
