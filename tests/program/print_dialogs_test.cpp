// Printing set-up as a user meets it, with real IPP printers as the system's destinations: the
// default queue found at start-up, Printer Setup choosing another queue by keys and mouse, and
// the Print dialog's copies and print type.
#include "output/print_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "platform/spl/spl.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/pending_commands.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/top_windows.h"
#include "tests/program/program_harness.h"
#include "tests/support/pwg_page.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_printers.h"

namespace program_test {
namespace {

// kFileMenu is the submenu that OpenDialog and NewCanvas choose their commands from. The Status
// Indicator command is instead posted straight to a canvas frame.
constexpr uint16_t kFileMenu = 1010;
constexpr uint16_t kNewCommand = 101;
constexpr uint16_t kPrintCommand = 530;
constexpr uint16_t kStatusIndicatorCommand = 435;
constexpr uint16_t kPrinterSetupCommand = 531;
constexpr uint16_t kPageSetupCommand = 532;

using Items = std::vector<std::string>;
using wintest::ItemText;
using wintest::ListItems;

// Guards gReached, so that the reporter may be called from a thread other than the one running the
// test.
std::mutex gReachedLock;
std::vector<std::string> gReached;

// SetUp installs this as the reporter for commands that are not available. The name is copied into
// a string, so the caller's pointer need not outlive the call.
void RecordReached(const char* handler) {
    std::lock_guard hold(gReachedLock);
    gReached.emplace_back(handler);
}

// Returns a copy made under the lock, so a test can compare the list while further names may still
// be added.
std::vector<std::string> Reached() {
    std::lock_guard hold(gReachedLock);
    return gReached;
}

// Fixture for tests that print to real queues. The printers live as long as the suite, while the
// configuration, the default destination and the list of reached handlers are set anew for each
// test. A test first settles PRINTER, then calls Start and WaitUntilRunning, and only then opens
// dialogs. A printing test counts the printer's jobs beforehand, because NewJobNames tells new
// jobs from old ones by that count alone.
class PrintDialogsTest : public ProgramTest {
  protected:
    // One set of printers serves the whole suite, so a printer's job list cannot be taken to be
    // empty when a test begins.
    static void SetUpTestSuite() { printers_ = new testsupport::TestPrinters; }
    static void TearDownTestSuite() { delete printers_; }
    // The program is not started here: each test calls Start itself, which leaves it room to
    // change or remove PRINTER first.
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(printers_->ok()) << "ippeveprinter did not start";
        printers_->Configure();
        // PRINTER names the default destination for CUPS. The last argument replaces a value
        // inherited from the environment, so the machine's own default plays no part.
        setenv("PRINTER", "tintora-raster", 1);
        {
            std::lock_guard hold(gReachedLock);
            // Emptied before RecordReached is installed, so the list holds only what this test
            // reaches.
            gReached.clear();
        }
        previousReporter_ = shell::SetNotAvailableReporter(RecordReached);
    }
    void TearDown() override {
        // The earlier reporter goes back before the base class tears down, so RecordReached does
        // not stay installed beyond this fixture's tests.
        shell::SetNotAvailableReporter(previousReporter_);
        unsetenv("PRINTER");
        ProgramTest::TearDown();
    }

