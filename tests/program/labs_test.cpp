// The lab dialogs as a user meets them: opened from the Effects menu on a photograph canvas, their
// controls moved by keys and mouse, the preview compared with the engine's stage on the same
// reduced picture, OK arming the effect, the command again disarming it, Shift reopening it and
// Cancel changing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/canvas_undo_copy.h"
#include "canvas/canvas_window.h"
#include "effects/contrast_table.h"
#include "effects/histogram_tables.h"
#include "effects/lab_framework.h"
#include "effects/lab_preview.h"
#include "engine/colour_stages.h"
#include "engine/floating_image.h"
#include "engine/image_list.h"
#include "engine/tone_stages.h"
#include "platform/display/display.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/spin_button.h"
#include "platform/win/dialog_kit.h"
#include "platform/win/dialogs.h"
#include "platform/win/frames.h"
#include "platform/win/input.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/program/program_harness.h"
#include "tests/support/photo.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;

// These ids name bar menus, submenus and commands. kToneAndColorMenu is a submenu reached through
// kEffectsMenu, and the lab commands lie inside it, so ChooseEffect needs three clicks to reach
// one of them.
constexpr uint16_t kFileMenu = 1010, kNewCommand = 101;
constexpr uint16_t kEffectsMenu = 1070, kToneAndColorMenu = 492;
constexpr uint16_t kInvertCommand = 506, kSolarizeCommand = 195, kPosterizeCommand = 497;
constexpr uint16_t kBrightnessContrastCommand = 500, kDodgeBurnCommand = 502, kThresholdCommand = 505;
constexpr uint16_t kAdjustHistogramCommand = 504;
constexpr uint16_t kEditMenu = 1020, kFloatUndoMenu = 484, kFloatUndoCommand = 485;

using Pixel = std::array<uint8_t, 3>;  // blue, green, red
// A pixel effect as the engine computes it, channels red, green, blue.
using Effect = std::function<void(int32_t*, int32_t*, int32_t*)>;

// Returns a reference into the running program's engine context, so each assertion reads what the
// dialogs have stored by that moment. The context has to exist, which the fixture ensures by
// starting the program first.
engine::EffectSettings& Effects() {
    return shell::gOperationParameterBlock.engineContext->effects;
}

