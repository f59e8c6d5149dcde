// A headless screen, a UI thread with an owner window, the test dialog procedure that records
// what reaches it, program classes used in the templates, and threads that run dialogs modally.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/platform/win/ui_thread.h"

namespace dialogs_test {

using namespace platform;

constexpr uint32_t kMainDialog = 100;
constexpr uint32_t kNoCancelDialog = 200;
constexpr uint32_t kPageDialog = 300;

// A message that reached the test dialog procedure, with mp1's words.
struct Seen {
    HWND dialog;
    uint32_t msg;
    MPARAM mp1;
};

// What the test dialog procedure does beside recording.
struct Behaviour {
    uint16_t focusAtInit = 0;    // WM_INITDLG gives this item the focus and answers 1
    uint16_t nestOnCommand = 0;  // this command runs dialog 200 modally, owned by the dialog
    bool dismissOnOk = false;    // command 1 dismisses, then reads item 101's text
};

class DialogTest : public ::testing::Test {
  protected:
    static constexpr int32_t kWidth = 640, kHeight = 480;
    void SetUp() override;
    void TearDown() override;

    // Messages of msg that reached the procedure, in order.
    static std::vector<Seen> SeenOf(uint32_t msg);
    static void ClearSeen();
    static void Idle();
    static void Key(uint32_t virtualKey, uint32_t character = 0, uint32_t modifiers = 0);
    // Clicks the middle of a window.
    static void ClickOn(HWND window);
    // Desktop pixels, as the screen holds them.
    static RGBColor Pixel(int32_t x, int32_t y) { return wintest::ScreenPixel(x, y); }
    static int32_t CountPixels(const RECTL& rect, RGBColor color) {
        return wintest::CountPixels(rect, color);
    }
    // The dialog the test procedure last initialised (waits for it).
    static HWND WaitForDialog(HWND notThis = 0);
    // A dialog of the program's that a modal thread shows: the topmost visible desktop window
    // owned by the owner (waits for it).
    HWND WaitForOwnedDialog() const;

    wintest::UiThread ui;
    HWND owner = 0;  // a recorder on the UI thread
};

// A thread with a queue that runs work (a modal dialog) and keeps its answer.
class ModalThread {
  public:
    explicit ModalThread(std::function<uint32_t()> work);
    ~ModalThread();
    uint32_t Join();

  private:
    // The answer is made before the thread starts: a job that returns at once writes it.
    std::atomic<uint32_t> result_{0};
    std::thread thread_;
};

void SetBehaviour(const Behaviour& behaviour);
WindowProc TestDialogProc();
// Item 101's text as read right after the dismiss in Behaviour::dismissOnOk.
std::string TextReadAfterDismiss();
// The "level" control data TestPreview got at creation (-1 before).
int32_t PreviewLevel();
// The creation parameter WM_INITDLG carried.
MPARAM InitParameter();
// Characters TestField took for itself.
std::string FieldTyped();

}  // namespace dialogs_test