    HWND Bar() { return WindowFromID(MainFrame(), FID_MENU); }
    HWND OpenDialog(uint16_t command, const std::string& title) {
        ChooseMenuItem(Bar(), kFileMenu, command);
        return WaitForTitledWindow(title);
    }
    bool Closed(HWND dialog) {
        // A dialog counts as closed when it is destroyed or merely hidden. IsWindow comes first so
        // that visibility is asked only of a handle that still exists.
        return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
    }
    // File > New; with a size, typed into the dialog in pixels at that resolution.
    canvas::CanvasRecord* NewCanvas(const char* width = nullptr, const char* height = nullptr,
                                    const char* resolution = nullptr) {
        ChooseMenuItem(Bar(), kFileMenu, kNewCommand);
        // Takes the top window that appears without checking its title, so no other dialog or
        // message box may be about to open.
        const HWND create = WaitForTopWindow();
        if (create == 0) return nullptr;
        // The width alone decides whether values are typed. A caller that gives it must give the
        // height and resolution too, and the one resolution goes into both the X and Y fields.
        if (width) {
            TypeInto(create, dlg::CreateCanvas::kWidthField, width);
            TypeInto(create, dlg::CreateCanvas::kHeightField, height);
            TypeInto(create, dlg::CreateCanvas::kResolutionXField, resolution);
            TypeInto(create, dlg::CreateCanvas::kResolutionYField, resolution);
        }
        PressButton(create, "~OK");
        // Waits for exactly one canvas frame, so this helper suits only a test that has no canvas
        // open yet.
        if (!WaitFor([] { return CanvasFrames().size() == 1; })) return nullptr;
        // The canvas record is found through the frame's client window, not through the frame
        // itself.
        return canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT));
    }
    // Prints from the Print dialog with the print type's radio button.
    void PrintAs(uint16_t printType) {
        // A failed ASSERT here leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. It returns once the dialog has closed,
        // while the print may still be running; PrintEnded does the waiting for that.
        const HWND dialog = OpenDialog(kPrintCommand, "Print");
        ASSERT_NE(dialog, 0u) << "Print is available";
        ClickWindow(QueryDialogItem(dialog, printType));
        Idle();
        PressButton(dialog, "~Print");
        ASSERT_TRUE(Closed(dialog));
    }
    // Waits until the print started by the dialog has ended.
    // A separation renders four whole pages at the printer's resolution: slow under the thread
    // checker on a loaded machine.
    static bool PrintEnded() {
        return WaitFor(
            [] {
                // The flag is a plain byte in the shared block that changes while the test polls
                // it, hence the atomic read. Zero also means that no print was started, so after
                // Cancel this is true at once.
                return std::atomic_ref<uint8_t>(shell::gOperationParameterBlock.print.printing).load() == 0;
            },
            180000);
    }
    // The names of the printer's jobs after its first `from`, once there are `count` of them.
    static Items NewJobNames(const testsupport::IppPrinter& printer, size_t from, size_t count) {
        std::vector<testsupport::IppJob> jobs;
        // The result of the wait is ignored on purpose: after a timeout the shorter list is
        // returned and the caller's comparison shows which names are absent.
        WaitFor([&] {
            jobs = printer.Jobs();
            return jobs.size() >= from + count;
        });
        // Ordering by id puts earlier jobs first, so skipping `from` entries skips exactly the old
        // ones. With from = 2 and six jobs, entries 2 to 5 are returned. Jobs beyond `count` are
        // returned too, so a surplus job also fails the comparison.
        std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        Items names;
        for (size_t i = from; i < jobs.size(); ++i) names.push_back(jobs[i].name);
        return names;
    }
    static Items PlateNames(const std::string& name) {
        // The order matters, because the tests compare this list with jobs sorted by id: cyan must
        // be sent first and black last.
        return {name + "-Cyan", name + "-Magenta", name + "-Yellow", name + "-Black"};
    }
    static bool Checked(HWND dialog, uint16_t id) {
        // BM_QUERYCHECK gives 1 for checked; unchecked and indeterminate both count as not
        // checked.
        return SendDialogItemMessage(dialog, id, BM_QUERYCHECK, 0, 0) == 1;
    }

    static testsupport::TestPrinters* printers_;
    // Stays nullptr until SetUp has installed RecordReached and received the reporter it replaced.
    shell::NotAvailableReporter previousReporter_ = nullptr;
};

testsupport::TestPrinters* PrintDialogsTest::printers_ = nullptr;

