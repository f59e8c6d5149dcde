// The error reporter on the headless display: a worker thread gives itself a message queue, shows
// the box of its code owned by the main frame, and gives the queue up again.
#include "shell/error_reporter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/win/dialogs.h"
#include "platform/win/win.h"
#include "shell/shell_state.h"
#include "tests/platform/win/dialogs/dialog_fixture.h"
#include "tests/platform/win/top_windows.h"

namespace {

using namespace platform;

class ErrorReporterTest : public dialogs_test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        shell::gShell.mainFrame = owner;
    }
    void TearDown() override {
        shell::gShell.mainFrame = 0;
        DialogTest::TearDown();
    }

    // The shown top-level window that the main frame owns (waits for it), or 0.
    HWND FindOwnedBox() const {
        const HWND found = wintest::WaitForTopWindow(
            [this](HWND w) { return IsWindowVisible(w) && QueryWindow(w, QW_OWNER) == owner; });
        if (found != 0) Idle();
        return found;
    }

    // Finds the box, checks its title and that the main frame is disabled meanwhile, and presses
    // Enter to dismiss it.
    void AnswerBox(const char* title) {
        const HWND box = FindOwnedBox();
        EXPECT_NE(box, 0u) << title;
        if (box != 0) {
            char text[300] = {};
            QueryWindowText(box, sizeof(text), text);
            EXPECT_STREQ(text, title);
            EXPECT_FALSE(IsWindowEnabled(owner));
        }
        Key(VK_NEWLINE);
    }
};

TEST_F(ErrorReporterTest, WorkerReportsTwoFailuresWithAQueueForEach) {
    std::atomic<bool> queueAfterFirst{true}, queueAfterSecond{true};
    std::thread worker([&] {
        HMQ queue = CreateWorkerMessageQueue();
        shell::ShowErrorMessage(-2);
        DestroyWorkerMessageQueue(queue);
        queueAfterFirst = QueryCurrentQueue() != 0;
        queue = CreateWorkerMessageQueue();
        shell::ShowErrorMessage(-13);
        DestroyWorkerMessageQueue(queue);
        queueAfterSecond = QueryCurrentQueue() != 0;
    });
    AnswerBox("Tintora has encountered an error.");
    AnswerBox("Warning");
    worker.join();
    EXPECT_FALSE(queueAfterFirst);
    EXPECT_FALSE(queueAfterSecond);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ErrorReporterTest, StringMessageHasNoTitle) {
    std::thread worker([] {
        const HMQ queue = CreateWorkerMessageQueue();
        shell::ShowStringMessage(18);
        DestroyWorkerMessageQueue(queue);
    });
    AnswerBox("");
    worker.join();
}

}  // namespace
