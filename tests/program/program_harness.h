// Runs the whole program in-process on the headless display, with a temporary program folder
// holding a copy of the data files, and drives it as a user would: pointer and keys injected,
// windows, menus and message boxes found and read, files in the folder read back.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/hlp/help.h"
#include "platform/win/win.h"

namespace canvas {
struct CanvasRecord;
}  // namespace canvas
namespace engine {
struct EngineContext;
}  // namespace engine

namespace program_test {

using namespace platform;

class ProgramTest : public ::testing::Test {
  public:
    static constexpr int32_t kWidth = 1024, kHeight = 768;
    static constexpr int kStillRunning = -1;

    // A fresh program folder with the splash file and the help library; the display opened.
    void SetUp() override;
    // Ends a program still running, closes the display and removes the folder.
    void TearDown() override;

    std::string FolderPath(const char* name) const { return folder_ + "/" + name; }
    // Replaces the splash file by one of that size, its rows filled with grey.
    void WriteSplashFile(int32_t width, int32_t height) const;
    // Stores a value in the folder's TN.INI, as an earlier run would have left it.
    void WriteProgramProfileValue(const char* app, const char* key, const void* value, uint32_t size) const;

    // Runs the program's entry routine on its own thread.
    void Start();
    // Waits until start-up has finished and the program waits for input; false at the limit.
    bool WaitUntilRunning();
    // The exit status once the entry routine returned, kStillRunning at the limit.
    int WaitForEnd(uint32_t timeoutMs = 15000);

    static void Idle();
    static void Click(int32_t x, int32_t y, int32_t button = 1);
    static void ClickWindow(HWND window);
    // Two clicks within the double-click time: the second press comes as a double click.
    static void DoubleClick(int32_t x, int32_t y);
    // Presses button 1 at a point of the window, moves to a second point in four steps and lets
    // go there (window coordinates).
    static void Drag(HWND window, POINTL from, POINTL to);
    static void Key(uint32_t virtualKey, uint32_t character = 0, uint32_t modifiers = 0);
    // Replaces a field's text by typing, as a user would.
    static void TypeInto(HWND dialog, uint16_t id, const std::string& text);
    static RECTL DesktopRect(HWND window);
    // The width and height of the window's rectangle.
    static SIZEL WindowSize(HWND window);
    // The window shown over the middle of a dialog item.
    static HWND WindowOverItem(HWND dialog, uint16_t id);

    // Opens the bar item with a click.
    static void OpenMenu(HWND bar, uint16_t barItemId);
    // The desktop rectangle of an item of the bar or of its submenus.
    static RECTL MenuItemRect(HWND bar, uint16_t itemId);
    // Opens the bar item holding itemId with a click and clicks the item.
    static void ChooseMenuItem(HWND bar, uint16_t barItemId, uint16_t itemId);
    // The same for an item of the cascade cascadeId in the bar item's submenu.
    static void ChooseMenuItem(HWND bar, uint16_t barItemId, uint16_t cascadeId, uint16_t itemId);
    // The colour of a desktop pixel.
    static RGBColor ScreenPixel(int32_t x, int32_t y);
    // The shown top-level window, other than the main frame, that appears first (waits for it).
    static HWND WaitForTopWindow(uint32_t timeoutMs = 10000);
    // A window's title text.
    static std::string WindowTitle(HWND window);
    // The shown top-level window of that title (waits for it; 0 at the limit).
    static HWND WaitForTitledWindow(const std::string& title, uint32_t timeoutMs = 10000);
    // Whether the box on the screen looks exactly like a box of that title, text and style
    // (message boxes draw their text themselves): a box of those is shown over it for comparison.
    static bool ShowsMessage(HWND box, const char* title, const char* text, uint32_t style);
    // Clicks the box's button with that text.
    static void PressButton(HWND box, const char* text);
    // The splash window's frame while it is on the desktop, else 0.
    static HWND FindSplashFrame();
    // The program's windows, found on the desktop as the user sees them: the main frame (0 when
    // there is none), its client (the workspace) and the help instance associated with it.
    static HWND MainFrame();
    static HWND Workspace() { return WindowFromID(MainFrame(), FID_CLIENT); }
    static HWND HelpInstance() { return QueryHelpInstance(MainFrame()); }
    // The canvas frames in the workspace, topmost first.
    static std::vector<HWND> CanvasFrames();
    // File > New, its dialog taken as it stands: the new canvas's frame, or 0.
    static HWND NewCanvasFrame();
    // The desktop point of the middle of an image pixel of the canvas, at its zoom and view.
    static POINTL ImagePointOnDesktop(const canvas::CanvasRecord& canvas, int32_t x, int32_t y);
    static bool WaitFor(const std::function<bool()>& condition, uint32_t timeoutMs = 10000);

    // Runs work on the canvas's image in the main engine context, as the canvas's own routines do.
    static void OnCanvasImage(const canvas::CanvasRecord* canvas,
                              const std::function<void(engine::EngineContext*)>& work);
    // Waits until every queue is idle with no paint of the canvas running: a paint the idle
    // queues started last is waited for too.
    static bool WaitForCanvas(canvas::CanvasRecord* canvas);
    // The same, and no operation is starting on the canvas or working on it.
    static bool WaitForDrawing(canvas::CanvasRecord* canvas);

  private:
    std::string folder_;
    std::thread program_;
    HWND mainFrame_ = 0;  // kept for ending a program that a failed test left running
    std::atomic<int> status_{kStillRunning};
};

}  // namespace program_test