class LabsTest : public ProgramTest {
  protected:
    // Starts the program and makes a canvas the way a user would, through File > New and its OK
    // button. A failed ASSERT here ends SetUp and GoogleTest then skips the test body, so the
    // tests can use canvas_ without checking it for null.
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
        ASSERT_TRUE(WaitUntilRunning());
        ChooseMenuItem(Bar(), kFileMenu, kNewCommand);
        const HWND create = WaitForTopWindow();
        ASSERT_NE(create, 0u);
        PressButton(create, "~OK");
        ASSERT_TRUE(WaitFor([] { return CanvasFrames().size() == 1; }));
        canvas_ = canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT));
        ASSERT_NE(canvas_, nullptr);
        // The fixture indexes pixelRows directly as rows of three-byte pixels, in filling as well
        // as in comparing, so the canvas must not be held compressed.
        ASSERT_EQ(canvas_->compressed, 0);
        // The rows are written while no paint of the new canvas reads them.
        ASSERT_TRUE(WaitForCanvas(canvas_));
        FillWithPhotograph();
    }

    static HWND Bar() { return WindowFromID(MainFrame(), FID_MENU); }

    // The canvas's rows from the coffee photograph scaled to the canvas (a colour ramp when the
    // photograph is not there), read raw through GraphicsMagick.
    void FillWithPhotograph() {
        const std::string photo = test_support::PhotoPath("coffee.png");
        const std::string raw = FolderPath("photo.bgr");
        // The exclamation mark makes GraphicsMagick ignore the photograph's proportions. The raw
        // output then has exactly width x height pixels, which the index arithmetic below relies
        // on because the raw bytes carry no header.
        const std::string size = std::to_string(canvas_->width) + "x" + std::to_string(canvas_->height) + "!";
        std::vector<char> bytes;
        // The converter runs only when the photograph exists. A missing photograph or a failing
        // command leaves bytes empty, and the ramp then fills the whole canvas.
        if (fs::exists(photo) &&
            std::system(
                ("gm convert '" + photo + "' -resize " + size + " -flip rgb:'" + raw + "'").c_str()) == 0) {
            std::ifstream in(raw, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        const size_t rowPixels = static_cast<size_t>(canvas_->width);
        for (int32_t y = 0; y < canvas_->height; ++y) {
            // Canvas rows are rowBytes apart, which may exceed three bytes per pixel, while the
            // raw picture is packed tight. The two positions are therefore worked out separately.
            // The -flip above puts the photograph's bottom row first, matching row 0 at the bottom
            // of the canvas.
            uint8_t* row = canvas_->pixelRows + static_cast<size_t>(y) * canvas_->rowBytes;
            for (size_t x = 0; x < rowPixels; ++x) {
                const size_t at = 3 * (y * rowPixels + x);
                // The raw bytes come red first and the canvas stores blue first, so c = 0 takes
                // the third byte of the triple. Without picture bytes the ramp applies: at x = 10,
                // y = 5 it gives blue 10 + 15 = 25, green 20 + 10 = 30 and red 30 + 5 = 35, each
                // cut to eight bits.
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = at + 2 < bytes.size() ? static_cast<uint8_t>(bytes[at + 2 - c])
                                                           : static_cast<uint8_t>(x * (c + 1) + y * (3 - c));
            }
        }
    }

    // Chooses Effects > Tone and Color > the command, Shift held when asked.
    static void ChooseEffect(uint16_t command, bool shift = false) {
        // Each rectangle is asked for only after the click before it has been handled, since a
        // submenu's items have a place on the screen once that submenu is open. Shift is held
        // through all three clicks, so the program sees it when the command itself is chosen.
        const uint32_t modifiers = shift ? display::kShift : 0;
        ClickItem(MenuItemRect(Bar(), kEffectsMenu), modifiers);
        ClickItem(MenuItemRect(Bar(), kToneAndColorMenu), modifiers);
        ClickItem(MenuItemRect(Bar(), command), modifiers);
        Idle();
    }
    // Clicks the middle of a rectangle with injected input: a move, a press and a release that
    // share one event record and differ only in kind. The Idle at the end lets the program react,
    // for example by opening a submenu, before the caller looks for the next item.
    static void ClickItem(const RECTL& r, uint32_t modifiers) {
        display::InputEvent e;
        e.x = (r.xLeft + r.xRight) / 2;
        e.y = (r.yBottom + r.yTop) / 2;
        e.button = 1;
        e.modifiers = modifiers;
        for (const display::InputKind kind : {display::InputKind::PointerMove, display::InputKind::ButtonDown,
                                              display::InputKind::ButtonUp}) {
            e.kind = kind;
            display::InjectInput(e);
        }
        Idle();
    }
    // The whole canvas floated straight in the engine, in float mode with float undo on; the float,
    // or null.
    engine::FloatingImage* FloatWholeCanvas() const {
        // The canvas's image is selected by its pixel buffer before it is floated, because
        // FloatWholeImage works on the context's current image. A non-zero result from either call
        // means failure, and the mask state is then left as it was.
        engine::EngineContext* context = shell::gOperationParameterBlock.engineContext;
        if (engine::SelectImageByBuffer(context, canvas_->pixelRows) != 0 ||
            engine::FloatWholeImage(context) != 0)
            return nullptr;
        shell::FloatMaskState& mask = shell::gOperationParameterBlock.floatMask;
        mask.SetMaskMode(1);
        mask.SetNoFloat(0);
        mask.SetFloatCanvas(canvas_);
        mask.floatUndo = 1;
        // Starts at 1, the Redo side, so that a later change to 0 shows that an operation on the
        // float has been recorded for Undo.
        mask.floatState = 1;
        // The caller borrows this pointer; the float stays with the engine's image.
        return context->currentImage->floatingImage;
    }
    // Undoes just the two switches that put the program into float mode. The float canvas and the
    // float undo flag keep the values FloatWholeCanvas gave them.
    static void LeaveFloatMode() {
        shell::gOperationParameterBlock.floatMask.SetMaskMode(0);
        shell::gOperationParameterBlock.floatMask.SetNoFloat(1);
    }
    // Copies the float's pixels into a snapshot that later changes cannot reach. The length is 3 x
    // width x height, since a float's rows follow one another without padding.
    static std::vector<uint8_t> FloatPixels(const engine::FloatingImage& floating) {
        const platform::SIZEL size = effects::FloatSize(floating);
        return {floating.pixels, floating.pixels + static_cast<size_t>(3) * size.cx * size.cy};
    }
    // The canvas's pixels, row after row without the rows' padding.
    std::vector<uint8_t> CanvasRows() const {
        // The result has the same layout as FloatPixels, so for a float that covers the whole
        // canvas the two vectors can be compared directly.
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < canvas_->height; ++y) {
            const uint8_t* row = canvas_->pixelRows + static_cast<size_t>(y) * canvas_->rowBytes;
            pixels.insert(pixels.end(), row, row + 3 * static_cast<size_t>(canvas_->width));
        }
        return pixels;
    }
    // Invert's dialog on the float, the command as the menu posts it.
    static HWND OpenInvertOnFloat() {
        // Posting returns at once, so the test's thread is free to wait for the dialog while the
        // program's own thread runs it. A result of 0 means that no dialog appeared in time.
        PostMessage(MainFrame(), WM_COMMAND, kInvertCommand, 0);
        return WaitForTopWindow(3000);
    }

    // The pointer is drawn on the screen: it leaves the dialog before the preview is read.
    static void MovePointerAway() {
        display::InputEvent e;
        e.kind = display::InputKind::PointerMove;
        e.x = kWidth - 1;
        e.y = kHeight - 1;
        display::InjectInput(e);
        Idle();
    }
    // Opens a lab through the menus and returns its window, or 0 when none appears in time. The
    // Idle after the wait matters: the first repaint of the preview stores and arms settings that
    // the tests read straight afterwards.
    static HWND OpenLab(uint16_t command, bool shift = false) {
        ChooseEffect(command, shift);
        const HWND dialog = WaitForTopWindow(5000);
        Idle();
        return dialog;
    }
    // A dialog chosen straight from a menu of the bar.
    static HWND OpenFromMenu(uint16_t barItem, uint16_t command) {
        ChooseMenuItem(Bar(), barItem, command);
        const HWND dialog = WaitForTopWindow(5000);
        Idle();
        return dialog;
    }
    // Whether the item shows its check mark when the user opens Effects > Tone and Color.
    static bool ShowsChecked(uint16_t command) {
        ClickItem(MenuItemRect(Bar(), kEffectsMenu), 0);
        ClickItem(MenuItemRect(Bar(), kToneAndColorMenu), 0);
        // The attribute is read while the menus are still open. The 1 in the parameter makes the
        // bar search its submenus too, as the command is not an item of the bar itself.
        const bool checked =
            (SendMessage(Bar(), MM_QUERYITEMATTR, MakeParam(command, 1), MIA_CHECKED) & MIA_CHECKED) != 0;
        // One Escape for each level that was opened: the submenu, the menu and the bar. A menu
        // left open would take the keys and clicks of the steps that follow.
        Key(VK_ESC);
        Key(VK_ESC);
        Key(VK_ESC);
        return checked;
    }
    // Finds the preview through the record that a lab dialog keeps as its window data. A dialog
    // without such a record gives 0, which the pixel comparison cannot use.
    static HWND PreviewClient(HWND dialog) {
        const auto* record = DialogDataOf<effects::LabDialogRecord>(dialog);
        return record != nullptr ? WindowFromID(record->previewFrame, FID_CLIENT) : 0;
    }
    // A dialog counts as closed once it is hidden, even if its window still exists. Tests that
    // need the window to be gone ask IsWindow instead.
    static bool IsOpen(HWND dialog) { return IsWindow(dialog) && IsWindowVisible(dialog); }
    // Focus goes to the control first, because keys are delivered to whichever window has it. Each
    // key press moves a slider or spin button by one step, so times is the distance in steps.
    static void Press(HWND dialog, uint16_t id, uint32_t key, int times) {
        FocusDialogItem(dialog, id);
        Idle();
        for (int i = 0; i < times; ++i) Key(key);
    }
    // The buffer holds 31 characters and a terminator, enough for the short readouts compared
    // here. It starts zeroed, so an item that yields no text reads as an empty string.
    static std::string Text(HWND dialog, uint16_t id) {
        char text[32] = {};
        QueryDialogItemText(dialog, id, sizeof text, text);
        return text;
    }

    // The pixels the preview should show: the canvas reduced by nearest pixel, each through the
    // effect. The lab's row function stores a first byte of 250 as 251; the stacked preview shows
    // the pipeline's result as it is. Counts the preview pixels that differ.
    enum class Shows { RowFunction, Pipeline };
    // Photographs the preview from the screen and works out each pixel anew from the canvas and
    // the given effect. The result is the number of differing pixels, so 0 means an exact match
    // and one wrong channel is enough to count a pixel.
    int32_t PreviewMismatches(HWND client, const Effect& effect, Shows shows) const {
        MovePointerAway();
        const RECTL r = DesktopRect(client);
        const int32_t cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
        const std::vector<uint8_t> shown = wintest::ScreenBytes(r);
        // Canvas pixels per preview pixel in each direction: a canvas 600 wide shown in a client
        // 150 wide gives 4. The source pixel comes from the lab's own index function, which keeps
        // differences of rounding out of the comparison.
        const float fx = static_cast<float>(canvas_->width) / static_cast<float>(cx);
        const float fy = static_cast<float>(canvas_->height) / static_cast<float>(cy);
        int32_t mismatches = 0;
        for (int32_t y = 0; y < cy; ++y) {
            for (int32_t x = 0; x < cx; ++x) {
                const uint8_t* source =
                    canvas_->pixelRows +
                    static_cast<size_t>(effects::PreviewSourceIndex(y, fy, canvas_->height)) *
                        canvas_->rowBytes +
                    3 * effects::PreviewSourceIndex(x, fx, canvas_->width);
                // Pixels lie in memory blue first, while an Effect takes red first. The values are
                // widened to 32 bits because the engine's stages work on integers of that size.
                int32_t blue = source[0], green = source[1], red = source[2];
                effect(&red, &green, &blue);
                // A float marks its holes with the colour 250, 255, 255, blue first. Moving a blue
                // of 250 to 251 keeps a computed pixel from turning into a hole. The rule looks at
                // blue alone, whatever green and red hold.
                if (shows == Shows::RowFunction && blue == 250) blue = 251;
                const uint8_t* got = &shown[3 * (static_cast<size_t>(y) * cx + x)];
                if (got[0] != blue || got[1] != green || got[2] != red) ++mismatches;
            }
        }
        // An empty client has no pixels to compare and would otherwise count as a perfect match.
        // The -1 makes an expectation of 0 fail instead.
        return cx > 0 && cy > 0 ? mismatches : -1;
    }

    // Moves the pointer over the preview client at (x, y): the grey of the canvas pixel shown
    // there, as the readout should give it.
    std::string PointAtPreview(HWND client, int32_t x, int32_t y) const {
        // The coordinates count from the client's lower left corner, as canvas rows do. The grey
        // comes from the canvas rather than the screen, so the effect in the preview does not
        // alter it. The division truncates: 10, 20 and 31 add up to 61 and give 20.
        const RECTL r = DesktopRect(client);
        display::InputEvent e;
        e.kind = display::InputKind::PointerMove;
        e.x = r.xLeft + x;
        e.y = r.yBottom + y;
        display::InjectInput(e);
        Idle();
        const float fx = static_cast<float>(canvas_->width) / static_cast<float>(r.xRight - r.xLeft);
        const float fy = static_cast<float>(canvas_->height) / static_cast<float>(r.yTop - r.yBottom);
        const uint8_t* p =
            canvas_->pixelRows +
            static_cast<size_t>(effects::PreviewSourceIndex(y, fy, canvas_->height)) * canvas_->rowBytes +
            3 * effects::PreviewSourceIndex(x, fx, canvas_->width);
        return std::to_string((p[0] + p[1] + p[2]) / 3);
    }

    // Set by SetUp once the new canvas's window exists. The program owns the record and the
    // fixture never frees it.
    canvas::CanvasRecord* canvas_ = nullptr;
};

