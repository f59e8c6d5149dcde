// The folder queue: one file per job, named by its document, with copies and priority in the
// folder's job list; drawn pages as PWG raster files.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/gpi/gpi.h"
#include "platform/spl/spl.h"
#include "tests/support/pwg_page.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Runs raw and drawn jobs through the spooler and judges them by what is left on disk. The fixture
// gives each test an empty folder and points the process-wide spooler configuration at it, so a
// test must finish with its handles before the folder is removed. Raw jobs go through the spool
// handle calls; drawn ones through a device context whose STARTDOC and ENDDOC escapes bracket the
// page. Results are then read back as file names, job list lines or raster pixels.
class FolderQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps two runs at the same time apart; tests within one process share the
        // path, which is why it is emptied here as well as in TearDown.
        folder_ = fs::path(::testing::TempDir()) / ("tn-folder-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        Configure(false);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // Replaces the whole spooler configuration, so a test may call it again midway; device
    // contexts opened afterwards follow the new setting.
    void Configure(bool postScript) {
        SpoolerConfiguration configuration;
        configuration.kind = SpoolerConfiguration::Kind::Folder;
        configuration.folder = folder_.string();
        configuration.folderPostScript = postScript;
        ConfigureSpooler(configuration);
    }
    // The directory iterator throws if the folder is missing, so an empty result also shows that
    // the folder itself exists.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, and the expected lists rely on byte order: '-' sorts
        // before '.', which puts photo-Composite-2.ps ahead of photo-Composite.ps.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Takes one job from open to close, stopping at the first call that fails. There is no
    // SplQmEndDoc: closing the job ends the document.
    static bool RawJob(const char* name, const std::string& text, const char* copies = "COP=1") {
        const DEVOPENSTRUC open{"FOLDER", "FOLDER", nullptr, "PM_Q_RAW", nullptr, nullptr, copies, "PRTY=50"};
        // The count says how many items of the structure are valid; 8 is needed to reach the
        // priority, the last one given.
        const HSPL job = SplQmOpen("*", 8, &open);
        return job && SplQmStartDoc(job, name) &&
               SplQmWrite(job, static_cast<int32_t>(text.size()), text.data()) && SplQmClose(job);
    }

    fs::path folder_;
};

TEST_F(FolderQueue, EachRawJobIsOneFileNamedByItsDocument) {
    ASSERT_TRUE(RawJob("photo-Composite", "%!PS\nshowpage\n", "COP=4"));
    ASSERT_TRUE(RawJob("photo-Composite", "%!PS\n% again\n"));
    // A document name must not lead out of the folder: the leading dot and the slash become
    // underscores and the control character is dropped, giving _._up.
    ASSERT_TRUE(RawJob("../up\x01", "%!PS\n"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"_._up.ps", "jobs.txt", "photo-Composite-2.ps",
                                                 "photo-Composite.ps"}));
    EXPECT_EQ(testsupport::ReadWholeFile(folder_ / "photo-Composite.ps"), "%!PS\nshowpage\n");
    EXPECT_EQ(testsupport::ReadWholeFile(folder_ / "photo-Composite-2.ps"), "%!PS\n% again\n");
    // The list is in the order the jobs were written, unlike the sorted names above, and keeps the
    // copies of each job apart even where two share a document name.
    EXPECT_EQ(testsupport::ReadWholeFile(folder_ / "jobs.txt"),
              "photo-Composite.ps\tcopies=4\tpriority=50\t\n"
              "photo-Composite-2.ps\tcopies=1\tpriority=50\t\n"
              "_._up.ps\tcopies=1\tpriority=50\t\n");
}

TEST_F(FolderQueue, AnAbortedJobLeavesNoFile) {
    const DEVOPENSTRUC open{"FOLDER", "FOLDER", nullptr, "PM_Q_RAW"};
    const HSPL job = SplQmOpen("*", 4, &open);
    ASSERT_TRUE(SplQmStartDoc(job, "killed"));
    ASSERT_TRUE(SplQmWrite(job, 4, "%!PS"));
    EXPECT_TRUE(SplQmAbort(job));
    // The job list is missing too, so an aborted job is not recorded either.
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(FolderQueue, TheTechnologyFollowsTheConfiguration) {
    const DEVOPENSTRUC open{"FOLDER", "FOLDER.Raster", nullptr, "PM_Q_STD"};
    // The same driver name is opened both times, so the differing answer can only come from the
    // configuration.
    for (const bool postScript : {false, true}) {
        Configure(postScript);
        const HDC dc = OpenDC(OD_INFO, "*", 4, &open);
        ASSERT_NE(dc, 0u);
        int32_t technology = 0;
        ASSERT_TRUE(QueryDeviceCaps(dc, CAPS_TECHNOLOGY, 1, &technology));
        EXPECT_EQ(technology, postScript ? CAPS_TECH_POSTSCRIPT : CAPS_TECH_RASTER_PRINTER);
        CloseDC(dc);
    }
}

TEST_F(FolderQueue, ADrawnPageIsARasterFileAndAnOpenOneIsDroppedAtClose) {
    const DEVOPENSTRUC open{"FOLDER", "FOLDER.Raster", nullptr, "PM_Q_STD",
                            nullptr,  nullptr,         "COP=2", "PRTY=9"};
    const HDC dc = OpenDC(OD_QUEUED, "*", 8, &open);
    ASSERT_NE(dc, 0u);
    const HPS ps = CreatePS(dc, nullptr, PU_PELS | GPIA_ASSOC);
    ASSERT_NE(ps, 0u);
    const POINTL origin{0, 0};
    EXPECT_TRUE(Move(ps, &origin));  // no document yet: nothing to draw on, and no harm
    ASSERT_EQ(DevEscape(dc, DEVESC_STARTDOC, 4, "page", nullptr, nullptr), DEV_OK);
    // Left, bottom, right and top, with y counted upward from the foot of the page.
    const RECTL box{10, 20, 30, 40};
    ASSERT_TRUE(FillRect(ps, &box, CLR_BLACK));
    ASSERT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEV_OK);
    // This document is never ended, so closing the device context must discard it without a file
    // or a line in the job list.
    ASSERT_EQ(DevEscape(dc, DEVESC_STARTDOC, 7, "dropped", nullptr, nullptr), DEV_OK);
    DestroyPS(ps);
    EXPECT_TRUE(CloseDC(dc));
    EXPECT_EQ(Files(), (std::vector<std::string>{"jobs.txt", "page.pwg"}));
    EXPECT_EQ(testsupport::ReadWholeFile(folder_ / "jobs.txt"), "page.pwg\tcopies=2\tpriority=9\t\n");

    testsupport::PwgPage page;
    ASSERT_TRUE(testsupport::ReadPwgPage((folder_ / "page.pwg").string(), &page));
    // 210 mm is 2480.3 pels and 297 mm is 3507.9 at this resolution; both are rounded down.
    EXPECT_EQ(page.width, 2480u);  // A4 at 300 dpi
    EXPECT_EQ(page.height, 3507u);
    uint8_t rgb[3];
    // Raster rows run from the top, so y 20 is row 3507 - 1 - 20 = 3486. The box's lower left pel
    // is painted, while x 30, its right edge, stays white.
    page.Pixel(10, page.height - 1 - 20, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
    page.Pixel(30, page.height - 1 - 20, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3 * 255);
}

}  // namespace

