// The command table: every command id reaches its handler; posts, zoom requests and the key that
// fits a canvas reach the active canvas's client; switches flip; commands that need a canvas do
// nothing without one.
#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <utility>

#include "canvas/cursor_guidelines.h"
#include "canvas/zoom_request.h"
#include "shell/parameter_block.h"
#include "tests/shell/command_fixture.h"

namespace command_test {
namespace {

using Names = std::vector<std::string>;

// Commands whose handler is not built yet, with the handler each one reaches (first and last
// id of every range).
struct Reach {
    uint16_t first, last;
    const char* handler;
};
// A row stands for the inclusive range first to last; a single command repeats its id in both
// fields.
const Reach kReaches[] = {
    {30000, 31000, "RunPluginMenuItem"},
    {169, 169, "DuplicateCanvas"},
    {831, 831, "ShowLoadGraphicsStateDialog"},
    {832, 832, "ShowSaveGraphicsStateDialog"},
    {923, 923, "ShowSeparationSetupDialog"},
    {440, 440, "ShowSaveMapFileDialog"},
    {515, 515, "ShowOpenTextureMapDialog"},
    {520, 520, "ShowOpenTextureMapDialog"},
    {920, 920, "ShowOpenTextureMapDialog"},
    {516, 516, "ShowSaveGreyMapDialog"},
    {519, 519, "ShowSaveGreyMapDialog"},
    {919, 919, "ShowSaveGreyMapDialog"},
    {187, 187, "ShowRulerSettingsDialog"},
    {183, 183, "ToggleTitleBar"},
    {189, 189, "ToggleMenuBar"},
    {192, 192, "ShowProgramOperationSettings"},
    {184, 184, "ShowCanvasCreationSettings"},
    {481, 481, "ToggleProtection"},
    // Effects not armed open their dialogs.
    {493, 493, "ShowAdjustColorMapsDialog"},
    {495, 495, "ShowHueSaturationDialog"},
    {507, 507, "ShowSmoothingDialog"},
    {508, 508, "ShowSharpenDialog"},
    {509, 509, "ShowNoiseReductionDialog"},
    {510, 510, "ShowEdgeDetectionDialog"},
    {511, 511, "ShowSpecialFiltersDialog"},
    {512, 512, "ShowCustomFiltersDialog"},
    {514, 514, "ShowTexturizeDialog"},
    {918, 918, "ShowTexturizeDialog"},
    {517, 517, "ShowPixelDisplacementDialog"},
    {498, 498, "ShowGradientsDialog"},
    {921, 921, "ShowGreyConversionDialog"},
    {922, 922, "ShowColorBalanceDialog"},
    {926, 926, "ShowAdvancedColorBalanceDialog"},
    {927, 927, "ShowTonalCompressionDialog"},
    {928, 928, "ShowNoiseDialog"},
    {931, 931, "ShowJpegCleanerDialog"},
    {523, 523, "ShowChannelSwapDialog"},
    {521, 521, "ShowChannelMaskDialog"},
    {528, 528, "ShowCloneDialog"},
    {524, 524, "ShowExamineEdgesDialog"},
    {234, 234, "ReapplyLastDrawing"},
};

// Run answers the whole list of names, so comparing it with a one-element list fails on a missing
// handler, a wrong one, a second one or the same one reported twice. Rows with one id run it
// twice, which also shows that the first run left nothing armed that would change the second. For
// 30000 to 31000 only the two ends are run.
TEST_F(CommandTest, EveryCommandNotBuiltYetReachesItsHandlerOnce) {
    activeCanvas = &plainCanvas;
    for (const Reach& r : kReaches) {
        for (uint16_t id : {r.first, r.last}) {
            EXPECT_EQ(Run(id), Names{r.handler}) << id;
        }
    }
}

TEST_F(CommandTest, IdsOutsideTheTableAreNotCommands) {
    // 29999 and 31001 lie one step outside the plug-in range 30000 to 31000, so a bound that is
    // off by one shows up here.
    for (uint16_t id : {0, 41, 59, 100, 105, 126, 148, 435, 823, 838, 839, 29999, 31001}) {
        EXPECT_EQ(shell::FindCommandEntry(shell::CommandTable(), id), nullptr) << id;
    }
}

TEST_F(CommandTest, CanvasCommandsPostTheirMessagesToTheActiveCanvas) {
    activeCanvas = &plainCanvas;
    struct Post {
        uint16_t id;
        uint32_t msg;
    } posts[] = {
        {826, WM_CLOSE}, {186, 4202}, {450, 4212}, {454, 4211}, {457, 4217},
        {488, 4219},     {485, 4210}, {460, 4213}, {461, 4214}, {185, canvas::kToggleGuidelinesMessage}};
    for (const Post& p : posts) {
        // An empty answer means no handler name was reported: the command did its work by posting.
        // The journal was cleared by this Run, so the count of one below belongs to this id alone.
        EXPECT_TRUE(Run(p.id).empty()) << p.id;
        EXPECT_EQ(ToCanvas(p.msg).size(), 1u) << p.id;
    }
    EXPECT_EQ(plainCanvas.guidelinesOn, 0) << "the guidelines are switched by the canvas's own thread";
}

TEST_F(CommandTest, CanvasCommandsDoNothingWithoutAnActiveCanvas) {
    for (uint16_t id : {826, 186, 496, 824, 147, 489, 234}) {
        EXPECT_TRUE(Run(id, false).empty()) << id;
        EXPECT_TRUE(wintest::TheJournal().Messages(owner, {WM_PAINT}).empty()) << id;
    }
    // The loop ran 496 with gamma at zero, where a wrongly disarmed effect would not show. Armed
    // first, the byte must still be 1 after a run without a canvas.
    context.effects.gamma.active = 1;
    Run(496, false);
    EXPECT_EQ(context.effects.gamma.active, 1);
}

TEST_F(CommandTest, QuarterTurnsGoToTheFloatInMaskModeAndToTheWholeCanvasOtherwise) {
    shell::gOperationParameterBlock.floatMask.SetMaskMode(1);
    plainCanvas.clientWindow = owner;
    activeCanvas = &plainCanvas;
    for (uint16_t id : {462, 463, 464}) {
        EXPECT_TRUE(Run(id).empty());
        // The three turns share message 4215, and mp1 carries the command id that tells them
        // apart.
        const auto posted = ToCanvas(4215);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].mp1, id);
    }
    EXPECT_TRUE(Run(489).empty()) << "the Resize dialog, not the whole-canvas path";
    EXPECT_TRUE(Run(494).empty()) << "the Arbitrary Rotate dialog, not the whole-canvas path";
    EXPECT_TRUE(Run(451).empty()) << "copied from the float, not through a new canvas";
    EXPECT_TRUE(Run(469).empty());
    EXPECT_EQ(ToCanvas(4216).size(), 1u) << "the float is mapped to the Distortion Mask";
    EXPECT_TRUE(Run(490).empty()) << "the Coons Warp dialog on the float";
    // The warps leave float-resize mode first, then open their dialogs. Float resize mode ends on
    // the canvas's own thread, which this thread stands in for.
    plainCanvas.windowThreadId = QueryCurrentThreadId();
    for (uint16_t id : {491, 929}) {
        // Set again for each id, because the previous command has already ended float-resize mode
        // and the check below would then pass without testing anything.
        shell::gOperationParameterBlock.floatMask.SetFloatResize(1);
        EXPECT_TRUE(Run(id).empty()) << id;
        EXPECT_EQ(shell::gOperationParameterBlock.floatMask.FloatResize(), 0) << id;
    }