// The amount is captured by value, so the returned function stays usable after this call has
// ended. The two helpers below do the same.
Effect InvertBy(int32_t amount) {
    return [amount](int32_t* r, int32_t* g, int32_t* b) { engine::InvertTowardsAmount(amount, r, g, b); };
}
Effect ThresholdBy(int32_t lower, int32_t upper) {
    return [=](int32_t* r, int32_t* g, int32_t* b) { engine::ThresholdChannels(lower, upper, r, g, b); };
}
Effect SolarizeBy(uint8_t mode) {
    return [mode](int32_t* r, int32_t* g, int32_t* b) { engine::SolarizeChannels(mode, r, g, b); };
}

// Follows Invert from its first repaint to OK: first stacked through the pipeline, then through
// the row function with the midtones switched off. The values checked in the block at the end are
// those the controls were left at.
TEST_F(LabsTest, InvertPreviewFollowsTheSliderAndOkArmsTheDialogsValues) {
    namespace ids = dlg::Invert;
    const HWND dialog = OpenLab(kInvertCommand);
    ASSERT_NE(dialog, 0u);
    const HWND client = PreviewClient(dialog);
    ASSERT_NE(client, 0u);
    EXPECT_EQ(Text(dialog, ids::kAmountText), "100");
    EXPECT_EQ(PreviewMismatches(client, InvertBy(100), Shows::Pipeline), 0)
        << "stacked, the lab's own effect alone";
    EXPECT_EQ(Effects().invert.active, 1) << "the first repaint arms it";

    // The slider has two ticks for each unit of the amount. It starts at tick 200, which shows as
    // 100, so 40 steps to the left reach tick 160 and the text 80.
    Press(dialog, ids::kAmountSlider, VK_LEFT, 40);  // tick 160
    EXPECT_EQ(Text(dialog, ids::kAmountText), "80");
    EXPECT_EQ(PreviewMismatches(client, InvertBy(80), Shows::Pipeline), 0);

    ClickWindow(QueryDialogItem(dialog, ids::kStackPreviews));  // the row function alone
    EXPECT_EQ(shell::gOperationParameterBlock.stackPreviews, 0);
    ClickWindow(QueryDialogItem(dialog, ids::kMidtones));
    ClickWindow(QueryDialogItem(dialog, ids::kPreviewButton));
    // The zones come from the canvas's own limits, and the limits themselves belong to the outer
    // zones. With the limits 79 and 176, greys 80 to 175 are midtones and stay as they are, while
    // 79 and 176 are still inverted.
    const uint8_t low = canvas_->toneShadowLimit, high = canvas_->toneHighlightLimit;
    EXPECT_EQ(PreviewMismatches(
                  client,
                  [&](int32_t* r, int32_t* g, int32_t* b) {
                      const int32_t grey = (*r + *g + *b) / 3;
                      if (grey > low && grey < high) return;
                      engine::InvertTowardsAmount(80, r, g, b);
                  },
                  Shows::RowFunction),
              0);

    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(Effects().invert.active, 1);
    EXPECT_EQ(Effects().invert.amount, 80);
    EXPECT_EQ(Effects().invert.zones.midtones, 0);
    EXPECT_EQ(Effects().invert.zones.shadows, 1);
    EXPECT_TRUE(ShowsChecked(kInvertCommand));
    // The flag lives in the global parameter block and not in the fixture, so the test turns
    // stacking on again after switching it off.
    shell::gOperationParameterBlock.stackPreviews = 1;
}

// Walks the toggle both ways. Choosing the plain command disarms an armed effect without a dialog
// and opens the dialog when the effect is disarmed; with Shift the dialog opens although the
// effect is armed.
TEST_F(LabsTest, TheCommandAgainDisarmsShiftReopensAndCancelLeavesItDisarmed) {
    HWND dialog = OpenLab(kInvertCommand);
    ASSERT_NE(dialog, 0u);
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    ASSERT_EQ(Effects().invert.active, 1);

    ChooseEffect(kInvertCommand);
    EXPECT_EQ(Effects().invert.active, 0) << "chosen again, it disarms";
    EXPECT_FALSE(ShowsChecked(kInvertCommand));
    // Checks that something does not happen, so the wait is meant to run out: the test passes when
    // no open dialog turns up within the time.
    EXPECT_FALSE(WaitFor([] { return IsOpen(WaitForTopWindow(300)); }, 500));

    dialog = OpenLab(kInvertCommand);
    ASSERT_NE(dialog, 0u);
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    dialog = OpenLab(kInvertCommand, true);
    ASSERT_NE(dialog, 0u) << "Shift reopens an armed effect";
    // Ten steps of half a unit each take the amount from 100 to 95. The repaints store that value
    // before Cancel is pressed, which is why it is still there afterwards.
    Press(dialog, dlg::Invert::kAmountSlider, VK_LEFT, 10);
    PressButton(dialog, "~Cancel");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(Effects().invert.active, 0);
    EXPECT_EQ(Effects().invert.amount, 95) << "what the repaints stored stays; only the active byte goes";
}