TEST_F(PrintDialogsTest, StartUpTakesTheSystemsDefaultQueueWithItsJobProperties) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    EXPECT_EQ(block.printerAvailable, 1);
    // The queue name is the first nine characters of the destination's name. The description keeps
    // the whole name, and the driver name is "IPP." followed by it.
    EXPECT_STREQ(block.print.queueName, "tintora-r");
    EXPECT_STREQ(block.print.queueDescription, "tintora-raster");
    EXPECT_STREQ(block.print.driverName, "IPP.tintora-raster");
    EXPECT_EQ(block.print.copies, 1);
    EXPECT_EQ(block.print.priority, 50);
    EXPECT_EQ(block.print.centerHorizontal, 1);
    EXPECT_EQ(block.print.printerGamma, 1.0f);
    // The size is asserted before the buffer is read as a DRIVDATA below; a missing or shorter
    // buffer ends the test here.
    ASSERT_EQ(block.print.jobPropertiesSize, static_cast<int32_t>(sizeof(DRIVDATA)));
    const auto* props = reinterpret_cast<const DRIVDATA*>(block.print.jobProperties);
    EXPECT_STREQ(props->szDeviceName, "tintora-raster");
    // rfind with position 0 can match only at the very start, so this checks that the options
    // begin with "media=".
    EXPECT_EQ(std::string(props->options).rfind("media=", 0), 0u) << props->options;
}

TEST_F(PrintDialogsTest, WithoutADefaultDestinationNoPrinterIsAvailable) {
    // Undoes the default made in SetUp, and must come before Start because the default queue is
    // looked up at start-up. Both printers still exist; there is just no default among them.
    unsetenv("PRINTER");
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    EXPECT_EQ(shell::gOperationParameterBlock.printerAvailable, 0);
    EXPECT_STREQ(shell::gOperationParameterBlock.print.queueName, "");
    EXPECT_EQ(shell::gOperationParameterBlock.print.jobProperties, nullptr);
}

TEST_F(PrintDialogsTest, PrinterSetupChoosesAnotherQueueAndCancelKeepsTheChoice) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    HWND dialog = OpenDialog(kPrinterSetupCommand, "Printer Setup");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ListItems(dialog, dlg::PrinterSetup::kQueues), (Items{"tintora-postscript", "tintora-raster"}));
    // The selection comes back as a 16-bit index, and the cast makes "nothing selected" read as -1
    // instead of 65535. Index 1 is the raster queue in the list checked above.
    EXPECT_EQ(static_cast<int16_t>(
                  SendDialogItemMessage(dialog, dlg::PrinterSetup::kQueues, LM_QUERYSELECTION, 0, 0)),
              1)
        << "the current printer is selected";
    FocusDialogItem(dialog, dlg::PrinterSetup::kQueues);
    Idle();
    // Moves the selection from index 1 to index 0, the PostScript queue.
    Key(VK_UP);
    ClickWindow(QueryDialogItem(dialog, dlg::PrinterSetup::kJobProperties));  // no driver dialog: no change
    Idle();
    PressButton(dialog, "~OK");
    ASSERT_TRUE(Closed(dialog));
    // A reference to the live settings, not a copy, so the check after Cancel at the end sees the
    // values of that moment.
    const shell::PrintSettings& settings = shell::gOperationParameterBlock.print;
    EXPECT_STREQ(settings.queueName, "tintora-p");
    EXPECT_STREQ(settings.queueDescription, "tintora-postscript");
    EXPECT_STREQ(settings.driverName, "IPP.tintora-postscript");
    ASSERT_EQ(settings.jobPropertiesSize, static_cast<int32_t>(sizeof(DRIVDATA)));
    EXPECT_STREQ(reinterpret_cast<const DRIVDATA*>(settings.jobProperties)->szDeviceName,
                 "tintora-postscript");

    dialog = OpenDialog(kPrinterSetupCommand, "Printer Setup");
    ASSERT_NE(dialog, 0u);
    // The reopened dialog starts from the stored queue, which is now index 0.
    EXPECT_EQ(static_cast<int16_t>(
                  SendDialogItemMessage(dialog, dlg::PrinterSetup::kQueues, LM_QUERYSELECTION, 0, 0)),
              0);
    FocusDialogItem(dialog, dlg::PrinterSetup::kQueues);
    Idle();
    // Moves to the raster queue, so that Cancel has a real change to discard.
    Key(VK_DOWN);
    PressButton(dialog, "~Cancel");
    ASSERT_TRUE(Closed(dialog));
    EXPECT_STREQ(settings.queueName, "tintora-p") << "Cancel leaves the printer as it was";
}

