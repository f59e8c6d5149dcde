// The Open and Save As dialogs and the recent images as a user meets them: the format list and
// the file list, the image information, opening into a new canvas, saving in the chosen format,
// the overwrite question, and File > 1 to 4 kept in RECALL.INI between runs.
#include "output/file_dialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/canvas_record.h"
#include "canvas/popup_menu.h"
#include "platform/stddlg/file_dialog.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell/running_operations.h"
#include "tests/platform/win/dialog_items.h"
#include "tests/platform/win/screen_pixels.h"
#include "tests/platform/win/top_windows.h"
#include "tests/program/program_harness.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/photo.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kFileMenu = 1010;
constexpr uint16_t kNewCommand = 101;
constexpr uint16_t kOpenCommand = 102;
constexpr uint16_t kSaveAsCommand = 825;

using Items = std::vector<std::string>;

using wintest::ItemText;
using wintest::ListItems;

std::vector<canvas::CanvasRecord*> Canvases() {
    std::vector<canvas::CanvasRecord*> canvases;
    for (HWND frame : ProgramTest::CanvasFrames()) {
        if (auto* c = canvas::GetCanvasOfWindow(WindowFromID(frame, FID_CLIENT)); c != nullptr)
            canvases.push_back(c);
    }
    return canvases;
}

// A load or save runs until its thread has also let go of the canvas, which it does just after
// it clears the loading canvas: an exit in between would find the canvas busy and ask.
bool FileOperationRunning() {
    if (shell::RunningFileOperationCanvas() != nullptr) return true;
    const std::vector<canvas::CanvasRecord*> canvases = Canvases();
    return std::any_of(canvases.begin(), canvases.end(),
                       [](canvas::CanvasRecord* c) { return shell::IsCanvasBusy(c) != 0; });
}

class FileDialogsTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        images = FolderPath("images");
        fs::create_directories(images);
    }
    // A picture of width x height made by GraphicsMagick (from the coffee photograph when it is
    // there, else a plain colour).
    bool MakeImage(const std::string& name, int width, int height) {
        const std::string photo = test_support::PhotoPath("coffee.png");
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + "!";
        const std::string source =
            fs::exists(photo) ? "'" + photo + "' -resize " + size : "-size " + size + " xc:red";
        return std::system(("gm convert " + source + " '" + images + "/" + name + "'").c_str()) == 0;
    }
    void Touch(const std::string& name) { std::ofstream(images + "/" + name) << "x"; }
    HWND Bar() { return WindowFromID(MainFrame(), FID_MENU); }
    // Chooses a File menu command and waits for the dialog titled title.
    HWND OpenDialog(uint16_t command, const std::string& title) {
        ChooseMenuItem(Bar(), kFileMenu, command);
        return WaitForTitledWindow(title);
    }
    void TypeName(HWND dialog, const std::string& text) {
        SetDialogItemText(dialog, DID_FILENAME_ED, "");
        FocusDialogItem(dialog, DID_FILENAME_ED);
        Idle();
        for (char c : text) Key(0, static_cast<uint8_t>(c));
    }
    void Press(HWND dialog, uint16_t id, uint32_t key, int times) {
        FocusDialogItem(dialog, id);
        Idle();
        for (int i = 0; i < times; ++i) Key(key);
    }
    // File > New with the dialog's sizes: the new canvas, or null.
    canvas::CanvasRecord* NewCanvas() {
        ChooseMenuItem(Bar(), kFileMenu, kNewCommand);
        const HWND create = WaitForTopWindow();
        if (create == 0) return nullptr;
        PressButton(create, "~OK");
        return WaitFor([] { return Canvases().size() == 1; }) ? Canvases().front() : nullptr;
    }
    void ExitProgram() {
        Key(0, 'x', display::kCtrl);
        EXPECT_EQ(WaitForEnd(), 0);
    }

    std::string images;
};