// Arms Invert first so that the stacked preview of Solarize has a second stage to show. Cancel
// must then clear Solarize's active flag and leave Invert armed.
TEST_F(LabsTest, SolarizeStacksOnAnArmedInvertAndKeepsItsModeWhenCancelled) {
    namespace ids = dlg::Solarize;
    HWND dialog = OpenLab(kInvertCommand);
    ASSERT_NE(dialog, 0u);
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));

    dialog = OpenLab(kSolarizeCommand);
    ASSERT_NE(dialog, 0u);
    const HWND client = PreviewClient(dialog);
    // The pipeline solarizes before it inverts.
    const auto both = [](uint8_t mode) {
        return [mode](int32_t* r, int32_t* g, int32_t* b) {
            engine::SolarizeChannels(mode, r, g, b);
            engine::InvertTowardsAmount(100, r, g, b);
        };
    };
    EXPECT_EQ(PreviewMismatches(client, both(0), Shows::Pipeline), 0);
    ClickWindow(QueryDialogItem(dialog, ids::kLower));
    // The mode reaches the block as soon as the button is clicked, without OK. That is also why it
    // survives the Cancel further down.
    EXPECT_EQ(Effects().solarize.mode, 1);
    EXPECT_EQ(PreviewMismatches(client, both(1), Shows::Pipeline), 0);
    ClickWindow(QueryDialogItem(dialog, ids::kStackPreviews));
    EXPECT_EQ(PreviewMismatches(client, SolarizeBy(1), Shows::RowFunction), 0) << "unstacked: Solarize alone";
    PressButton(dialog, "~Cancel");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(Effects().solarize.active, 0);
    EXPECT_EQ(Effects().invert.active, 1);

    // Solarize is disarmed by now, so the plain command opens the dialog again instead of
    // toggling. The dialog takes its checked button from the mode left in the block.
    dialog = OpenLab(kSolarizeCommand);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(SendDialogItemMessage(dialog, ids::kLower, BM_QUERYCHECK, 0, 0), 1u);
    PressButton(dialog, "~Cancel");
    shell::gOperationParameterBlock.stackPreviews = 1;
}

TEST_F(LabsTest, PosterizeBuildsItsTablesFromTheSpinButtonsOnPreview) {
    namespace ids = dlg::Posterize;
    const HWND dialog = OpenLab(kPosterizeCommand);
    ASSERT_NE(dialog, 0u);
    const HWND client = PreviewClient(dialog);
    // Just red is changed, so the check can tell the channels apart: red is expected to use two
    // levels while green and blue keep four.
    Press(dialog, ids::kRedLevels, VK_DOWN, 2);  // 4 -> 2 red levels
    ClickWindow(QueryDialogItem(dialog, ids::kPreviewButton));
    const auto levels = [](int32_t* r, int32_t* g, int32_t* b) {
        *r = *r >= 127 ? 255 : 0;  // two levels
        // Four levels give the outputs 0, 85, 170 and 255, with the steps at 63, 63 + 85 = 148 and
        // 148 + 85 = 233. A value of 147 therefore becomes 85 and 148 becomes 170.
        for (int32_t* v : {g, b}) *v = *v < 63 ? 0 : *v < 148 ? 85 : *v < 233 ? 170 : 255;
    };
    EXPECT_EQ(PreviewMismatches(client, levels, Shows::Pipeline), 0);
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(Effects().posterize.active, 1);
    // Entries 126 and 127 lie on either side of red's single step, so together they fix its exact
    // place. The green entry does the same for the first value of its third level.
    EXPECT_EQ(Effects().posterize.redTable[126], 0);
    EXPECT_EQ(Effects().posterize.redTable[127], 255);
    EXPECT_EQ(Effects().posterize.greenTable[148], 170);
}

// Moves two sliders of one dialog, compares their joint effect, and then turns to Dodge/Burn.
// These sliders start at 0 and go one unit for each key, so the number of presses is the expected
// value, negative to the left.
TEST_F(LabsTest, BrightnessContrastAndDodgeBurnSlidersReachThePreviewAndTheBlock) {
    HWND dialog = OpenLab(kBrightnessContrastCommand);
    ASSERT_NE(dialog, 0u);
    Press(dialog, dlg::BrightnessContrast::kBrightnessSlider, VK_RIGHT, 30);
    Press(dialog, dlg::BrightnessContrast::kContrastSlider, VK_LEFT, 50);
    EXPECT_EQ(Text(dialog, dlg::BrightnessContrast::kBrightnessText), "30");
    EXPECT_EQ(Text(dialog, dlg::BrightnessContrast::kContrastText), "-50");
    uint8_t table[256];
    // The expected contrast table comes from the program's own builder. The test thus checks that
    // the slider's value reaches it and that the result is applied after the brightness, with the
    // same table for the three channels.
    effects::BuildContrastTable(-50, table);
    EXPECT_EQ(PreviewMismatches(
                  PreviewClient(dialog),
                  [&](int32_t* r, int32_t* g, int32_t* b) {
                      engine::AddBrightness(30, r, g, b);
                      engine::MapThroughTables(table, table, table, r, g, b);
                  },
                  Shows::Pipeline),
              0);
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(Effects().brightnessContrast.active, 1);
    EXPECT_EQ(Effects().brightnessContrast.brightness, 30);
    EXPECT_EQ(Effects().brightnessContrast.contrast, -50);

    ChooseEffect(kBrightnessContrastCommand);  // disarmed, so Dodge/Burn's stack shows it alone
    dialog = OpenLab(kDodgeBurnCommand);
    ASSERT_NE(dialog, 0u);
    Press(dialog, dlg::DodgeBurn::kExposureSlider, VK_LEFT, 25);
    EXPECT_EQ(Text(dialog, dlg::DodgeBurn::kExposureText), "-25");
    ClickWindow(QueryDialogItem(dialog, dlg::DodgeBurn::kStackPreviews));
    EXPECT_EQ(PreviewMismatches(
                  PreviewClient(dialog),
                  [](int32_t* r, int32_t* g, int32_t* b) { engine::ShiftLightness(-25, r, g, b); },
                  Shows::RowFunction),
              0);
    PressButton(dialog, "~Cancel");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(Effects().dodgeBurn.active, 0);
    // As with Invert, the value stored by the repaints outlives Cancel, and just the active flag
    // is cleared.
    EXPECT_EQ(Effects().dodgeBurn.exposure, -25);
    shell::gOperationParameterBlock.stackPreviews = 1;
}

