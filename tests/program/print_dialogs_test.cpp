// Printing set-up as a user meets it, with real IPP printers as the system's destinations: the
// default queue found at start-up, Printer Setup choosing another queue by keys and mouse, and
// the Print dialog's copies and print type.
#include "output/print_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
#include "tests/support/test_printers.h"

namespace program_test {
namespace {

constexpr uint16_t kFileMenu = 1010;
constexpr uint16_t kNewCommand = 101;
constexpr uint16_t kPrintCommand = 530;
constexpr uint16_t kPrinterSetupCommand = 531;
constexpr uint16_t kPageSetupCommand = 532;

using Items = std::vector<std::string>;
using wintest::ItemText;
using wintest::ListItems;

std::mutex gReachedLock;
std::vector<std::string> gReached;

void RecordReached(const char* handler) {
    std::lock_guard hold(gReachedLock);
    gReached.emplace_back(handler);
}

std::vector<std::string> Reached() {
    std::lock_guard hold(gReachedLock);
    return gReached;
}

class PrintDialogsTest : public ProgramTest {
  protected:
    static void SetUpTestSuite() { printers_ = new testsupport::TestPrinters; }
    static void TearDownTestSuite() { delete printers_; }
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(printers_->ok()) << "ippeveprinter did not start";
        printers_->Configure();
        setenv("PRINTER", "tintora-raster", 1);
        {
            std::lock_guard hold(gReachedLock);
            gReached.clear();
        }
        previousReporter_ = shell::SetNotAvailableReporter(RecordReached);
    }
    void TearDown() override {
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
        return WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
    }
    // Replaces a field's text by typing, as a user would.
    static void TypeInto(HWND dialog, uint16_t id, const std::string& text) {
        FocusDialogItem(dialog, id);
        Idle();
        Key(VK_END);
        for (int i = 0; i < 12; ++i) Key(VK_BACKSPACE);
        for (char c : text) Key(0, static_cast<uint8_t>(c));
        Idle();
    }
    // File > New; with a size, typed into the dialog in pixels at that resolution.
    canvas::CanvasRecord* NewCanvas(const char* width = nullptr, const char* height = nullptr,
                                    const char* resolution = nullptr) {
        ChooseMenuItem(Bar(), kFileMenu, kNewCommand);
        const HWND create = WaitForTopWindow();
        if (create == 0) return nullptr;
        if (width) {
            TypeInto(create, dlg::CreateCanvas::kWidthField, width);
            TypeInto(create, dlg::CreateCanvas::kHeightField, height);
            TypeInto(create, dlg::CreateCanvas::kResolutionXField, resolution);
            TypeInto(create, dlg::CreateCanvas::kResolutionYField, resolution);
        }
        PressButton(create, "~OK");
        if (!WaitFor([] { return CanvasFrames().size() == 1; })) return nullptr;
        return canvas::GetCanvasOfWindow(WindowFromID(CanvasFrames().front(), FID_CLIENT));
    }
    static bool Checked(HWND dialog, uint16_t id) {
        return SendDialogItemMessage(dialog, id, BM_QUERYCHECK, 0, 0) == 1;
    }

    static testsupport::TestPrinters* printers_;
    shell::NotAvailableReporter previousReporter_ = nullptr;
};

testsupport::TestPrinters* PrintDialogsTest::printers_ = nullptr;

TEST_F(PrintDialogsTest, StartUpTakesTheSystemsDefaultQueueWithItsJobProperties) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const shell::OperationParameterBlock& block = shell::gOperationParameterBlock;
    EXPECT_EQ(block.printerAvailable, 1);
    EXPECT_STREQ(block.print.queueName, "tintora-r");
    EXPECT_STREQ(block.print.queueDescription, "tintora-raster");
    EXPECT_STREQ(block.print.driverName, "IPP.tintora-raster");
    EXPECT_EQ(block.print.copies, 1);
    EXPECT_EQ(block.print.priority, 50);
    EXPECT_EQ(block.print.centerHorizontal, 1);
    EXPECT_EQ(block.print.printerGamma, 1.0f);
    ASSERT_EQ(block.print.jobPropertiesSize, static_cast<int32_t>(sizeof(DRIVDATA)));
    const auto* props = reinterpret_cast<const DRIVDATA*>(block.print.jobProperties);
    EXPECT_STREQ(props->szDeviceName, "tintora-raster");
    EXPECT_EQ(std::string(props->options).rfind("media=", 0), 0u) << props->options;
}

TEST_F(PrintDialogsTest, WithoutADefaultDestinationNoPrinterIsAvailable) {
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
    EXPECT_EQ(static_cast<int16_t>(
                  SendDialogItemMessage(dialog, dlg::PrinterSetup::kQueues, LM_QUERYSELECTION, 0, 0)),
              1)
        << "the current printer is selected";
    FocusDialogItem(dialog, dlg::PrinterSetup::kQueues);
    Idle();
    Key(VK_UP);
    ClickWindow(QueryDialogItem(dialog, dlg::PrinterSetup::kJobProperties));  // no driver dialog: no change
    Idle();
    PressButton(dialog, "~OK");
    ASSERT_TRUE(Closed(dialog));
    const shell::PrintSettings& settings = shell::gOperationParameterBlock.print;
    EXPECT_STREQ(settings.queueName, "tintora-p");
    EXPECT_STREQ(settings.queueDescription, "tintora-postscript");
    EXPECT_STREQ(settings.driverName, "IPP.tintora-postscript");
    ASSERT_EQ(settings.jobPropertiesSize, static_cast<int32_t>(sizeof(DRIVDATA)));
    EXPECT_STREQ(reinterpret_cast<const DRIVDATA*>(settings.jobProperties)->szDeviceName,
                 "tintora-postscript");

    dialog = OpenDialog(kPrinterSetupCommand, "Printer Setup");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(static_cast<int16_t>(
                  SendDialogItemMessage(dialog, dlg::PrinterSetup::kQueues, LM_QUERYSELECTION, 0, 0)),
              0);
    FocusDialogItem(dialog, dlg::PrinterSetup::kQueues);
    Idle();
    Key(VK_DOWN);
    PressButton(dialog, "~Cancel");
    ASSERT_TRUE(Closed(dialog));
    EXPECT_STREQ(settings.queueName, "tintora-p") << "Cancel leaves the printer as it was";
}