TEST_F(FileDialogsTest, OpenListsImageFilesByFormatShowsInformationAndLoadsIntoANewCanvas) {
    ASSERT_TRUE(MakeImage("small.bmp", 120, 110));
    for (const char* name : {"b.tga", "a.TGA", "c.bmp", "a.gif", "notes.eps", "x.txt"}) Touch(name);
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND dialog = OpenDialog(kOpenCommand, "Open Image");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ItemText(dialog, dlg::ImageFile::kFormatList), "All Formats");
    EXPECT_EQ(ItemText(dialog, DID_FILENAME_ED), "All Formats");
    EXPECT_EQ(QueryDialogItem(dialog, DID_FILTER_CB), 0u) << "the standard filter list is gone";
    EXPECT_EQ(ListItems(dialog, dlg::ImageFile::kFormatList).size(), 11u);

    TypeName(dialog, images);
    Key(VK_NEWLINE);
    EXPECT_EQ(ListItems(dialog, DID_FILES_LB), (Items{"a.TGA", "b.tga", "c.bmp", "small.bmp", "a.gif"}))
        << "each readable pattern in turn, sorted within it, no EPS";
    EXPECT_EQ(ItemText(dialog, DID_FILENAME_ED), "All Formats");

    Press(dialog, dlg::ImageFile::kFormatList, VK_UP, 6);  // from "All Formats" up to "*.BMP"
    EXPECT_EQ(ItemText(dialog, DID_FILENAME_ED), "*.BMP");
    EXPECT_EQ(ListItems(dialog, DID_FILES_LB), (Items{"c.bmp", "small.bmp"}));
    EXPECT_EQ(shell::gOperationParameterBlock.imageFiles.openFormatIndex, 4);

    Press(dialog, DID_FILES_LB, VK_END, 1);
    EXPECT_EQ(ItemText(dialog, DID_FILENAME_ED), "small.bmp");
    ClickWindow(QueryDialogItem(dialog, dlg::ImageFile::kInformation));
    const HWND info = WaitForTitledWindow("Image Information");
    ASSERT_NE(info, 0u);
    const std::string path = images + "/small.bmp";
    EXPECT_EQ(fs::path(ItemText(info, dlg::ImageInformation::kPath)), fs::path(path));
    EXPECT_EQ(ItemText(info, dlg::ImageInformation::kFormat), "BMP - Bit Map image file format");
    EXPECT_EQ(ItemText(info, dlg::ImageInformation::kWidth), "120");
    EXPECT_EQ(ItemText(info, dlg::ImageInformation::kHeight), "110");
    EXPECT_EQ(ItemText(info, dlg::ImageInformation::kDisplayable), "Yes");
    PressButton(info, "~OK");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(info); }));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the file dialog stays open after the information";

    PressButton(dialog, "OK");
    ASSERT_TRUE(WaitFor([] { return Canvases().size() == 1 && !FileOperationRunning(); }));
    const canvas::CanvasRecord* canvas = Canvases().front();
    EXPECT_EQ(canvas->width, 120);
    EXPECT_EQ(canvas->height, 110);
    EXPECT_EQ(canvas->fileFormat, 1) << "BMP";
    EXPECT_EQ(fs::path(canvas->path), fs::path(path));
    EXPECT_EQ(fs::path(shell::gOperationParameterBlock.fileTypeText), fs::path(images + "/"))
        << "the next dialog starts in the folder";

    ASSERT_EQ(shell::gRecentImageList.count, 1);
    char expected[300] = {};
    output::RecentImageMenuText(1, shell::gRecentImageList.paths[0], expected);
    char item[300] = {};
    SendMessage(Bar(), MM_QUERYITEMTEXT, MakeParam(833, sizeof item), reinterpret_cast<MPARAM>(item));
    EXPECT_STREQ(item, expected);
    EXPECT_EQ(std::string(item).substr(0, 4), "~1. ");

    ExitProgram();
    shell::gRecentImageList.count = 0;
    shell::ReadRecentImages();
    ASSERT_EQ(shell::gRecentImageList.count, 1) << "RECALL.INI keeps the image for the next run";
    EXPECT_EQ(fs::path(shell::gRecentImageList.paths[0]), fs::path(path));
}