TEST_F(LabsTest, OkInFloatModeAppliesTheRowFunctionToTheFloatAndKeepsItsHoles) {
    engine::FloatingImage* floating = FloatWholeCanvas();
    ASSERT_NE(floating, nullptr);
    uint8_t* pixels = floating->pixels;
    // The first triple is the hole colour itself. The second, inverted in full, becomes 255 - 5 =
    // 250, 255, 255, which would be the hole colour by accident. It has to come out as 251, 255,
    // 255 so that the pixel stays visible.
    const uint8_t hole[3] = {250, 255, 255}, nearKey[3] = {5, 0, 0};
    std::copy(hole, hole + 3, pixels);
    std::copy(nearKey, nearKey + 3, pixels + 3);
    // Taken after the two pixels are planted, so that the comparison after Undo includes them.
    const std::vector<uint8_t> before = FloatPixels(*floating);
    shell::FloatMaskState& mask = shell::gOperationParameterBlock.floatMask;

    const HWND dialog = OpenInvertOnFloat();
    ASSERT_NE(dialog, 0u);
    // A float is previewed by itself through the row function, so there is no stack of armed
    // effects to switch on.
    EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, dlg::Invert::kStackPreviews)));
    EXPECT_EQ(Effects().invert.active, 0) << "a float preview arms nothing";
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));

    int32_t wrong = 0;
    // Starts at the third pixel, as the two planted ones have checks of their own below. Holes
    // that the picture itself may contain are skipped, since the effect leaves them alone.
    for (size_t i = 6; i < before.size(); i += 3) {
        int32_t blue = before[i], green = before[i + 1], red = before[i + 2];
        if (blue == 250 && green == 255 && red == 255) continue;
        engine::InvertTowardsAmount(100, &red, &green, &blue);
        if (blue == 250) blue = 251;
        if (pixels[i] != blue || pixels[i + 1] != green || pixels[i + 2] != red) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(std::equal(hole, hole + 3, pixels)) << "a hole stays a hole";
    EXPECT_EQ((std::vector<uint8_t>{pixels[3], pixels[4], pixels[5]}), (std::vector<uint8_t>{251, 255, 255}));
    EXPECT_EQ(mask.floatOperation, 15);
    EXPECT_EQ(mask.floatState, 0) << "Redo gives way to Undo";
    EXPECT_EQ(mask.floatUndo, 1) << "float undo stays on";

    // Edit > Undo/Redo Float > Undo - Invert puts the float's pixels back.
    ChooseMenuItem(Bar(), kEditMenu, kFloatUndoMenu, kFloatUndoCommand);
    // Read under the engine lock: the canvas's thread selects the image while it undoes.
    ASSERT_TRUE(WaitFor([&] {
        // The float is looked up anew from the current image instead of through the pointer taken
        // at the start. A missing float or differing pixels yield 0, so WaitFor tries again until
        // the undo has finished or the time is up.
        return canvas::RunOnCanvasImage(
                   shell::gOperationParameterBlock, canvas_, [&](engine::EngineContext* c) {
                       const engine::FloatingImage* now = c->currentImage->floatingImage;
                       return now != nullptr && std::equal(before.begin(), before.end(), now->pixels) ? 1 : 0;
                   }) == 1;
    }));
    LeaveFloatMode();
}

// A paint of the canvas that runs when OK is pressed in float mode reads the canvas as it was:
// the float is changed and written back into the canvas only once the paint has ended. The paint
// is held running by the busy count a paint raises.
TEST_F(LabsTest, FloatModeOkLeavesFloatAndCanvasAloneWhileAPaintOfTheCanvasRuns) {
    engine::FloatingImage* floating = FloatWholeCanvas();
    ASSERT_NE(floating, nullptr);
    // Both sides are recorded, because OK changes the float and then the canvas under it, and
    // neither may happen while the paint runs.
    const std::vector<uint8_t> floatBefore = FloatPixels(*floating), rowsBefore = CanvasRows();
    std::vector<uint8_t> inverted = floatBefore;
    for (size_t i = 0; i < inverted.size(); i += 3) {
        // Holes keep their colour in the expected picture. The other pixels are inverted in full
        // and follow the rule that a blue of 250 is stored as 251.
        if (engine::IsKeyColourPixel(&inverted[i])) continue;
        int32_t blue = inverted[i], green = inverted[i + 1], red = inverted[i + 2];
        engine::InvertTowardsAmount(100, &red, &green, &blue);
        inverted[i] = static_cast<uint8_t>(blue == 250 ? 251 : blue);
        inverted[i + 1] = static_cast<uint8_t>(green);
        inverted[i + 2] = static_cast<uint8_t>(red);
    }
    const HWND dialog = OpenInvertOnFloat();
    ASSERT_NE(dialog, 0u);

    const HWND client = canvas_->clientWindow;
    // Waits for real paints to end first. The count of 1 seen after the message is then the one
    // raised here, and not that of a passing paint.
    ASSERT_TRUE(WaitFor([this] { return canvas::BusyCountOf(*canvas_).load() == 0; }));
    PostMessage(client, canvas::kBusyCountMessage, 1, 0);
    ASSERT_TRUE(WaitFor([this] { return canvas::BusyCountOf(*canvas_).load() == 1; }));
    // The OK command is posted and not sent. The test's thread must stay free to watch the pixels,
    // and later to lower the count, while the dialog waits for the paint to end.
    PostMessage(dialog, WM_COMMAND, DID_OK, 0);
    // Watches for the full 1000 unless something changes. The dialog closing early counts as well,
    // since that would mean OK had finished without waiting.
    const bool touched = WaitFor(
        [&] {
            return FloatPixels(*floating) != floatBefore || CanvasRows() != rowsBefore || !IsWindow(dialog);
        },
        1000);
    // The count is lowered before the result is judged, so the dialog can go on and close whatever
    // the outcome was.
    PostMessage(client, canvas::kBusyCountMessage, 0, 0);
    EXPECT_FALSE(touched) << "the float or the canvas changed under the paint";

    // Waits until the window no longer exists, not merely until it is hidden, so that the float
    // and the canvas are read after the work behind OK is done.
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    EXPECT_EQ(FloatPixels(*floating), inverted);
    EXPECT_EQ(CanvasRows(), inverted) << "the float written back over the whole canvas";
    LeaveFloatMode();
}