namespace {

// The print engine makes the printer DC on its operation thread and blits the composite page on
// a thread of its own: the page is stretched from a memory bitmap and ended there.
TEST_F(FolderQueue, APageStartedOnOneThreadIsBlittedAndEndedOnAnother) {
    const DEVOPENSTRUC open{"FOLDER", "FOLDER.Raster", nullptr, "PM_Q_STD"};
    const HDC printer = OpenDC(OD_QUEUED, "*", 4, &open);
    const HPS printerPs = CreatePS(printer, nullptr, PU_PELS | GPIA_ASSOC);
    ASSERT_EQ(DevEscape(printer, DEVESC_STARTDOC, 5, "blit1", nullptr, nullptr), DEV_OK);

    // A 2 x 2 image, bottom row blue then red, top row green then white, in a memory DC made
    // compatible with the printer.
    EXPECT_EQ(OpenMemoryDC("*", "OTHER.Driver", printer), 0u);
    // The driver name has to match the printer's, as the refused open above shows.
    const HDC memory = OpenMemoryDC("*", "FOLDER.Raster", printer);
    ASSERT_NE(memory, 0u);
    const HPS memoryPs = CreatePS(memory, nullptr, PU_PELS);
    BITMAPINFOHEADER2 header{sizeof header, 2, 2, 1, 24, 0, 0, 0, 0, 0};
    // Each pel is blue, green, red. Two pels take 6 bytes and rows are padded to a multiple of 4,
    // so each row ends in two zero bytes and takes 8.
    const uint8_t rows[] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
    const HBITMAP bitmap = CreateBitmap(memoryPs, &header, CBM_INIT, rows, &header);
    ASSERT_NE(SetBitmap(memoryPs, bitmap), HBM_ERROR);

    bool ended = false;
    std::thread page([&] {
        // Target corners first, then source corners. The 2 x 2 source fills 200 x 200 pels, so
        // each source pel becomes a square of 100.
        const POINTL points[4] = {{100, 100}, {300, 300}, {0, 0}, {2, 2}};
        EXPECT_EQ(BitBlt(printerPs, memoryPs, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
        ended = DevEscape(printer, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr) == DEV_OK;
    });
    // The join must come before ended is read and before the handles used by the thread are
    // destroyed.
    page.join();
    ASSERT_TRUE(ended);
    // Takes the bitmap out of the memory device context before deleting it; each presentation
    // space then goes before its device context.
    SetBitmap(memoryPs, 0);
    DeleteBitmap(bitmap);
    DestroyPS(memoryPs);
    CloseDC(memory);
    DestroyPS(printerPs);
    CloseDC(printer);

    testsupport::PwgPage drawn;
    ASSERT_TRUE(testsupport::ReadPwgPage((folder_ / "blit1.pwg").string(), &drawn));
    // Reads a pel by its height above the foot of the page, turning it into a row from the top.
    const auto at = [&](uint32_t x, uint32_t yUp) {
        uint8_t rgb[3];
        drawn.Pixel(x, drawn.height - 1 - yUp, rgb);
        return std::vector<int>{rgb[0], rgb[1], rgb[2]};
    };
    // One sample from each enlarged pel, taken at outer corners of the target, so a flipped,
    // shifted or short blit shows.
    EXPECT_EQ(at(100, 100), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(299, 199), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(100, 299), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(at(299, 299), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(at(300, 300), (std::vector<int>{255, 255, 255}));  // paper outside the target
    // One pel left of the target, beside the blue square: a blit starting too early would colour
    // it.
    EXPECT_EQ(at(99, 150), (std::vector<int>{255, 255, 255}));
}

}  // namespace