// A list that ends on a whole row: with its last item selected and scrolled into view, the
// selected row's highlight reaches the list's bottom edge (no part of a row is left below it).
void ExpectWholeRows(HWND list, const char* name) {
    constexpr int32_t kBorder = 2, kBar = 20;
    const RECTL r = ProgramTest::DesktopRect(list);
    // The pel row just above the bottom one, which the focused item's dotted frame may take.
    const int32_t y = r.yBottom + kBorder + 1;
    const RECTL bottom{r.xLeft + kBorder, y, r.xRight - kBorder - kBar, y + 1};
    EXPECT_GT(wintest::CountPixels(bottom, QuerySystemColor(SYSCLR_HILITEBACKGROUND)),
              (bottom.xRight - bottom.xLeft) / 2)
        << name << ": the last row does not end at the bottom edge";
}

// What the dialogs show before anything is typed: the directory after its label, the format's
// name in the name field ready to be typed over, and lists that end on a whole row.
TEST_F(FileDialogsTest, TheDialogsShowTheirDirectoryANameToTypeOverAndWholeRows) {
    for (int i = 0; i < 12; ++i) {
        fs::create_directories(images + "/folder" + std::to_string(i));
        Touch("image" + std::to_string(i) + ".bmp");
    }
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    HWND dialog = OpenDialog(kOpenCommand, "Open Image");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ItemText(dialog, DID_DIRECTORY_TXT),
              "Directory: " + fs::current_path().lexically_normal().string() + "/");
    EXPECT_EQ(QueryFocus(), QueryDialogItem(dialog, DID_FILENAME_ED));
    Key(0, 'a');
    EXPECT_EQ(ItemText(dialog, DID_FILENAME_ED), "a") << "the format's name is typed over";
    TypeName(dialog, images);
    Key(VK_NEWLINE);
    EXPECT_EQ(ItemText(dialog, DID_DIRECTORY_TXT), "Directory: " + images + "/");
    for (const auto& [list, name] :
         {std::pair{DID_DIRECTORY_LB, "folders"}, std::pair{DID_FILES_LB, "files"}}) {
        Press(dialog, list, VK_END, 1);
        ExpectWholeRows(QueryDialogItem(dialog, list), name);
    }

    // The format list drops with "All Formats", its last entry, selected and in view.
    const HWND formats = QueryDialogItem(dialog, dlg::ImageFile::kFormatList);
    SendMessage(formats, CBM_SHOWLIST, 1, 0);
    Idle();
    const RECTL field = DesktopRect(formats);
    const HWND dropped = WindowFromPoint(POINTL{(field.xLeft + field.xRight) / 2, field.yBottom - 5});
    ASSERT_NE(dropped, formats);
    ExpectWholeRows(dropped, "formats");
    SendMessage(formats, CBM_SHOWLIST, 0, 0);
    PressButton(dialog, "~Cancel");

    canvas::CanvasRecord* canvas = NewCanvas();
    ASSERT_NE(canvas, nullptr);
    dialog = OpenDialog(kSaveAsCommand, std::string("Save Image - ") + canvas->name);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ItemText(dialog, DID_DIRECTORY_TXT),
              "Directory: " + fs::current_path().lexically_normal().string() + "/")
        << "a cancelled Open leaves the starting directory";
    EXPECT_EQ(ItemText(dialog, DID_FILENAME_ED), "*.EPS");
    PressButton(dialog, "~Cancel");
    ExitProgram();
}