// Opens the dialog three times: to store new values, to confirm them with the list untouched, and
// to cancel after changes. It shows which values wait for OK and which are stored at once.
TEST_F(LabsTest, MergeControlStoresAPickedModeAndOpacityAndCancelKeepsOnlyTheEdgeBlend) {
    namespace ids = dlg::DrawingMergeControl;
    constexpr uint16_t kMergeControlCommand = 526;
    const auto open = [] { return OpenFromMenu(kEffectsMenu, kMergeControlCommand); };
    HWND dialog = open();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(Text(dialog, ids::kModeList), "Always");
    // The index in the list and the stored blend mode are the same number, so selecting item 5
    // must put 5 into the block.
    SendDialogItemMessage(dialog, ids::kModeList, LM_SELECTITEM, 5, 1);  // "Multiply (A*B)"
    SetDialogItemText(dialog, ids::kOpacity, "40");
    ClickWindow(QueryDialogItem(dialog, ids::kAntiAlias));
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(Effects().merge.blendMode, 5);
    EXPECT_EQ(Effects().merge.mergeOpacity, 40);
    EXPECT_EQ(Effects().merge.antiAliasEdges, 1);
    // The opacity is kept in two places, the merge settings and the saved drawing, and OK has to
    // bring both up to date.
    EXPECT_EQ(shell::gOperationParameterBlock.savedDrawing.drawingOpacity, 40);

    dialog = open();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(Text(dialog, ids::kModeList), "Multiply (A*B)");
    PressButton(dialog, "~OK");  // the list untouched keeps the mode
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(Effects().merge.blendMode, 5);

    dialog = open();
    ASSERT_NE(dialog, 0u);
    Press(dialog, ids::kEdgeBlend, VK_RIGHT, 3);
    EXPECT_EQ(Text(dialog, ids::kEdgeBlendText), "3");
    SetDialogItemText(dialog, ids::kOpacity, "90");
    PressButton(dialog, "~Cancel");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    // The slider's value is stored while it moves, so Cancel does not take it back. The opacity
    // typed as 90 is read on OK, so the 40 from the first opening remains.
    EXPECT_EQ(shell::gOperationParameterBlock.floatMask.blendFilledEdges, 3);
    EXPECT_EQ(Effects().merge.mergeOpacity, 40);
}

// Moves red and blue in opposite directions and leaves green alone, so the three tables must
// differ. The tables are rebuilt while the sliders move, without OK.
TEST_F(LabsTest, GammaStartsAtOneAndTheStretchedSliderBuildsTheTables) {
    namespace ids = dlg::GammaCorrection;
    constexpr uint16_t kGammaCommand = 496;
    const HWND dialog = OpenLab(kGammaCommand);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(Text(dialog, ids::kRedText), "1.00 ");
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Effects().gamma.greenTable[i], i) << "identity at the middle";
    Press(dialog, ids::kRedSlider, VK_RIGHT, 10);
    Press(dialog, ids::kBlueSlider, VK_LEFT, 25);
    EXPECT_GT(std::stod(Text(dialog, ids::kRedText)), 1.5) << "right of the middle counts six times";
    EXPECT_DOUBLE_EQ(std::stod(Text(dialog, ids::kBlueText)), 0.5);
    // A reference and not a copy: the checks further down, including the one after OK, see the
    // block as it is at that time.
    const engine::GammaCorrectionSettings& gamma = Effects().gamma;
    EXPECT_EQ(gamma.blueTable[255], 255);
    // The exact value is the square root of 64 x 255, about 127.75, so this entry also shows that
    // the table truncates and does not round.
    EXPECT_EQ(gamma.blueTable[64], 127) << "255 x (64 / 255)^0.5";
    // An exponent of 2 would give 128 x 128 / 255, about 64.25, so a result below 64 needs an
    // exponent a little above 2.
    EXPECT_LT(gamma.redTable[128], 64);
    EXPECT_EQ(PreviewMismatches(
                  PreviewClient(dialog),
                  [&](int32_t* r, int32_t* g, int32_t* b) {
                      engine::MapThroughTables(gamma.redTable, gamma.greenTable, gamma.blueTable, r, g, b);
                  },
                  Shows::Pipeline),
              0);
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(gamma.active, 1);
    // Index 2 is blue's place. OK also remembers the exponent and the slider's value outside the
    // engine settings.
    EXPECT_DOUBLE_EQ(shell::gOperationParameterBlock.dialogs.gammas[2], 0.5);
    EXPECT_EQ(shell::gOperationParameterBlock.dialogs.gammaValues[2], 25);
}

// The histogram's marker cell is 9 pels: column i is drawn at x = 5 + i, the count lines start at
// y = 12, above the markers.
constexpr int32_t kHistogramHalf = 5, kHistogramBase = 12, kMarkerHeight = 9;

// Drags the markers through their limits, then checks that the levels reach the texts, the preview
// and the block. A marker is grabbed where it is drawn, at its level plus 5, but the place where
// it is dropped is read as the level itself, so letting go at 60 gives 60.
TEST_F(LabsTest, ThresholdMarkersDraggedByMouseSetTheLevelsOfPreviewAndBlock) {
    namespace ids = dlg::Threshold;
    const HWND dialog = OpenLab(kThresholdCommand);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(Text(dialog, ids::kLowerText), "127");
    EXPECT_EQ(Text(dialog, ids::kUpperText), "128");
    const HWND client = PreviewClient(dialog);
    EXPECT_EQ(PreviewMismatches(client, ThresholdBy(127, 128), Shows::Pipeline), 0);
    EXPECT_EQ(Effects().threshold.active, 1) << "the first repaint arms it";
    // The two points differ in both directions, so a readout that swapped or mirrored the axes
    // would be noticed wherever the picture's greys differ.
    for (const auto& [x, y] : {std::pair{3, 4}, std::pair{40, 17}}) {
        const std::string grey = PointAtPreview(client, x, y);
        EXPECT_EQ(Text(dialog, ids::kValueText), grey) << x << ", " << y;
    }

    const HWND histogram = WindowOverItem(dialog, ids::kHistogram);
    ASSERT_NE(histogram, 0u);
    // Both markers lie under the pointer: the upper one is picked and stops at 255.
    Drag(histogram, {127 + kHistogramHalf, 2}, {300, 2});
    EXPECT_EQ(Text(dialog, ids::kUpperText), "255");
    // The upper marker has moved away to 255, so the same grab point now finds the lower one.
    Drag(histogram, {127 + kHistogramHalf, 2}, {60, 2});
    EXPECT_EQ(Text(dialog, ids::kLowerText), "60");
    // The upper one cannot pass the lower one plus one.
    Drag(histogram, {255 + kHistogramHalf, 2}, {10, 2});
    EXPECT_EQ(Text(dialog, ids::kUpperText), "61");
    // The markers stand at 60 and 61 and overlap almost completely. The upper one is picked again,
    // which lets the user part them, and the lower level must not move with it.
    Drag(histogram, {61 + kHistogramHalf, 2}, {200, 2});
    EXPECT_EQ(Text(dialog, ids::kUpperText), "200");
    EXPECT_EQ(Text(dialog, ids::kLowerText), "60");
    Drag(histogram, {100, kMarkerHeight + 20}, {10, kMarkerHeight + 20});  // above the markers: nothing
    EXPECT_EQ(Text(dialog, ids::kLowerText), "60");

    ClickWindow(QueryDialogItem(dialog, ids::kStackPreviews));
    ClickWindow(QueryDialogItem(dialog, ids::kPreviewButton));
    EXPECT_EQ(PreviewMismatches(client, ThresholdBy(60, 200), Shows::RowFunction), 0);
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(Effects().threshold.active, 1);
    EXPECT_EQ(Effects().threshold.lower, 60);
    EXPECT_EQ(Effects().threshold.upper, 200);
    EXPECT_TRUE(ShowsChecked(kThresholdCommand));

    ChooseEffect(kThresholdCommand);
    EXPECT_EQ(Effects().threshold.active, 0) << "chosen again, it disarms";
    // Disarming leaves the levels in place, so the plain command opens the dialog with 60 again.
    const HWND again = OpenLab(kThresholdCommand);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(Text(again, ids::kLowerText), "60") << "the levels are offered again";
    PressButton(again, "~Cancel");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(again); }));
    EXPECT_EQ(Effects().threshold.active, 0);
    shell::gOperationParameterBlock.stackPreviews = 1;
}