TEST_F(PrintDialogsTest, PrintStoresCopiesAndPrintTypeAndPrintsTheCanvas) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    canvas::CanvasRecord* canvas = NewCanvas();
    ASSERT_NE(canvas, nullptr);
    shell::gOperationParameterBlock.print.copies = 7;  // left from an earlier print
    const testsupport::IppPrinter& printer = printers_->raster;
    // Baseline for the job lists below. The offsets grow as the test prints: four plates, then one
    // composite, then four plates again.
    const size_t before = printer.Jobs().size();

    HWND dialog = OpenDialog(kPrintCommand, "Print");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ItemText(dialog, dlg::Print::kPrinter), "tintora-raster");
    EXPECT_EQ(ItemText(dialog, dlg::Print::kImage), canvas->name);
    EXPECT_EQ(ItemText(dialog, dlg::Print::kCopies), "1") << "every Print dialog starts at one copy";
    EXPECT_TRUE(Checked(dialog, dlg::Print::kComposite));
    FocusDialogItem(dialog, dlg::Print::kCopies);
    Idle();
    // Two steps up from the 1 shown in the field give the 3 copies expected below; counting from
    // the stale 7 would give 9.
    Key(VK_UP);
    Key(VK_UP);
    ClickWindow(QueryDialogItem(dialog, dlg::Print::kOverlayProof));
    Idle();
    PressButton(dialog, "~Print");
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(shell::gOperationParameterBlock.print.copies, 3);
    // Two bytes hold the three choices. Overlay proof sets type 1 and overlay 1, separations type
    // 1 and overlay 0, while composite sets type 0 and leaves the overlay byte alone.
    EXPECT_EQ(canvas->printOptions[canvas::kPrintTypeOption], 1);
    EXPECT_EQ(canvas->printOptions[canvas::kOverlayProofOption], 1);
    ASSERT_TRUE(PrintEnded());
    // An overlay proof arrives as four jobs named like the plates of a separation.
    EXPECT_EQ(NewJobNames(printer, before, 4), PlateNames(canvas->name));

    // The radio button follows the canvas; Composite keeps the overlay byte.
    dialog = OpenDialog(kPrintCommand, "Print");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(Checked(dialog, dlg::Print::kOverlayProof));
    EXPECT_EQ(ItemText(dialog, dlg::Print::kCopies), "1");
    ClickWindow(QueryDialogItem(dialog, dlg::Print::kComposite));
    Idle();
    Key(VK_NEWLINE);  // the default button
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(canvas->printOptions[canvas::kPrintTypeOption], 0);
    EXPECT_EQ(canvas->printOptions[canvas::kOverlayProofOption], 1);
    EXPECT_EQ(shell::gOperationParameterBlock.print.copies, 1);
    ASSERT_TRUE(PrintEnded());
    EXPECT_EQ(NewJobNames(printer, before + 4, 1), Items{std::string(canvas->name) + "-Composite"});

    // Separations clears the overlay byte; Cancel changes nothing and starts nothing.
    for (const char* button : {"~Cancel", "~Print"}) {
        dialog = OpenDialog(kPrintCommand, "Print");
        ASSERT_NE(dialog, 0u);
        ClickWindow(QueryDialogItem(dialog, dlg::Print::kSeparations));
        Idle();
        PressButton(dialog, button);
        ASSERT_TRUE(Closed(dialog));
        // In the Cancel pass the type must still be 0 from the composite print before it; only the
        // Print pass turns it into 1.
        EXPECT_EQ(canvas->printOptions[canvas::kPrintTypeOption], std::string(button) == "~Print" ? 1 : 0)
            << button;
        ASSERT_TRUE(PrintEnded());
    }
    EXPECT_EQ(canvas->printOptions[canvas::kOverlayProofOption], 0);
    // Five jobs came before: four plates and one composite. Jobs sent by the Cancel pass would
    // stand ahead of these four and lengthen the list.
    EXPECT_EQ(NewJobNames(printer, before + 5, 4), PlateNames(canvas->name)) << "Cancel printed nothing";
    EXPECT_EQ(Reached(), Items{}) << "the print needs nothing still to come";
}