TEST_F(FileDialogsTest, RecentImagesFromTheLastRunOpenFromTheFileMenu) {
    ASSERT_TRUE(MakeImage("coffee.bmp", 600, 400));
    ASSERT_TRUE(MakeImage("small.bmp", 60, 40));
    shell::gRecentImageList.count = 2;
    std::strcpy(shell::gRecentImageList.paths[0], (images + "/coffee.bmp").c_str());
    std::strcpy(shell::gRecentImageList.paths[1], (images + "/small.bmp").c_str());
    shell::WriteRecentImages();
    shell::gRecentImageList.count = 0;
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    char item[300] = {};
    SendMessage(Bar(), MM_QUERYITEMTEXT, MakeParam(834, sizeof item), reinterpret_cast<MPARAM>(item));
    EXPECT_EQ(std::string(item).substr(0, 4), "~2. ");

    ChooseMenuItem(Bar(), kFileMenu, 834);
    ASSERT_TRUE(WaitFor([] { return Canvases().size() == 1 && !FileOperationRunning(); }));
    EXPECT_EQ(Canvases().front()->width, 101) << "a side under 100 pixels gives 101";
    EXPECT_EQ(Canvases().front()->height, 101);
    EXPECT_EQ(Canvases().front()->resolutionX, 133.0f);

    // While a load or save runs the recent images are greyed, so that no second one starts: both
    // would hand over the one request record. A click on one does nothing.
    canvas::CanvasRecord*& running = shell::gOperationParameterBlock.imageFiles.loadingCanvas;
    std::atomic_ref(running).store(Canvases().front());
    ChooseMenuItem(Bar(), kFileMenu, 833);
    EXPECT_NE(SendMessage(Bar(), MM_QUERYITEMATTR, MakeParam(833, 1), MIA_DISABLED), 0u);
    Key(VK_ESC);
    Key(VK_ESC);
    Idle();
    EXPECT_EQ(Canvases().size(), 1u);
    std::atomic_ref(running).store(nullptr);

    ChooseMenuItem(Bar(), kFileMenu, 833);
    ASSERT_TRUE(WaitFor([] { return Canvases().size() == 2 && !FileOperationRunning(); }));
    const canvas::CanvasRecord* coffee = Canvases().front();
    ASSERT_EQ(coffee->width, 600);
    ASSERT_EQ(coffee->height, 400);
    // The canvas holds the picture as GraphicsMagick reads it, its top row the canvas's last, each
    // channel through the load's gamma table: one rising table per channel maps every pixel.
    const std::string rgb = images + "/coffee.rgb";
    ASSERT_EQ(std::system(("gm convert '" + images + "/coffee.bmp' 'rgb:" + rgb + "'").c_str()), 0);
    std::ifstream in(rgb, std::ios::binary);
    const std::vector<char> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(expected.size(), 600u * 400u * 3u);
    int table[3][256];
    std::fill(&table[0][0], &table[0][0] + 3 * 256, -1);
    int32_t inconsistent = 0;
    for (int32_t y = 0; y < 400; ++y) {
        const uint8_t* row = coffee->pixelRows + static_cast<size_t>(399 - y) * coffee->rowBytes;
        for (int32_t x = 0; x < 600; ++x) {
            for (int c = 0; c < 3; ++c) {
                const auto from = static_cast<uint8_t>(expected[(static_cast<size_t>(y) * 600 + x) * 3 + c]);
                const uint8_t to = row[x * 3 + 2 - c];  // blue, green, red
                if (table[c][from] < 0) table[c][from] = to;
                inconsistent += table[c][from] != to ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(inconsistent, 0);
    for (int c = 0; c < 3; ++c) {
        int last = -1;
        for (int v = 0; v < 256; ++v) {
            if (table[c][v] < 0) continue;
            EXPECT_GE(table[c][v], last) << "channel " << c << " value " << v;
            last = table[c][v];
        }
    }
    EXPECT_EQ(shell::gRecentImageList.count, 2) << "opening a recent image leaves the list";
    ExitProgram();
}

TEST_F(FileDialogsTest, SaveAsWritesTheChosenFormatAndAsksBeforeReplacing) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    canvas::CanvasRecord* canvas = NewCanvas();
    ASSERT_NE(canvas, nullptr);

    HWND dialog = OpenDialog(kSaveAsCommand, std::string("Save Image - ") + canvas->name);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ListItems(dialog, dlg::ImageFile::kFormatList),
              (Items{"*.TGA (TARGA)", "*.TIF (TIFF)", "*.PCX", "*.GIF (CompuServe)",
                     "*.BMP (Windows-OS/2 Bitmaps)", "*.JPG (JPEG)", "*.PCT (PICT)", "*.EPS (Postscript)"}));
    EXPECT_EQ(ItemText(dialog, dlg::ImageFile::kFormatList), "*.EPS (Postscript)");
    EXPECT_FALSE(IsWindowVisible(QueryDialogItem(dialog, dlg::ImageFile::kCompression)));
    EXPECT_FALSE(IsWindowVisible(QueryDialogItem(dialog, dlg::ImageFile::kCustomPalette)));

    // The settings: CMYK and LZW make a TIFF the program's CMYK TIFF.
    ClickWindow(QueryDialogItem(dialog, dlg::ImageFile::kSettings));
    const HWND settings = WaitForTitledWindow("Save as File Format Settings");
    ASSERT_NE(settings, 0u);
    EXPECT_EQ(SendDialogItemMessage(settings, dlg::SaveSettings::kTwentyFourBits, BM_QUERYCHECK, 0, 0), 1u)
        << "24 bits to start";
    ClickWindow(QueryDialogItem(settings, dlg::SaveSettings::kCmyk));
    ClickWindow(QueryDialogItem(settings, dlg::SaveSettings::kLzw));
    PressButton(settings, "~OK");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(settings); }));
    EXPECT_EQ(shell::gOperationParameterBlock.imageFiles.saveCheckBoxes[output::kTiffCmykBox], 1);
    EXPECT_EQ(shell::gOperationParameterBlock.imageFiles.saveCheckBoxes[output::kTiffLzwBox], 1);
    Press(dialog, dlg::ImageFile::kFormatList, VK_UP, 6);  // "*.TIF"
    EXPECT_EQ(output::FormatCodeFromSelection(dialog), 1000);

    Press(dialog, dlg::ImageFile::kFormatList, VK_UP, 1);  // "*.TGA"
    EXPECT_EQ(output::FormatCodeFromSelection(dialog), 3);
    TypeName(dialog, images + "/out.BMP");
    Key(VK_NEWLINE);
    const std::string saved = images + "/out.TGA";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(saved) && !FileOperationRunning(); }));
    EXPECT_FALSE(fs::exists(images + "/out.BMP")) << "the selected format's extension replaces the typed one";
    EXPECT_EQ(canvas->fileFormat, 3);
    EXPECT_EQ(std::string(canvas->name), "out.TGA");
    const auto size = fs::file_size(saved);
    EXPECT_GT(size, 0u);

    // The same name again: the question, and No keeps the file and the dialog.
    dialog = OpenDialog(kSaveAsCommand, "Save Image - out.TGA");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(ItemText(dialog, dlg::ImageFile::kFormatList), "*.TGA (TARGA)") << "the last format chosen";
    EXPECT_EQ(ListItems(dialog, DID_FILES_LB), (Items{"out.TGA"})) << "the last folder";
    TypeName(dialog, "out.tga");
    Key(VK_NEWLINE);
    const HWND question = WaitForTitledWindow("Warning");
    ASSERT_NE(question, 0u);
    EXPECT_TRUE(ShowsMessage(question, "Warning", (saved + " already exists, overwrite?").c_str(),
                             MB_YESNO | MB_WARNING | MB_MOVEABLE));
    PressButton(question, "~No");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(question); }));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(fs::file_size(saved), size);
    Key(VK_ESC);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    ExitProgram();
}