// The drawn grey histogram against a count of the canvas's greys made here: each column's line is
// zoom x count / d pels tall above its base, d the least divisor that keeps the tallest count
// inside the window, and clipped at the top.
TEST_F(LabsTest, TheHistogramDrawsTheCanvasGreyCountsAndZooms) {
    namespace ids = dlg::Threshold;
    // Counts the greys straight from the canvas with the same truncated mean of the three channels
    // that the readout uses, so each pixel falls into one of 256 columns.
    std::array<int64_t, 256> counts{};
    for (int32_t y = 0; y < canvas_->height; ++y)
        for (int32_t x = 0; x < canvas_->width; ++x) {
            const uint8_t* p = canvas_->pixelRows + static_cast<size_t>(y) * canvas_->rowBytes + 3 * x;
            ++counts[(p[0] + p[1] + p[2]) / 3];
        }
    const HWND dialog = OpenLab(kThresholdCommand);
    ASSERT_NE(dialog, 0u);
    const HWND histogram = WindowOverItem(dialog, ids::kHistogram);
    ASSERT_NE(histogram, 0u);
    const RECTL r = DesktopRect(histogram);
    const int32_t cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    // The columns are drawn from x = 5 to x = 260, so the window must be at least 261 wide or the
    // loop below would read outside its row.
    ASSERT_GE(cx, kHistogramHalf + 256);
    const int64_t most = *std::max_element(counts.begin(), counts.end());
    // With a window 109 high and a tallest count of 5000, this is 5000 / 101 + 1 = 50. The tallest
    // line is then 5000 / 50 = 100 pels, less than the 101 available. The added 1 also keeps the
    // divisor from being zero.
    const int64_t divisor = most / (cy - kMarkerHeight + 1) + 1;

    // The black pels of each column above the base, but for the two marker columns.
    const auto mismatches = [&](int64_t zoom) {
        MovePointerAway();
        const std::vector<uint8_t> shown = wintest::ScreenBytes(r);
        int32_t wrong = 0;
        for (int32_t i = 0; i < 256; ++i) {
            // The columns at the two starting levels, 127 and 128, carry the marker lines, so
            // their black pels do not tell the count.
            if (i == 127 || i == 128) continue;
            int32_t black = 0;
            for (int32_t y = kHistogramBase; y < cy; ++y) {
                const uint8_t* p = &shown[3 * (static_cast<size_t>(y) * cx + kHistogramHalf + i)];
                black += p[0] == 0 && p[1] == 0 && p[2] == 0;
            }
            // The added 1 is the base pel, drawn even for a count of zero. With divisor 50, a
            // count of 1200 gives 1200 / 50 + 1 = 25 at zoom 1 and 3600 / 50 + 1 = 73 at zoom 3.
            // Multiplying before dividing keeps the fraction that zooming brings out.
            const int64_t expected = std::min<int64_t>(zoom * counts[i] / divisor + 1, cy - kHistogramBase);
            if (black != expected) ++wrong;
        }
        return wrong;
    };
    EXPECT_EQ(mismatches(1), 0);
    EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, ids::kZoomOut)));
    // Each press adds one to the zoom, so two presses lead from 1 to 3. At zoom 1 there is nothing
    // to go back to, which is why Zoom Out was disabled before.
    PressButton(dialog, "Zoom ~In");
    PressButton(dialog, "Zoom ~In");
    EXPECT_TRUE(IsWindowEnabled(QueryDialogItem(dialog, ids::kZoomOut)));
    EXPECT_EQ(mismatches(3), 0);
    PressButton(dialog, "~Cancel");
}

// Gives the grey channel and the blue channel ranges of their own, visits red without changing its
// levels, and checks that each channel keeps its levels, choices and zoom apart from the others.
TEST_F(LabsTest, AdjustHistogramLevelsPerChannelBuildTheTablesAndAreKeptForTheNextOpening) {
    namespace ids = dlg::AdjustHistogram;
    HWND dialog = OpenLab(kAdjustHistogramCommand);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(Text(dialog, ids::kChannelList), "RGB");
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    // The channels field doubles as the armed flag: a set bit marks a channel with a table to
    // apply, and 0 means that the effect is off.
    EXPECT_EQ(Effects().histogram.channels, 0) << "every channel at 0 - 255 arms nothing";
    EXPECT_FALSE(ShowsChecked(kAdjustHistogramCommand));

    dialog = OpenLab(kAdjustHistogramCommand);
    ASSERT_NE(dialog, 0u);
    const HWND histogram = WindowOverItem(dialog, ids::kHistogram);
    ASSERT_NE(histogram, 0u);
    Drag(histogram, {255 + kHistogramHalf, 2}, {200, 2});
    // The cell is 9 pels wide and half of it is 4, so under an upper level of 200 the lower one
    // stops at 196 although the pointer goes on to 198.
    Drag(histogram, {kHistogramHalf, 2}, {198, 2});  // held half a marker below the upper level
    EXPECT_EQ(Text(dialog, ids::kShadowsText), "196");
    // The markers at 196 and 200 overlap: the upper one's cell covers x = 201 to 209. Grabbing two
    // pels left of the lower one's middle, at x = 199, lies outside that cell and therefore takes
    // the lower marker.
    Drag(histogram, {196 + kHistogramHalf - 2, 2}, {50, 2});
    EXPECT_EQ(Text(dialog, ids::kShadowsText), "50");
    EXPECT_EQ(Text(dialog, ids::kHighlightsText), "200");
    ClickWindow(QueryDialogItem(dialog, ids::kShadowsCompress));

    // Red shows its own levels and zoom; blue gets a range of its own.
    SendDialogItemMessage(dialog, ids::kChannelList, LM_SELECTITEM, 1, 1);
    Idle();
    EXPECT_EQ(Text(dialog, ids::kShadowsText), "0");
    EXPECT_EQ(SendDialogItemMessage(dialog, ids::kShadowsExpand, BM_QUERYCHECK, 0, 0), 1u);
    PressButton(dialog, "Zoom ~In");
    SendDialogItemMessage(dialog, ids::kChannelList, LM_SELECTITEM, 3, 1);
    Idle();
    EXPECT_FALSE(IsWindowEnabled(QueryDialogItem(dialog, ids::kZoomOut))) << "blue's zoom is still 1";
    Drag(histogram, {kHistogramHalf, 2}, {100, 2});
    SendDialogItemMessage(dialog, ids::kChannelList, LM_SELECTITEM, 0, 1);
    Idle();
    EXPECT_EQ(Text(dialog, ids::kShadowsText), "50");
    EXPECT_EQ(SendDialogItemMessage(dialog, ids::kShadowsCompress, BM_QUERYCHECK, 0, 0), 1u);

    ClickWindow(QueryDialogItem(dialog, ids::kPreviewButton));
    int32_t grey[256], blue[256];
    // Compress was chosen for the shadows of RGB, hence the 1 in the fourth place. Blue keeps the
    // default, expand, and its untouched upper level of 255.
    effects::BuildHistogramTable(50, 200, grey, 1, 0);
    effects::BuildHistogramTable(100, 255, blue, 0, 0);
    // The grey table goes over the three channels first, and blue's own table then works on the
    // result. In the other order blue would come out differently.
    const Effect levels = [&](int32_t* r, int32_t* g, int32_t* b) {
        for (int32_t* v : {r, g, b}) *v = grey[*v];
        *b = blue[*b];
    };
    EXPECT_EQ(PreviewMismatches(PreviewClient(dialog), levels, Shows::Pipeline), 0);
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    // Bit 0 stands for RGB and bit 3 for blue. Red's bit stays clear because changing its zoom
    // does not alter its levels.
    EXPECT_EQ(Effects().histogram.channels, 1 | 8);
    // Compress lifts values below the lower level up to it, so 10 becomes 50. Expand, used for
    // blue, sends the values below its lower level to 0, so 99 becomes 0.
    EXPECT_EQ(Effects().histogram.greyTable[10], 50);
    EXPECT_EQ(Effects().histogram.blueTable[99], 0);
    EXPECT_EQ(Effects().histogram.blueTable[255], 254) << "trunc(155 x 256 / 156)";
    EXPECT_TRUE(ShowsChecked(kAdjustHistogramCommand));
    const shell::RememberedDialogValues& saved = shell::gOperationParameterBlock.dialogs;
    EXPECT_EQ(saved.histogramZoom[1], 2);
    EXPECT_EQ(saved.histogramLow[3], 100);

    // The effect is armed, so Shift is needed here; the plain command would disarm it without a
    // dialog.
    dialog = OpenLab(kAdjustHistogramCommand, true);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(Text(dialog, ids::kShadowsText), "50");
    EXPECT_EQ(SendDialogItemMessage(dialog, ids::kShadowsCompress, BM_QUERYCHECK, 0, 0), 1u);
    PressButton(dialog, "~Cancel");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(Effects().histogram.channels, 0);
}