// On the PostScript printer, custom screens send each plate as the program's own PostScript, with
// the copies of the dialog and the default priority; without them the page is drawn and sent as
// a raster page with the image centred and its crop marks beside it.
TEST_F(PrintDialogsTest, PostScriptPrinterTakesTheProgramsPostScriptOrDrawnPages) {
    // Replaces the raster default from SetUp, and so has to precede Start.
    setenv("PRINTER", "tintora-postscript", 1);
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    canvas::CanvasRecord* canvas = NewCanvas("256", "128", "100");
    ASSERT_NE(canvas, nullptr);
    const testsupport::IppPrinter& printer = printers_->postScript;
    const size_t before = printer.Jobs().size();
    // Set directly in the live block before the dialog opens; this switch selects the program's
    // own PostScript over drawn pages.
    shell::gOperationParameterBlock.postScript.customScreen = 1;
    HWND dialog = OpenDialog(kPrintCommand, "Print");
    ASSERT_NE(dialog, 0u);
    FocusDialogItem(dialog, dlg::Print::kCopies);
    Idle();
    Key(VK_UP);
    ClickWindow(QueryDialogItem(dialog, dlg::Print::kSeparations));
    Idle();
    PressButton(dialog, "~Print");
    ASSERT_TRUE(Closed(dialog));
    ASSERT_TRUE(PrintEnded());
    ASSERT_EQ(NewJobNames(printer, before, 4), PlateNames(canvas->name));
    // NewJobNames returns only names, so the jobs are fetched and sorted again to check format,
    // copies and priority.
    std::vector<testsupport::IppJob> jobs = printer.Jobs();
    std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    for (size_t i = before; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].format, "application/postscript") << jobs[i].name;
        EXPECT_EQ(jobs[i].copies, 2) << jobs[i].name;
        EXPECT_EQ(jobs[i].priority, 50) << jobs[i].name;
    }
    std::vector<std::filesystem::path> files;
    // A job can be listed before its file is there, so the files are awaited separately. The job
    // count serves as the baseline here too, which relies on one file for each job; the last file
    // is taken as the black plate.
    ASSERT_TRUE(WaitFor([&] { return (files = printer.JobFiles()).size() >= before + 4; }));
    const std::string black = testsupport::ReadWholeFile(files.back().string());
    EXPECT_EQ(black.find("53.00 45.00 {"), 0u) << black.substr(0, 80);
    EXPECT_NE(black.find("/DeviceGray setcolorspace\n<<"), std::string::npos);
    // Ghostscript runs the whole plate on a device that produces no output, so exit status 0 means
    // the PostScript executed without an error. -dBATCH makes it exit at the end instead of
    // waiting at its prompt.
    EXPECT_EQ(
        std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + files.back().string()).c_str()),
        0);

    // Drawn pages: one composite raster job, the image centred with a crop mark left of its corner.
    shell::gOperationParameterBlock.postScript.customScreen = 0;
    canvas->printOptions[canvas::kCropMarksOption] = 1;
    ASSERT_NO_FATAL_FAILURE(PrintAs(dlg::Print::kComposite));
    ASSERT_TRUE(PrintEnded());
    ASSERT_EQ(NewJobNames(printer, before + 4, 1), Items{std::string(canvas->name) + "-Composite"});
    ASSERT_TRUE(WaitFor([&] { return (files = printer.JobFiles()).size() >= before + 5; }));
    testsupport::PwgPage page;
    ASSERT_TRUE(testsupport::ReadPwgPage(files.back().string(), &page));
    // Pels per metre are cut to a whole number before the division by 1000. At 300 dpi, 300 /
    // 0.0254 = 11811.02 becomes 11811, giving 11.811 pels per millimetre. The cuts matter because
    // the positions below are computed in whole pels.
    const float pelsPerMm = static_cast<float>(static_cast<int32_t>(page.xDpi / 0.0254) / 1000.0);
    const int32_t width = static_cast<int32_t>(canvas->printWidth * pelsPerMm);
    const int32_t height = static_cast<int32_t>(canvas->printHeight * pelsPerMm);
    // Both halves are divided as integers. On a page 2550 pels wide, an image 774 pels wide starts
    // at 1275 - 387 = 888.
    const int32_t x0 = static_cast<int32_t>(page.width) / 2 - width / 2;
    const int32_t y0 = static_cast<int32_t>(page.height) / 2 - height / 2;
    // At 11.811 pels per millimetre the gap is 36 pels and the mark 73 pels long.
    const int32_t gap = static_cast<int32_t>(pelsPerMm * 3.1f),
                  length = static_cast<int32_t>(pelsPerMm * 6.2f);
    // y0 counts up from the bottom of the page while the raster's rows count down from the top.
    // With 3300 rows and y0 = 1457 the row is 3300 - 1 - 1457 = 1842.
    const uint32_t row = page.height - 1 - static_cast<uint32_t>(y0);
    uint8_t rgb[3];
    // Samples the middle of the mark, so a pel of rounding at either end does no harm. With x0 =
    // 888, gap 36 and length 73 that is column 888 - 36 - 36 = 816.
    page.Pixel(static_cast<uint32_t>(x0 - gap - length / 2), row, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0) << "the crop mark";
    // The middle of the gap, column 870 in the same example, must be white: the mark stops short
    // of the image's corner.
    page.Pixel(static_cast<uint32_t>(x0 - gap / 2), row, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3 * 255) << "the gap";
}