TEST_F(PrintDialogsTest, PrintStoresCopiesAndPrintTypeAndHandsTheCanvasToThePrintEngine) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    canvas::CanvasRecord* canvas = NewCanvas();
    ASSERT_NE(canvas, nullptr);
    shell::gOperationParameterBlock.print.copies = 7;  // left from an earlier print

    HWND dialog = OpenDialog(kPrintCommand, "Print");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ItemText(dialog, dlg::Print::kPrinter), "tintora-raster");
    EXPECT_EQ(ItemText(dialog, dlg::Print::kImage), canvas->name);
    EXPECT_EQ(ItemText(dialog, dlg::Print::kCopies), "1") << "every Print dialog starts at one copy";
    EXPECT_TRUE(Checked(dialog, dlg::Print::kComposite));
    FocusDialogItem(dialog, dlg::Print::kCopies);
    Idle();
    Key(VK_UP);
    Key(VK_UP);
    ClickWindow(QueryDialogItem(dialog, dlg::Print::kOverlayProof));
    Idle();
    PressButton(dialog, "~Print");
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(shell::gOperationParameterBlock.print.copies, 3);
    EXPECT_EQ(canvas->printOptions[canvas::kPrintTypeOption], 1);
    EXPECT_EQ(canvas->printOptions[canvas::kOverlayProofOption], 1);
    EXPECT_EQ(Reached(), Items{"StartPrintOperation"});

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

    // Separations clears the overlay byte; Cancel changes nothing and starts nothing.
    for (const char* button : {"~Cancel", "~Print"}) {
        dialog = OpenDialog(kPrintCommand, "Print");
        ASSERT_NE(dialog, 0u);
        ClickWindow(QueryDialogItem(dialog, dlg::Print::kSeparations));
        Idle();
        PressButton(dialog, button);
        ASSERT_TRUE(Closed(dialog));
        EXPECT_EQ(canvas->printOptions[canvas::kPrintTypeOption], std::string(button) == "~Print" ? 1 : 0)
            << button;
    }
    EXPECT_EQ(canvas->printOptions[canvas::kOverlayProofOption], 0);
    EXPECT_EQ(Reached(), (Items{"StartPrintOperation", "StartPrintOperation", "StartPrintOperation"}));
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
    EXPECT_TRUE(IsWindowVisible(dialog));
    PressButton(dialog, "~Cancel");
    ASSERT_TRUE(Closed(dialog));
    EXPECT_FLOAT_EQ(canvas->printWidth, 256 / (100 / 25.6f)) << "the natural size stays after Cancel";
    EXPECT_FLOAT_EQ(canvas->printHeight, 128 / (100 / 25.6f));

    // Typing the width rewrites the height once by the ratio 32 / 65.
    dialog = OpenDialog(kPageSetupCommand, "Page Setup");
    ASSERT_NE(dialog, 0u);
    TypeInto(dialog, page::kWidthField, "3.5");
    EXPECT_EQ(ItemText(dialog, page::kHeightField), "1.72 ");
    EXPECT_EQ(ItemText(dialog, page::kWidthField), "3.5") << "the height's rewrite leaves the width alone";
    ClickWindow(QueryDialogItem(dialog, page::kTitle));
    ClickWindow(QueryDialogItem(dialog, page::kNegative));
    ClickWindow(QueryDialogItem(dialog, page::kCenterHorizontal));
    Idle();
    PressButton(dialog, "~OK");
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(canvas->printWidth, 89.0f);   // 3.5 x 25.6 = 89.6
    EXPECT_EQ(canvas->printHeight, 44.0f);  // 1.72 x 25.6 = 44.03
    EXPECT_EQ(canvas->printOptions[canvas::kPrintTitleOption], 1);
    EXPECT_EQ(canvas->printOptions[canvas::kPrintNegativeOption], 1);
    EXPECT_EQ(canvas->printOptions[canvas::kCropMarksOption], 0);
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
    ClickWindow(QueryDialogItem(dialog, page::kFixedAspect));  // off: the sides are typed apart
    Idle();
    EXPECT_FALSE(Checked(dialog, page::kFixedAspect));
    TypeInto(dialog, page::kWidthField, "0.039");
    TypeInto(dialog, page::kGammaField, "2.2");
    PressButton(dialog, "~OK");
    const HWND box = wintest::WaitForTopWindow(
        [&](HWND w) { return IsWindowVisible(w) && w != dialog && WindowTitle(w) != "Page Setup"; }, 10000);
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(ShowsMessage(box, nullptr, "A input value is out of range.", MB_OK | MB_ERROR | MB_MOVEABLE));
    PressButton(box, "~OK");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box); }));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open";
    EXPECT_FLOAT_EQ(shell::gOperationParameterBlock.print.printerGamma, 2.2f);
    EXPECT_FLOAT_EQ(canvas->printWidth, 256 / (100 / 25.6f));

    TypeInto(dialog, page::kWidthField, "0.04");
    PressButton(dialog, "~OK");
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(canvas->printWidth, 1.0f);  // 0.04 x 25.6 = 1.024
    EXPECT_EQ(canvas->printHeight, 32.0f);
}

}  // namespace
}  // namespace program_test