// Set Tonal Range moves the canvas's zone limits; its preview tints one zone at a time.
TEST_F(LabsTest, SetTonalRangeDragsTheCanvasLimitsAndTintsTheZoneAskedFor) {
    namespace ids = dlg::TonalRange;
    constexpr uint16_t kImageMenu = 930, kTonalRangeCommand = 501;
    const auto open = [] { return OpenFromMenu(kImageMenu, kTonalRangeCommand); };
    HWND dialog = open();
    ASSERT_NE(dialog, 0u);
    // The title carries the canvas's name, since the limits belong to this one canvas and not to
    // the program as a whole.
    EXPECT_EQ(WindowTitle(dialog), std::string("Set Tonal Range - ") + canvas_->name);
    // The lower limit, 79, is the last shadow and the upper limit, 176, the first highlight, so
    // the three ranges meet without a gap or an overlap.
    EXPECT_EQ(Text(dialog, ids::kShadowRange), "0 - 79");
    EXPECT_EQ(Text(dialog, ids::kMidtoneRange), "80 - 175");
    EXPECT_EQ(Text(dialog, ids::kHighlightRange), "176 - 255");
    const HWND histogram = WindowOverItem(dialog, ids::kHistogram);
    ASSERT_NE(histogram, 0u);
    Drag(histogram, {79 + kHistogramHalf, 2}, {60, 2});
    // The markers keep half a cell between them: with the lower limit at 60 the upper one stops at
    // 60 + 4 = 64, and the midtones shrink to 61 - 63.
    Drag(histogram, {176 + kHistogramHalf, 2}, {10, 2});  // held half a marker above the lower limit
    EXPECT_EQ(Text(dialog, ids::kShadowRange), "0 - 60");
    EXPECT_EQ(Text(dialog, ids::kMidtoneRange), "61 - 63");
    EXPECT_EQ(Text(dialog, ids::kHighlightRange), "64 - 255");
    PressButton(dialog, "~Cancel");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    // The dragged limits stay within the dialog until OK, so Cancel leaves the canvas with the
    // ones it had.
    EXPECT_EQ(canvas_->toneShadowLimit, 79);
    EXPECT_EQ(canvas_->toneHighlightLimit, 176);

    dialog = open();
    ASSERT_NE(dialog, 0u);
    Drag(WindowOverItem(dialog, ids::kHistogram), {176 + kHistogramHalf, 2}, {150, 2});
    const HWND preview = WindowOverItem(dialog, ids::kPreview);
    // Builds the expected tint of one zone, both ends included. Blue and red move halfway to 255
    // and green is halved: a grey of 100 becomes blue 177, green 50, red 177, a magenta cast.
    // Pixels outside the zone stay as they are.
    const auto tint = [](int32_t lowest, int32_t highest) {
        return [=](int32_t* r, int32_t* g, int32_t* b) {
            const int32_t grey = (*r + *g + *b) / 3;
            if (grey < lowest || grey > highest) return;
            *b = (*b + 255) >> 1;
            *g >>= 1;
            *r = (*r + 255) >> 1;
        };
    };
    // Before a zone is asked for, the preview must show the reduced canvas untouched.
    const auto plain = [](int32_t*, int32_t*, int32_t*) {};
    EXPECT_EQ(PreviewMismatches(preview, plain, Shows::Pipeline), 0);
    const std::string grey = PointAtPreview(preview, 20, 30);
    EXPECT_EQ(Text(dialog, ids::kValueText), grey);
    // The ranges use the limits as dragged in this opening, 79 and 150, although the canvas still
    // holds 176. Each comparison expects one tinted zone, so pressing a button must also remove
    // the tint of the one before. The pairs are spelled out because the braced list needs a single
    // element type.
    for (const auto& [button, effect] :
         {std::pair<const char*, Effect>{"Preview Shadows", tint(0, 79)},
          std::pair<const char*, Effect>{"Preview Midtones", tint(80, 149)},
          std::pair<const char*, Effect>{"Preview Highlights", tint(150, 255)}}) {
        PressButton(dialog, button);
        Idle();
        EXPECT_EQ(PreviewMismatches(preview, effect, Shows::Pipeline), 0) << button;
    }
    PressButton(dialog, "~OK");
    ASSERT_TRUE(WaitFor([&] { return !IsOpen(dialog); }));
    EXPECT_EQ(canvas_->toneShadowLimit, 79);
    // OK writes the dialog's limits into the canvas. The lower one was not dragged in this opening
    // and must come back unchanged.
    EXPECT_EQ(canvas_->toneHighlightLimit, 150);
}

}  // namespace
}  // namespace program_test