// Kill in the Status Indicator while the plates print: the plate under way is dropped, each job that
// reached the printer is whole, and nothing stays held, so the next print goes through.
TEST_F(PrintDialogsTest, KilledPrintLeavesNoHalfSentJobAndNoLockHeld) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    // A large canvas makes the plates slow enough for the Kill button to be reached while they
    // print.
    canvas::CanvasRecord* canvas = NewCanvas("4000", "3000", "300");
    ASSERT_NE(canvas, nullptr);
    const testsupport::IppPrinter& printer = printers_->raster;
    const size_t before = printer.Jobs().size();
    ASSERT_NO_FATAL_FAILURE(PrintAs(dlg::Print::kSeparations));
    // The printer waits until the kill is pressed, so the kill comes before the last plate however
    // slow the Status Indicator is to open.
    printer.Pause();
    // Declared outside the block because the window is needed again for Close, after the printer
    // has resumed.
    HWND status = 0;
    {
        // Used as a scope guard: its deleter resumes the printer and frees nothing. The printer
        // therefore also resumes when an ASSERT inside the block returns early, and would
        // otherwise stay paused for later tests.
        const std::unique_ptr<const testsupport::IppPrinter, void (*)(const testsupport::IppPrinter*)> resume(
            &printer, [](const testsupport::IppPrinter* p) { p->Resume(); });
        PostMessage(CanvasFrames().front(), WM_COMMAND, kStatusIndicatorCommand, MakeParam(CMDSRC_MENU, 0));
        status = WaitForTitledWindow(std::string("Status Indicator - ") + canvas->name);
        ASSERT_NE(status, 0u);
        PressButton(status, "~Kill");
    }
    ASSERT_TRUE(PrintEnded());
    PressButton(status, "~Close");
    std::vector<testsupport::IppJob> jobs;
    // In IPP the states from canceled upwards (canceled, aborted, completed) are final, so this
    // waits until no job can change any more. Which final state each one reached is checked below.
    WaitFor([&] {
        jobs = printer.Jobs();
        return std::all_of(jobs.begin(), jobs.end(),
                           [](const auto& job) { return job.state >= IPP_JSTATE_CANCELED; });
    });
    std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    const Items plates = PlateNames(canvas->name);
    // No lower bound is set, since the kill may come before the first plate is sent. The limit
    // also keeps the index into plates below in range.
    ASSERT_LT(jobs.size() - before, 4u) << "the kill came after the last plate";
    for (size_t i = before; i < jobs.size(); ++i) {
        // The plates that did arrive must be the first ones in printing order, with none skipped.
        EXPECT_EQ(jobs[i].name, plates[i - before]);
        EXPECT_EQ(jobs[i].state, IPP_JSTATE_COMPLETED) << jobs[i].name;
    }
    // How many plates got through varies from run to run, so the next print is counted from the
    // actual number.
    const size_t printed = jobs.size();
    // A printing flag or lock left behind by the killed print would stop this one from starting or
    // ending.
    ASSERT_NO_FATAL_FAILURE(PrintAs(dlg::Print::kComposite));
    ASSERT_TRUE(PrintEnded());
    EXPECT_EQ(NewJobNames(printer, printed, 1), Items{std::string(canvas->name) + "-Composite"});
}

