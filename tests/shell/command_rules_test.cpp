// The dispatcher's rules: live effects disarm or reopen with Shift, map effects free their maps,
// tool-settings commands select their tool through the dispatcher, plug-in ids and unknown ids,
// and the ledger's own message box.
#include <gtest/gtest.h>

#include <thread>

#include "engine/memory.h"
#include "shell/command_handlers.h"
#include "shell/command_table.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "tests/platform/win/top_windows.h"
#include "tests/shell/command_fixture.h"

namespace command_test {
namespace {

using Names = std::vector<std::string>;

TEST_F(CommandTest, AnArmedEffectDisarmsWithoutShiftAndReopensWithIt) {
    activeCanvas = &plainCanvas;
    struct Case {
        uint16_t id;
        uint8_t* armed;
        uint8_t armedValue;
        const char* dialog;
    } cases[] = {
        {495, &context.effects.hueSaturation.active, 1, "ShowHueSaturationDialog"},
        {922, &context.effects.colorBalance.active, 1, "ShowColorBalanceDialog"},
        {926, &context.effects.colorBalance.advancedActive, 1, "ShowAdvancedColorBalanceDialog"},
        {521, &context.effects.channelMaskActive, 1, "ShowChannelMaskDialog"},
        {528, &context.effects.clone.active, 1, "ShowCloneDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        *c.armed = c.armedValue;
        HoldShift(true);
        EXPECT_EQ(Run(c.id), Names{c.dialog});
        HoldShift(false);
        EXPECT_EQ(*c.armed, c.armedValue);
        EXPECT_TRUE(Run(c.id).empty());
        EXPECT_EQ(*c.armed, 0);
        EXPECT_EQ(Run(c.id), Names{c.dialog});
    }
}

// Adjust Histogram counts any channel bits as armed: the command disarms them all.
TEST_F(CommandTest, AdjustHistogramWithAnyChannelBitDisarms) {
    activeCanvas = &plainCanvas;
    for (const uint8_t bits : {1, 4, 15}) {
        context.effects.histogram.channels = bits;
        EXPECT_TRUE(Run(504).empty()) << +bits;
        EXPECT_EQ(context.effects.histogram.channels, 0) << +bits;
    }
}

// Only Adjust Histogram takes a value other than 1 as armed: any other effect, the map effects
// too, opens its dialog and keeps its byte.
TEST_F(CommandTest, AnEffectWhoseByteIsNeitherZeroNorOneIsNotArmed) {
    activeCanvas = &plainCanvas;
    struct Case {
        uint16_t id;
        uint8_t* arming;
        const char* dialog;
    } cases[] = {
        {495, &context.effects.hueSaturation.active, "ShowHueSaturationDialog"},
        {922, &context.effects.colorBalance.active, "ShowColorBalanceDialog"},
        {528, &context.effects.clone.active, "ShowCloneDialog"},
        {514, &context.effects.texture.textureActive, "ShowTexturizeDialog"},
        {517, &context.effects.displacement.displacementActive, "ShowPixelDisplacementDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        *c.arming = 2;
        EXPECT_EQ(Run(c.id), Names{c.dialog});
        EXPECT_EQ(*c.arming, 2);
        *c.arming = 0;
    }
}

TEST_F(CommandTest, AnArmedMapEffectFreesItsMapAndReopensOnlyWithShift) {
    struct Case {
        uint16_t id;
        uint8_t* armed;
        engine::LoadedGreyMap* map;
        const char* dialog;
    } cases[] = {
        {514, &context.effects.texture.textureActive, &context.effects.texture.textureMap,
         "ShowTexturizeDialog"},
        {918, &context.effects.density.densityActive, &context.effects.density.densityMap,
         "ShowTexturizeDialog"},
        {517, &context.effects.displacement.displacementActive, &context.effects.displacement.displacementMap,
         "ShowPixelDisplacementDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto load = [&] {
            c.map->data = static_cast<uint8_t*>(engine::AllocateMemory(16));
            c.map->width = c.map->height = 4;
        };
        *c.armed = 1;
        load();
        EXPECT_TRUE(Run(c.id).empty());
        EXPECT_EQ(*c.armed, 0);
        EXPECT_EQ(c.map->data, nullptr);

        *c.armed = 1;
        load();
        HoldShift(true);
        EXPECT_EQ(Run(c.id), Names{c.dialog});
        HoldShift(false);
        EXPECT_EQ(*c.armed, 1);
        EXPECT_EQ(c.map->data, nullptr);
        EXPECT_EQ(c.map->width, 0);

        // Not armed: the dialog opens and a loaded map stays.
        *c.armed = 0;
        load();
        EXPECT_EQ(Run(c.id), Names{c.dialog});
        EXPECT_NE(c.map->data, nullptr);
        engine::FreeMemory(&c.map->data);
    }
}

// A table of fakes: the tool commands record their ids; the tool-settings commands are real.
std::vector<uint16_t> gToolCommands;
const shell::CommandEntry kFakeTable[] = {
    {170, 181, shell::RunToolSettingsCommand, false},
    {233, 233, shell::RunToolSettingsCommand, false},
    {439, 439, shell::RunToolSettingsCommand, false},
    {202, 216, [](const shell::CommandCall& c) { gToolCommands.push_back(c.id); }, false},
    {30000, 31000, [](const shell::CommandCall& c) { gToolCommands.push_back(c.id); }, false},
};

class SwappedTableTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        previous = shell::SetCommandTable(kFakeTable);
        gToolCommands.clear();
    }
    void TearDown() override {
        shell::SetCommandTable(previous);
        CommandTest::TearDown();
    }
    MRESULT Dispatch(uint16_t id) {
        return shell::DispatchMenuCommand(owner, WM_COMMAND, MakeParam(id, CMDSRC_MENU), 0);
    }
    std::span<const shell::CommandEntry> previous;
};

TEST_F(SwappedTableTest, ToolSettingsCommandsSelectTheirToolThenOpenToolsSettings) {
    const uint16_t settings[] = {170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 233, 439};
    const uint16_t tools[] = {205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 204, 203};
    for (size_t i = 0; i < std::size(settings); ++i) {
        EXPECT_EQ(shell::ToolCommandOfSettingsCommand(settings[i]), tools[i]);
        gToolCommands.clear();
        EXPECT_EQ(Dispatch(settings[i]), 0u);
        EXPECT_EQ(gToolCommands, std::vector<uint16_t>{tools[i]}) << settings[i];
    }
}

TEST_F(SwappedTableTest, PluginIdsAndUnknownIds) {
    Dispatch(30000);
    Dispatch(31000);
    Dispatch(29999);
    Dispatch(31001);
    Dispatch(205);
    EXPECT_EQ(gToolCommands, (std::vector<uint16_t>{30000, 31000, 205}));
}

// Runs a command on a thread of its own that has a worker queue, as the boxes it shows need;
// window stands in for the main window and the canvas client.
std::thread RunOnWorkerThread(HWND window, uint16_t id, canvas::CanvasRecord* canvas) {
    return std::thread([=] {
        const HMQ queue = CreateWorkerMessageQueue();
        shell::CommandCall call;
        call.window = window;
        call.id = id;
        call.canvasClient = window;
        call.canvas = canvas;
        shell::RunCommand(shell::CommandTable(), call);
        DestroyWorkerMessageQueue(queue);
    });
}

// The shown box the main frame owns, or 0 (waits for it).
HWND FindOwnedBox(HWND mainFrame) {
    return wintest::WaitForTopWindow(
        [mainFrame](HWND w) { return IsWindowVisible(w) && QueryWindow(w, QW_OWNER) == mainFrame; });
}

TEST_F(CommandTest, TheLedgerAnswersWithAPlainBoxOwnedByTheMainFrame) {
    shell::SetNotAvailableReporter(previousReporter);
    shell::gShell.mainFrame = owner;
    std::thread chooser = RunOnWorkerThread(owner, 495, nullptr);
    const HWND box = FindOwnedBox(owner);
    ASSERT_NE(box, 0u);
    Idle();
    EXPECT_EQ(QueryWindowTextLength(box), 0);  // no title
    EXPECT_FALSE(IsWindowEnabled(owner));
    Key(VK_NEWLINE);  // OK
    chooser.join();
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(context.effects.hueSaturation.active, 0);
    shell::gShell.mainFrame = 0;
}

// A compressed canvas cannot be a clone source: Clone says so in a box of its own instead of
// opening the Clone dialog.
TEST_F(CommandTest, CloneOnACompressedCanvasSaysItCannotBeTheSource) {
    shell::gShell.mainFrame = owner;
    canvas::CanvasRecord compressed{};
    compressed.compressed = 1;
    std::thread chooser = RunOnWorkerThread(owner, 528, &compressed);
    const HWND box = FindOwnedBox(owner);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(QueryWindowTextLength(box), 0) << "the error box of a single string has no title";
    Key(VK_NEWLINE);
    chooser.join();
    activeCanvas = &plainCanvas;
    EXPECT_EQ(Run(528), Names{"ShowCloneDialog"});
    shell::gShell.mainFrame = 0;
}

}  // namespace
}  // namespace command_test
