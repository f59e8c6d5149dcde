// Commands run through the real command table on the headless display: a recorder window stands
// in for the active canvas's client, the ledger's box is replaced by a recorder of the handler
// names it is given, and the main engine context is a zeroed one of the test's own.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "shell/command_dispatcher.h"
#include "shell/pending_commands.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"

namespace command_test {

using namespace platform;

class CommandTest : public dialogs_test::DialogTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs id through the command table with the recorder as the active canvas's client (or
    // none) and answers the handler names that reached the ledger.
    std::vector<std::string> Run(uint16_t id, bool withCanvas = true);
    // Messages msg posted or sent to the canvas client.
    std::vector<wintest::Received> ToCanvas(uint32_t msg) const;
    static void HoldShift(bool down);

    engine::EngineContext context{};
    // The active canvas's record the commands see, when a test gives one.
    canvas::CanvasRecord* activeCanvas = nullptr;
    canvas::CanvasRecord plainCanvas{};  // uncompressed
    shell::NotAvailableReporter previousReporter = nullptr;
};

}  // namespace command_test