// A 256 x 128 canvas at 100 pixels per inch: 2.56 by 1.28 inches, 65 by 32 whole millimetres
// (25.6 to the inch).
TEST_F(PrintDialogsTest, PageSetupShowsTheNaturalSizeAndStoresWholeMillimetres) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    canvas::CanvasRecord* canvas = NewCanvas("256", "128", "100");
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->width, 256);
    ASSERT_EQ(canvas->height, 128);
    ASSERT_EQ(canvas->resolutionX, 100.0f);
    namespace page = dlg::PageSetup;

    HWND dialog = OpenDialog(kPageSetupCommand, "Page Setup");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ItemText(dialog, page::kWidthField), "2.56 ");  // "%-5.2f"
    EXPECT_EQ(ItemText(dialog, page::kHeightField), "1.28 ");
    EXPECT_EQ(ItemText(dialog, page::kGammaField), "1.00 ");
    EXPECT_EQ(ItemText(dialog, page::kWidthUnit), "Inches");
    EXPECT_EQ(ItemText(dialog, page::kHeightRange), "(0.04...9,999)");
    EXPECT_TRUE(Checked(dialog, page::kFixedAspect));
    EXPECT_TRUE(Checked(dialog, page::kCenterHorizontal));
    EXPECT_FALSE(Checked(dialog, page::kTitle));
    // The PostScript options open over Page Setup, on the live options.
    ClickWindow(QueryDialogItem(dialog, page::kPostScriptOptions));
    const HWND options = WaitForTitledWindow("PostScript(R) Options");
    ASSERT_NE(options, 0u);
    Idle();
    PressButton(options, "~Cancel");
    ASSERT_TRUE(Closed(options));
    // Cancelling the inner dialog must close that one alone.
    EXPECT_TRUE(IsWindowVisible(dialog));
    PressButton(dialog, "~Cancel");
    ASSERT_TRUE(Closed(dialog));
    // 256 / (100 / 25.6) is 65.536 millimetres. The fraction survives because only OK stores whole
    // millimetres.
    EXPECT_FLOAT_EQ(canvas->printWidth, 256 / (100 / 25.6f)) << "the natural size stays after Cancel";
    EXPECT_FLOAT_EQ(canvas->printHeight, 128 / (100 / 25.6f));

    // Typing the width rewrites the height once by the ratio 32 / 65.
    dialog = OpenDialog(kPageSetupCommand, "Page Setup");
    ASSERT_NE(dialog, 0u);
    TypeInto(dialog, page::kWidthField, "3.5");
    // 3.5 x 32 / 65 = 1.723, shown as 1.72. The ratio comes from the whole millimetres; the pixel
    // ratio of one half would give 1.75.
    EXPECT_EQ(ItemText(dialog, page::kHeightField), "1.72 ");
    EXPECT_EQ(ItemText(dialog, page::kWidthField), "3.5") << "the height's rewrite leaves the width alone";
    ClickWindow(QueryDialogItem(dialog, page::kTitle));
    ClickWindow(QueryDialogItem(dialog, page::kNegative));
    ClickWindow(QueryDialogItem(dialog, page::kCenterHorizontal));
    Idle();
    PressButton(dialog, "~OK");
    ASSERT_TRUE(Closed(dialog));
    // Fractions are cut off, not rounded: 89.6 becomes 89.
    EXPECT_EQ(canvas->printWidth, 89.0f);   // 3.5 x 25.6 = 89.6
    EXPECT_EQ(canvas->printHeight, 44.0f);  // 1.72 x 25.6 = 44.03
    EXPECT_EQ(canvas->printOptions[canvas::kPrintTitleOption], 1);
    EXPECT_EQ(canvas->printOptions[canvas::kPrintNegativeOption], 1);
    EXPECT_EQ(canvas->printOptions[canvas::kCropMarksOption], 0);
    // Centring is kept in the shared print settings, whereas the title and negative options belong
    // to the canvas. Only the horizontal box was clicked, so the vertical one stays on.
    EXPECT_EQ(shell::gOperationParameterBlock.print.centerHorizontal, 0);
    EXPECT_EQ(shell::gOperationParameterBlock.print.centerVertical, 1);
}