    // A fresh floatMask leaves mask mode, so from here the same ids take the whole-canvas path.
    // The sign of it is that 4215, the message that turned the float above, is no longer posted.
    shell::gOperationParameterBlock.floatMask = {};
    // The turns, the rotation, the resize and the warps are carried out on the whole canvas (the
    // program tests check the result).
    for (uint16_t id : {462, 464, 494, 489, 490, 491, 929}) {
        Run(id);
        EXPECT_TRUE(ToCanvas(4215).empty()) << id;
    }
    // While an operation of the canvas is still taking its snapshot (and the fields the command
    // left), a whole-canvas command only sounds the alarm.
    canvas::StartingOperationsOf(plainCanvas).store(1);
    // 77 is an arbitrary marker: a command that got past the starting check and wrote its own
    // result size would replace it.
    plainCanvas.resultWidth = 77;
    for (uint16_t id : {462, 489, 451, 490, 933}) {
        // The alarm count keeps growing over the run, so each id is measured against the value
        // read just before it; exactly one more alarm is expected.
        const uint32_t alarms = QueryAlarmCount();
        EXPECT_TRUE(Run(id).empty()) << id;
        EXPECT_EQ(QueryAlarmCount(), alarms + 1) << id;
        EXPECT_EQ(plainCanvas.resultWidth, 77) << id;
    }
    // Back at zero before the last loop, since 451 was refused above while the count was 1.
    // Without mask mode neither 451 nor 469 may post 4216, which 469 did post for the float.
    canvas::StartingOperationsOf(plainCanvas).store(0);
    for (uint16_t id : {451, 469}) {
        EXPECT_TRUE(Run(id).empty()) << id;
        EXPECT_TRUE(ToCanvas(4216).empty()) << id;
    }
}