// Save As writes EPS (the list's first choice) and, with the CMYK setting, a CMYK TIFF through the
// program's own writers; Ghostscript and libtiff read what it wrote.
TEST_F(FileDialogsTest, SaveAsWritesEpsAndCmykTiffThatGhostscriptAndLibtiffRead) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    canvas::CanvasRecord* canvas = NewCanvas();
    ASSERT_NE(canvas, nullptr);
    const int32_t width = canvas->width, height = canvas->height;

    HWND dialog = OpenDialog(kSaveAsCommand, std::string("Save Image - ") + canvas->name);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(output::FormatCodeFromSelection(dialog), 14);
    TypeName(dialog, images + "/page.eps");
    Key(VK_NEWLINE);
    const std::string eps = images + "/page.EPS";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(eps) && !FileOperationRunning(); }));
    EXPECT_EQ(canvas->fileFormat, 14);
    EXPECT_EQ(std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + eps + "'").c_str()), 0);

    dialog = OpenDialog(kSaveAsCommand, "Save Image - page.EPS");
    ASSERT_NE(dialog, 0u);
    ClickWindow(QueryDialogItem(dialog, dlg::ImageFile::kSettings));
    const HWND settings = WaitForTitledWindow("Save as File Format Settings");
    ASSERT_NE(settings, 0u);
    ClickWindow(QueryDialogItem(settings, dlg::SaveSettings::kCmyk));
    PressButton(settings, "~OK");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(settings); }));
    Press(dialog, dlg::ImageFile::kFormatList, VK_UP, 6);  // "*.TIF"
    ASSERT_EQ(output::FormatCodeFromSelection(dialog), 1000);
    TypeName(dialog, images + "/plates.tif");
    Key(VK_NEWLINE);
    const std::string tiff = images + "/plates.TIF";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(tiff) && !FileOperationRunning(); }));
    EXPECT_EQ(fs::file_size(tiff), 218u + 4u * width * height);
    EXPECT_EQ(
        std::system(("tiffinfo '" + tiff + "' | grep -q 'Photometric Interpretation: separated'").c_str()),
        0);
    ExitProgram();
}

