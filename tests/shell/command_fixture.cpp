/*
 * Runs single commands through the real table and collects the handler names reported on the way.
 * SetUp points the global parameter block at the test's own context and installs RecordReached,
 * which appends to gReached; TearDown undoes both. Run empties gReached and the journal before
 * dispatching, so its answer, and what ToCanvas finds afterwards, start from the latest command.
 */
#include "tests/shell/command_fixture.h"

#include "shell/command_table.h"
#include "shell/parameter_block.h"
#include "shell/pending_commands.h"

namespace command_test {
namespace {

std::vector<std::string> gReached;

void RecordReached(const char* handler) {
    gReached.emplace_back(handler);
}

}  // namespace

void CommandTest::SetUp() {
    DialogTest::SetUp();
    shell::gOperationParameterBlock.engineContext = &context;
    shell::gOperationParameterBlock.floatMask = {};
    shell::gOperationParameterBlock.currentTool = 8;
    previousReporter = shell::SetNotAvailableReporter(RecordReached);
    // The recorder stands in for a canvas client: a close must not end its thread's loop.
    wintest::SetExtraHandler([](HWND, uint32_t msg, MPARAM, MPARAM, MRESULT* result) {
        *result = 0;
        return msg == WM_CLOSE;
    });
}

void CommandTest::TearDown() {
    shell::SetNotAvailableReporter(previousReporter);
    wintest::SetExtraHandler(nullptr);
    // The context is a member of the fixture, so a pointer left in the global block would dangle
    // once the test object is gone.
    shell::gOperationParameterBlock.engineContext = nullptr;
    DialogTest::TearDown();
}

std::vector<std::string> CommandTest::Run(uint16_t id, bool withCanvas) {
    gReached.clear();
    wintest::TheJournal().Clear();
    shell::CommandCall call;
    call.window = owner;
    call.id = id;
    call.mp1 = MakeParam(id, 0);
    // With a canvas the client is set even while activeCanvas is still null.
    call.canvasClient = withCanvas ? owner : 0;
    call.canvas = withCanvas ? activeCanvas : nullptr;
    EXPECT_TRUE(shell::RunCommand(shell::CommandTable(), call)) << id;
    Idle();
    return gReached;
}

std::vector<wintest::Received> CommandTest::ToCanvas(uint32_t msg) const {
    return wintest::TheJournal().Of(owner, msg);
}

void CommandTest::HoldShift(bool down) {
    display::InputEvent e;
    e.kind = down ? display::InputKind::KeyDown : display::InputKind::KeyUp;
    e.virtualKey = VK_SHIFT;
    e.modifiers = down ? display::kShift : 0;
    display::InjectInput(e);
    Idle();
}

}  // namespace command_test