TEST_F(CommandTest, ZoomCommandsPostTheirFactorAndTheClientSize) {
    // The sampled ids follow a rule per run of ids. From 106 to 125 the factor is id minus 105, so
    // 125 gives 20. From 128 to 136 it is 137 minus id, in tenths, so 128 gives 0.9. From 137 to
    // 146 it is one over id minus 126, so 137 gives 1/11. In the later run 149 and 158 give 1.0
    // and 0.1, and 160 and 168 give 1/12 and 1/20.
    struct Zoom {
        uint16_t id;
        float factor;
    } zooms[] = {{106, 1.0f}, {107, 2.0f}, {125, 20.0f},     {147, 1.0f},      {127, 1.0f},
                 {128, 0.9f}, {136, 0.1f}, {137, 1.0f / 11}, {138, 1.0f / 12}, {146, 1.0f / 20},
                 {149, 1.0f}, {158, 0.1f}, {160, 1.0f / 12}, {168, 1.0f / 20}};
    RECTL client{};
    QueryWindowRect(owner, &client);
    for (const Zoom& z : zooms) {
        Run(z.id);
        const auto posted = ToCanvas(4204);
        ASSERT_EQ(posted.size(), 1u) << z.id;
        // The message carries a heap pointer in mp1 and its receiver must free it. The recorder
        // only notes the message, so the test takes over that duty and deletes the request after
        // reading it.
        auto* request = reinterpret_cast<canvas::ZoomRequest*>(posted[0].mp1);
        EXPECT_FLOAT_EQ(request->factor, z.factor) << z.id;
        EXPECT_EQ(request->x, client.xRight);
        EXPECT_EQ(request->y, client.yTop);
        delete request;
    }
}

TEST_F(CommandTest, FitToWindowSendsTheKeyUpOfF5) {
    Run(190);
    const auto keys = ToCanvas(WM_CHAR);
    ASSERT_EQ(keys.size(), 1u);
    // The low word of mp1 holds the key flags and the high word of mp2 the virtual key. Masking
    // first lets other flags be present without failing the test; both of these must be set.
    EXPECT_EQ(LowWord(keys[0].mp1) & (KC_VIRTUALKEY | KC_KEYUP), KC_VIRTUALKEY | KC_KEYUP);
    EXPECT_EQ(HighWord(keys[0].mp2), VK_F5);
}

TEST_F(CommandTest, SwitchCommandsFlipTheirBytes) {
    uint8_t& help = shell::gWindowLayout.infoAreaHelpStatus;
    uint8_t& locked = shell::gOperationParameterBlock.settings.popupLocked;
    // These two bytes live in globals that SetUp does not reset, so they get known values first.
    // Starting one at 0 and the other at 1 shows a flip in both directions, which a command that
    // merely sets its byte would fail.
    help = 0;
    locked = 1;
    Run(230);
    Run(231);
    EXPECT_EQ(help, 1);
    EXPECT_EQ(locked, 0);
    Run(230);
    EXPECT_EQ(help, 0);
    // SetUp replaced floatMask and the context starts zeroed, so floatUndo and holdUndo need no
    // starting value here.
    Run(486);
    EXPECT_EQ(shell::gOperationParameterBlock.floatMask.floatUndo, 1);
    Run(522);
    EXPECT_EQ(context.holdUndo, 1) << "hold undo";
    Run(522);
    EXPECT_EQ(context.holdUndo, 0);
}

}  // namespace
}  // namespace command_test