// A file-size limit stops the write half-way, as a full disk does: the save fails with the disk
// space message, the old file stays whole, and the canvas keeps its name, title and format.
TEST_F(FileDialogsTest, ASaveAsPastTheFileSizeLimitFailsLikeAFullDiskAndTheCanvasKeepsItsName) {
    const std::string old = images + "/old.BMP";
    std::ofstream(old) << "old contents";
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    canvas::CanvasRecord* canvas = NewCanvas();
    ASSERT_NE(canvas, nullptr);
    const std::string name = canvas->name, title = WindowTitle(canvas->frameWindow);

    const HWND dialog = OpenDialog(kSaveAsCommand, "Save Image - " + name);
    ASSERT_NE(dialog, 0u);
    Press(dialog, dlg::ImageFile::kFormatList, VK_UP, 3);  // "*.BMP"
    EXPECT_EQ(output::FormatCodeFromSelection(dialog), 1);
    TypeName(dialog, old);
    Key(VK_NEWLINE);
    const HWND question = WaitForTitledWindow("Warning");
    ASSERT_NE(question, 0u);
    HWND box = 0;
    {
        const testsupport::FileSizeLimit limit(4096);
        PressButton(question, "~Yes");
        box = WaitForTitledWindow("Tintora has encountered an error.");
    }
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(ShowsMessage(box, "Tintora has encountered an error.",
                             "Error trying saving image, probably insufficient disk space.",
                             MB_OK | MB_ERROR | MB_MOVEABLE));
    PressButton(box, "~OK");
    ASSERT_TRUE(WaitFor([] { return !FileOperationRunning(); }));
    std::ifstream kept(old);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(images), fs::directory_iterator()), 1)
        << "nothing is left beside the old file";
    EXPECT_EQ(std::string(canvas->name), name);
    EXPECT_EQ(std::string(canvas->path), "");
    EXPECT_EQ(canvas->fileFormat, canvas::kNeverSavedFormat);
    EXPECT_EQ(WindowTitle(canvas->frameWindow), title);
    ExitProgram();
}