TEST_F(PrintDialogsTest, PageSetupRefusesASizeBelowTheSmallestButKeepsTheGamma) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    canvas::CanvasRecord* canvas = NewCanvas("256", "128", "100");
    ASSERT_NE(canvas, nullptr);
    namespace page = dlg::PageSetup;
    const HWND dialog = OpenDialog(kPageSetupCommand, "Page Setup");
    ASSERT_NE(dialog, 0u);
    // With the aspect fixed, the 0.04 typed later would rewrite the height to about 0.02, which is
    // itself below the smallest size.
    ClickWindow(QueryDialogItem(dialog, page::kFixedAspect));  // off: the sides are typed apart
    Idle();
    EXPECT_FALSE(Checked(dialog, page::kFixedAspect));
    // 0.039 lies just under the 0.04 limit; 0.039 x 25.6 = 0.998 would be stored as 0 whole
    // millimetres.
    TypeInto(dialog, page::kWidthField, "0.039");
    TypeInto(dialog, page::kGammaField, "2.2");
    PressButton(dialog, "~OK");
    // The message box is found by exclusion: a visible top window that is neither this dialog nor
    // one with its title.
    const HWND box = wintest::WaitForTopWindow(
        [&](HWND w) { return IsWindowVisible(w) && w != dialog && WindowTitle(w) != "Page Setup"; }, 10000);
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(ShowsMessage(box, nullptr, "A input value is out of range.", MB_OK | MB_ERROR | MB_MOVEABLE));
    PressButton(box, "~OK");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box); }));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open";
    // The gamma is stored although OK was refused for the width, while the canvas keeps its
    // natural size.
    EXPECT_FLOAT_EQ(shell::gOperationParameterBlock.print.printerGamma, 2.2f);
    EXPECT_FLOAT_EQ(canvas->printWidth, 256 / (100 / 25.6f));

    // Exactly the smallest size is accepted, in the same dialog that stayed open after the
    // refusal.
    TypeInto(dialog, page::kWidthField, "0.04");
    PressButton(dialog, "~OK");
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(canvas->printWidth, 1.0f);  // 0.04 x 25.6 = 1.024
    // The height was not typed, so its natural 32.768 millimetres are cut to 32, independently of
    // the new width.
    EXPECT_EQ(canvas->printHeight, 32.0f);
}

}  // namespace
}  // namespace program_test