TEST_F(FileDialogsTest, OpenRefusesFilesItCannotMakeACanvasOfAndSettingsKeepThePhotoCdSize) {
    Touch("fake.bmp");
    ASSERT_EQ(std::system(("gm convert -size 12001x2 xc:red '" + images + "/wide.bmp'").c_str()), 0);
    ASSERT_EQ(mkfifo((images + "/pipe.bmp").c_str(), 0600), 0);
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND dialog = OpenDialog(kOpenCommand, "Open Image");
    ASSERT_NE(dialog, 0u);
    // No image, an image wider than a canvas may be, and a named pipe (refused, never waited on).
    for (const char* name : {"/fake.bmp", "/wide.bmp", "/pipe.bmp"}) {
        TypeName(dialog, images + name);
        Key(VK_NEWLINE);
        const HWND box = WaitForTitledWindow("Tintora has encountered an error.");
        ASSERT_NE(box, 0u) << name;
        PressButton(box, "~OK");
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box); }));
        EXPECT_TRUE(IsWindowVisible(dialog)) << name << ": the dialog stays for another choice";
        EXPECT_TRUE(Canvases().empty());
    }

    ClickWindow(QueryDialogItem(dialog, dlg::ImageFile::kSettings));
    const HWND settings = WaitForTitledWindow("Open File Settings");
    ASSERT_NE(settings, 0u);
    EXPECT_EQ(SendDialogItemMessage(settings, dlg::OpenSettings::kBase, BM_QUERYCHECK, 0, 0), 1u)
        << "the base size to start";
    ClickWindow(QueryDialogItem(settings, dlg::OpenSettings::kSize3072));
    PressButton(settings, "~OK");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(settings); }));
    EXPECT_EQ(shell::gOperationParameterBlock.imageFiles.photoCdResolution, 4);
    // Cancel of the settings keeps what was chosen.
    ClickWindow(QueryDialogItem(dialog, dlg::ImageFile::kSettings));
    const HWND again = WaitForTitledWindow("Open File Settings");
    ASSERT_NE(again, 0u);
    EXPECT_EQ(SendDialogItemMessage(again, dlg::OpenSettings::kSize3072, BM_QUERYCHECK, 0, 0), 1u);
    ClickWindow(QueryDialogItem(again, dlg::OpenSettings::kSize384));
    PressButton(again, "~Cancel");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(again); }));
    EXPECT_EQ(shell::gOperationParameterBlock.imageFiles.photoCdResolution, 4);
    PressButton(dialog, "~Cancel");
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    ExitProgram();
}

// A file without a resolution opens at 133 x 133 pixels a unit; one finer than 16 bits hold
// opens at the largest they do.
TEST_F(FileDialogsTest, OpenTakesTheFilesResolutionOr133AndClampsItTo16Bits) {
    const std::string make = "gm convert -size 120x110 xc:red ";
    ASSERT_EQ(std::system((make + "'" + images + "/none.gif'").c_str()), 0);
    ASSERT_EQ(
        std::system((make + "-units PixelsPerInch -density 40000x300 '" + images + "/fine.tif'").c_str()), 0);
    struct Case {
        const char* name;
        float resolutionX, resolutionY;
    } cases[] = {{"/none.gif", 133.0f, 133.0f}, {"/fine.tif", 32767.0f, 300.0f}};
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    size_t opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND dialog = OpenDialog(kOpenCommand, "Open Image");
        ASSERT_NE(dialog, 0u);
        TypeName(dialog, images + c.name);
        Key(VK_NEWLINE);
        ++opened;
        ASSERT_TRUE(WaitFor([&] { return Canvases().size() == opened && !FileOperationRunning(); }));
        const canvas::CanvasRecord* canvas = Canvases().front();
        EXPECT_EQ(canvas->resolutionX, c.resolutionX);
        EXPECT_EQ(canvas->resolutionY, c.resolutionY);
    }
    ExitProgram();
}

std::string MenuText(HWND menu, uint16_t id) {
    char text[300] = {};
    SendMessage(menu, MM_QUERYITEMTEXT, MakeParam(id, sizeof text), reinterpret_cast<MPARAM>(text));
    return text;
}

TEST_F(FileDialogsTest, RecentListKeepsItsOrderDropsTheOldestAndShowsLongPathsByTheirEnd) {
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const std::string exact35 = "/" + std::string(30, 'b') + ".bmp";  // 35 characters
    const std::string long50 = "/" + std::string(45, 'e') + ".bmp";   // 50 characters
    const std::vector<std::string> opened = {"/a.bmp", exact35, "/a.bmp", "/c.bmp", "/d.bmp", long50};
    // The pop-up menu, opened once with button 2 so that the program's thread holds it, then closed.
    const RECTL area = DesktopRect(Workspace());
    Click((area.xLeft + area.xRight) / 2, (area.yBottom + area.yTop) / 2, 2);
    ASSERT_TRUE(WaitFor([] { return IsWindow(canvas::PopupMenuWindow()); }));
    Idle();
    Key(VK_ESC);
    for (const std::string& path : opened) output::AddRecentImage(path.c_str());
    Idle();
    ASSERT_EQ(shell::gRecentImageList.count, 4);
    const Items expected = {exact35, "/c.bmp", "/d.bmp", long50};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shell::gRecentImageList.paths[i], expected[i]) << i;
    const Items texts = {"~1. " + exact35, "~2. /c.bmp", "~3. /d.bmp", "~4. " + long50.substr(15)};
    for (HWND menu : {Bar(), canvas::PopupMenuWindow()}) {
        ASSERT_NE(menu, 0u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(MenuText(menu, static_cast<uint16_t>(833 + i)), texts[i]) << i;
    }
    // The items stand before the separator and Exit that end the File menu.
    MENUITEM file{};
    SendMessage(Bar(), MM_QUERYITEM, MakeParam(kFileMenu, 1), reinterpret_cast<MPARAM>(&file));
    const auto count = static_cast<int16_t>(SendMessage(file.hwndSubMenu, MM_QUERYITEMCOUNT, 0, 0));
    EXPECT_EQ(SendMessage(file.hwndSubMenu, MM_ITEMIDFROMPOSITION, count - 3, 0), 836u);
    EXPECT_EQ(SendMessage(file.hwndSubMenu, MM_ITEMIDFROMPOSITION, count - 1, 0), 232u);
    ExitProgram();
    shell::gRecentImageList.count = 0;
    shell::ReadRecentImages();
    EXPECT_EQ(shell::gRecentImageList.count, 4);
}

// A JPEG cut short opens as far as it could be read, the rest made up by the decoder, the canvas is
// shown, and the user is told that the file is damaged.
TEST_F(FileDialogsTest, ADamagedJpegOpensAsFarAsItCouldBeReadAndIsReportedDamaged) {
    ASSERT_TRUE(MakeImage("whole.jpg", 160, 120));
    std::ifstream whole(images + "/whole.jpg", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(whole), {}};
    std::ofstream(images + "/cut.jpg", std::ios::binary)
        .write(bytes.data(), std::streamsize(bytes.size() / 2));
    Start();
    ASSERT_TRUE(WaitUntilRunning());
    const HWND dialog = OpenDialog(kOpenCommand, "Open Image");
    ASSERT_NE(dialog, 0u);
    TypeName(dialog, images + "/cut.jpg");
    Key(VK_NEWLINE);
    const HWND box = WaitForTitledWindow("Tintora has encountered an error.");
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(
        ShowsMessage(box, "Tintora has encountered an error.",
                     "The image file format structure is not correct, or does not follow the rules of "
                     "its file format.",
                     MB_OK | MB_ERROR | MB_MOVEABLE));
    ASSERT_EQ(Canvases().size(), 1u);
    EXPECT_EQ(Canvases().front()->width, 160);
    EXPECT_EQ(Canvases().front()->height, 120);
    PressButton(box, "~OK");
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box) && !FileOperationRunning(); }));
    // The picture's top rows are on the screen, not the white of an empty canvas.
    const RECTL client = DesktopRect(WindowFromID(CanvasFrames().front(), FID_CLIENT));
    const int32_t x = (client.xLeft + client.xRight) / 2, y = client.yTop - 5;
    EXPECT_TRUE(WaitFor([&] { return (ScreenPixel(x, y) & 0xFFFFFF) != 0xFFFFFF; }));
    ExitProgram();
}

}  // namespace
}  // namespace program_test
