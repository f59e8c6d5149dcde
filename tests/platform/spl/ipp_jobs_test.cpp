// Print jobs to real IPP printers (ippeveprinter), one taking PostScript and one raster only,
// reached through libcups as destinations: queues, job properties, drawn pages and raw jobs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/gpi/gpi.h"
#include "platform/spl/spl.h"
#include "tests/support/ipp_printer.h"
#include "tests/support/pwg_page.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_printers.h"

namespace {

using namespace platform;
using testsupport::IppJob;
using testsupport::IppPrinter;

// Sends jobs through the spooler to two live printers and checks what arrived, by job attributes
// and by the kept document files. The printers are started once for the suite and shared, so their
// job lists grow from test to test and jobs are looked up by name. The spooler configuration and
// the PRINTER variable are set again before each test, because tests may change them. Printing is
// asynchronous: a test finishes its job, waits for completion, and only then reads the file.
class IppJobs : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        printers_ = new testsupport::TestPrinters;
        // These two point into the object printers_ owns; they are not freed separately and are
        // valid only as long as it is.
        postScript_ = &printers_->postScript;
        raster_ = &printers_->raster;
    }
    static void TearDownTestSuite() { delete printers_; }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its printers.
        ASSERT_TRUE(printers_->ok()) << "ippeveprinter did not start";
        // libcups takes the default destination from this variable, which makes the result
        // independent of the machine's own setting.
        setenv("PRINTER", "tintora-raster", 1);
        // Needed before each test, since one of them points the spooler at a printer of its own.
        printers_->Configure();
    }
    void TearDown() override { unsetenv("PRINTER"); }

    // The printer's jobs, once a job of each name is complete with its file kept.
    static std::vector<IppJob> CompletedJobs(const IppPrinter& printer,
                                             const std::vector<std::string>& names) {
        std::vector<IppJob> jobs;
        // Completion alone is not enough, because the file is read afterwards; a job counts only
        // once its file is found too. If the wait fails, the failure is recorded and the last list
        // is still returned, so callers check the pointer they look up.
        EXPECT_TRUE(testsupport::WaitFor([&] {
            // Each pass takes a fresh list, which invalidates pointers into the previous one; job
            // pointers therefore stay inside the loop.
            jobs = printer.Jobs();
            for (const std::string& name : names) {
                const IppJob* job = Named(jobs, name);
                if (!job || job->state != IPP_JSTATE_COMPLETED || FileOf(printer, *job).empty()) return false;
            }
            return true;
        }));
        return jobs;
    }
    // The result points into the caller's vector and is null when no job has the name, so the
    // vector must outlive it. With duplicate names the first wins.
    static const IppJob* Named(const std::vector<IppJob>& jobs, const std::string& name) {
        for (const IppJob& job : jobs)
            if (job.name == name) return &job;
        return nullptr;
    }
    // Matches files whose names begin with the job number and a dash. The dash matters: job 1 must
    // not pick up a file of job 12. The path is empty if there is no such file.
    static std::filesystem::path FileOf(const IppPrinter& printer, const IppJob& job) {
        for (const auto& file : printer.JobFiles())
            if (file.filename().string().rfind(std::to_string(job.id) + "-", 0) == 0) return file;
        return {};
    }

    static testsupport::TestPrinters* printers_;
    static IppPrinter* postScript_;
    static IppPrinter* raster_;
};

testsupport::TestPrinters* IppJobs::printers_ = nullptr;
IppPrinter* IppJobs::postScript_ = nullptr;
IppPrinter* IppJobs::raster_ = nullptr;

TEST_F(IppJobs, QueuesAreTheDestinationsUnderShortNames) {
    uint32_t returned = 0, total = 0, needed = 0;
    // Asking without a buffer fails but still reports the number of queues and the bytes needed,
    // which the second call uses.
    EXPECT_EQ(SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed), SPL_BUFFER_TOO_SMALL);
    ASSERT_EQ(total, 2u);
    std::vector<PRQINFO3> queues(total);
    ASSERT_EQ(SplEnumQueue(nullptr, 3, queues.data(), needed, &returned, &total, &needed), SPL_NO_ERROR);
    ASSERT_EQ(returned, 2u);
    // In the order of the CUPS names, each alias at most 9 characters.
    EXPECT_STREQ(queues[0].pszName, "tintora-p");
    // Nine characters of this name give tintora-p. The two names first differ at the ninth, so
    // neither alias needs a number.
    EXPECT_STREQ(queues[0].pszComment, "tintora-postscript");
    EXPECT_STREQ(queues[0].pszDriverName, "IPP.tintora-postscript");
    EXPECT_STREQ(queues[1].pszName, "tintora-r");
    EXPECT_STREQ(queues[1].pszPrinters, "tintora-r");

    char text[260];
    // The text is the alias of the destination named by PRINTER, followed by a semicolon.
    ASSERT_GT(QueryDefaultQueueText(text, sizeof text), 0);
    EXPECT_STREQ(text, "tintora-r;");
    unsetenv("PRINTER");
    EXPECT_EQ(QueryDefaultQueueText(text, sizeof text), 0);  // no default destination
}

TEST_F(IppJobs, JobPropertiesCarryThePrintersDefaultMedia) {
    DRIVDATA props{};
    props.cb = 44;
    std::strcpy(props.szDeviceName, "tintora-raster");
    ASSERT_EQ(PostDeviceModes(&props, "IPP", "tintora-raster", "tintora-r", DPDM_QUERYJOBPROP), DEV_OK);
    // Only the prefix is compared, as the media name itself is up to the printer.
    EXPECT_EQ(std::string(props.options).rfind("media=", 0), 0u) << props.options;
    // The stored length leaves out the terminating zero.
    EXPECT_EQ(props.optionsLength, std::strlen(props.options));
}

TEST_F(IppJobs, PrinterCapabilitiesComeFromTheDestination) {
    struct Case {
        const char* queue;
        int32_t technology;
    };
    // Neither queue is told its technology; the expected values must follow from the formats each
    // printer accepts.
    for (const Case c :
         {Case{"tintora-p", CAPS_TECH_POSTSCRIPT}, Case{"tintora-r", CAPS_TECH_RASTER_PRINTER}}) {
        const DEVOPENSTRUC open{c.queue, "IPP.x", nullptr, "PM_Q_STD"};
        const HDC dc = OpenDC(OD_INFO, "*", 4, &open);
        ASSERT_NE(dc, 0u) << c.queue;
        int32_t caps[CAPS_COUNT];
        // Fetches the capabilities in one call, so each can be indexed by its constant. The
        // resolution check below rounds to nearest: at 300 dots per inch, (3000000 + 127) / 254 is
        // 11811.
        ASSERT_TRUE(QueryDeviceCaps(dc, 0, CAPS_COUNT, caps));
        EXPECT_EQ(caps[CAPS_TECHNOLOGY], c.technology) << c.queue;
        // Pels per metre of the dots per inch; the page is the media at that resolution.
        EXPECT_EQ(caps[CAPS_HORIZONTAL_RESOLUTION], (caps[CAPS_HORIZONTAL_FONT_RES] * 10000 + 127) / 254);
        // Only rough bounds are possible without fixing the media: wider than four inches, and
        // upright.
        EXPECT_GT(caps[CAPS_WIDTH], 4 * caps[CAPS_HORIZONTAL_FONT_RES]);
        EXPECT_GT(caps[CAPS_HEIGHT], caps[CAPS_WIDTH]);
        EXPECT_EQ(CreatePS(dc, nullptr, PU_PELS), 0u);  // an information DC does not draw
        EXPECT_EQ(DevEscape(dc, DEVESC_STARTDOC, 4, "name", nullptr, nullptr), DEVESC_ERROR);
        EXPECT_TRUE(CloseDC(dc));
    }
    const DEVOPENSTRUC unknown{"nosuch", "IPP.x", nullptr, "PM_Q_STD"};
    EXPECT_EQ(OpenDC(OD_INFO, "*", 4, &unknown), 0u);
    // The queue exists, but a device context draws, so the raw type is refused even though the
    // name is right.
    const DEVOPENSTRUC raw{"tintora-r", "IPP.x", nullptr, "PM_Q_RAW"};
    EXPECT_EQ(OpenDC(OD_QUEUED, "*", 4, &raw), 0u);
}

// Two documents on one printer DC: each is one job with the DC's copies and priority, its page
// drawn where the presentation space put it (y upward from the page's lower left).
TEST_F(IppJobs, DrawnDocumentsReachThePrinterAsOneJobEach) {
    const DEVOPENSTRUC open{"tintora-r", "IPP.tintora-raster", nullptr, "PM_Q_STD", nullptr, nullptr, "COP=3",
                            "PRTY=70"};
    const HDC dc = OpenDC(OD_QUEUED, "*", 8, &open);
    ASSERT_NE(dc, 0u);
    int32_t caps[CAPS_COUNT];
    ASSERT_TRUE(QueryDeviceCaps(dc, 0, CAPS_COUNT, caps));
    const SIZEL page{0, 0};
    const HPS ps = CreatePS(dc, &page, PU_PELS | GPIF_LONG | GPIA_ASSOC);
    ASSERT_NE(ps, 0u);
    // The first space is already associated, so this one must fail without disturbing it; the
    // drawing below still uses the first.
    EXPECT_EQ(CreatePS(dc, &page, PU_PELS), 0u);  // one PS a printer DC
    // There is no document to end yet.
    EXPECT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEVESC_ERROR);

    const RECTL red{100, 200, 300, 260};  // near the bottom of the page
    const char first[] = "photo-Composite";
    ASSERT_EQ(DevEscape(dc, DEVESC_STARTDOC, sizeof first - 1, first, nullptr, nullptr), DEV_OK);
    // Documents do not nest. The refused start must leave the open one intact, as its page is
    // checked later.
    EXPECT_EQ(DevEscape(dc, DEVESC_STARTDOC, sizeof first - 1, first, nullptr, nullptr), DEVESC_ERROR);
    // From here colours are given as RGB values, so 0xFF0000 means red rather than an index.
    ASSERT_TRUE(CreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr));
    ASSERT_TRUE(FillRect(ps, &red, 0xFF0000));
    ASSERT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEV_OK);

    const char second[] = "photo-Cyan";
    ASSERT_EQ(DevEscape(dc, DEVESC_STARTDOC, sizeof second - 1, second, nullptr, nullptr), DEV_OK);
    // The colour table went back to its default with the new document: CLR_BLACK is black.
    const RECTL black{0, caps[CAPS_HEIGHT] - 10, 10, caps[CAPS_HEIGHT]};  // the top left corner
    // The box covers the ten highest pel rows, so it lands at raster row 0 if y is turned round
    // correctly.
    ASSERT_TRUE(FillRect(ps, &black, CLR_BLACK));
    ASSERT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEV_OK);
    EXPECT_TRUE(DestroyPS(ps));
    EXPECT_TRUE(CloseDC(dc));

    // Both names are awaited in one call, so the two pointers below refer to the same list and
    // stay valid together.
    const std::vector<IppJob> jobs = CompletedJobs(*raster_, {"photo-Composite", "photo-Cyan"});
    const IppJob* composite = Named(jobs, "photo-Composite");
    const IppJob* cyan = Named(jobs, "photo-Cyan");
    ASSERT_TRUE(composite && cyan);
    // Copies and priority were given once, when the device context was opened, and must hold for
    // the second document as well as the first.
    for (const IppJob* job : {composite, cyan}) {
        EXPECT_EQ(job->copies, 3);
        EXPECT_EQ(job->priority, 70);
        EXPECT_EQ(job->format, "image/pwg-raster");
    }
    testsupport::PwgPage drawn;
    ASSERT_TRUE(testsupport::ReadPwgPage(FileOf(*raster_, *composite), &drawn));
    // The page sent has to match the size the program was told before drawing, or its coordinates
    // would not fit.
    EXPECT_EQ(drawn.width, static_cast<uint32_t>(caps[CAPS_WIDTH]));
    EXPECT_EQ(drawn.height, static_cast<uint32_t>(caps[CAPS_HEIGHT]));
    EXPECT_EQ(drawn.xDpi, static_cast<uint32_t>(caps[CAPS_HORIZONTAL_FONT_RES]));
    // Converts a height above the page's foot into a raster row counted from the top.
    const auto at = [&](const testsupport::PwgPage& p, int32_t x, int32_t yUp) {
        uint8_t rgb[3];
        p.Pixel(static_cast<uint32_t>(x), p.height - 1 - static_cast<uint32_t>(yUp), rgb);
        return std::vector<int>{rgb[0], rgb[1], rgb[2]};
    };
    // The lower left pel and the last pel inside the upper right corner; the box spans x 100 to
    // 299 and y 200 to 259.
    EXPECT_EQ(at(drawn, 100, 200), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(drawn, 299, 259), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(drawn, 300, 259), (std::vector<int>{255, 255, 255}));  // right edge excluded
    EXPECT_EQ(at(drawn, 100, 260), (std::vector<int>{255, 255, 255}));
    ASSERT_TRUE(testsupport::ReadPwgPage(FileOf(*raster_, *cyan), &drawn));
    // The highest y becomes row 0, the top of the raster.
    EXPECT_EQ(at(drawn, 0, caps[CAPS_HEIGHT] - 1), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(at(drawn, 100, 200), (std::vector<int>{255, 255, 255}));  // a fresh page
}

// The plates of a separation go as four raw jobs open at once, written in turn; the printer gets
// each exactly as written.
TEST_F(IppJobs, FourRawJobsOpenAtOncePassTheirBytesUnchanged) {
    const DEVOPENSTRUC open{"tintora-p", "IPP", nullptr, "PM_Q_RAW", nullptr, nullptr, "COP=2", "PRTY=50"};
    const char* plates[] = {"Cyan", "Magenta", "Yellow", "Black"};
    HSPL jobs[4];
    std::string written[4];
    // The four documents are started before the rows are written, so their handles really overlap.
    for (int k = 0; k < 4; ++k) {
        jobs[k] = SplQmOpen("*", 8, &open);
        ASSERT_NE(jobs[k], 0u);
        // A control character in the canvas name does not reach the job name.
        ASSERT_TRUE(SplQmStartDoc(jobs[k], (std::string("pic\x07-") + plates[k]).c_str()));
        // Keeps a copy of what each job was given, to compare with the printer's file at the end.
        written[k] = "%!PS\n% plate " + std::string(plates[k]) + "\n";
        ASSERT_TRUE(SplQmWrite(jobs[k], static_cast<int32_t>(written[k].size()), written[k].data()));
    }
    for (int row = 0; row < 50; ++row)
        for (int k = 0; k < 4; ++k) {
            // The digit depends on both row and plate: row 0 gives 0, 1, 2, 3 and row 15 gives F,
            // 0, 1, 2. Bytes that strayed into another job, or rows out of order, would therefore
            // show.
            const std::string line = std::string(64, "0123456789ABCDEF"[(row + k) % 16]) + "\n";
            written[k] += line;
            ASSERT_TRUE(SplQmWrite(jobs[k], static_cast<int32_t>(line.size()), line.data()));
        }
    for (int k = 0; k < 4; ++k) {
        written[k] += ">\nshowpage\n";
        // The length is 11: the bracket, a newline, eight letters and a newline.
        ASSERT_TRUE(SplQmWrite(jobs[k], 11, ">\nshowpage\n"));
        ASSERT_TRUE(SplQmEndDoc(jobs[k]));
        EXPECT_FALSE(SplQmWrite(jobs[k], 1, "x"));  // the document has ended
        // Ending the document does not release the handle; the close does, and a second close of
        // it fails.
        EXPECT_TRUE(SplQmClose(jobs[k]));
        EXPECT_FALSE(SplQmClose(jobs[k]));
    }
    const std::vector<IppJob> done =
        CompletedJobs(*postScript_, {"pic-Cyan", "pic-Magenta", "pic-Yellow", "pic-Black"});
    for (int k = 0; k < 4; ++k) {
        // The jobs may be listed in any order, so each is found by its plate name.
        const IppJob* job = Named(done, std::string("pic-") + plates[k]);
        ASSERT_TRUE(job) << plates[k];
        EXPECT_EQ(job->format, "application/postscript");
        EXPECT_EQ(job->copies, 2);
        // The whole file is compared, so an added header, a changed line end or a lost byte would
        // fail.
        EXPECT_EQ(testsupport::ReadWholeFile(FileOf(*postScript_, *job)), written[k]) << plates[k];
    }
}

// A killed print leaves nothing half-sent: the printer never sees the aborted job, and the job
// written after it prints.
TEST_F(IppJobs, AnAbortedRawJobNeverReachesThePrinter) {
    const DEVOPENSTRUC open{"tintora-p", "IPP", nullptr, "PM_Q_RAW"};
    const HSPL killed = SplQmOpen("*", 4, &open);
    ASSERT_NE(killed, 0u);
    ASSERT_TRUE(SplQmStartDoc(killed, "killed-Composite"));
    ASSERT_TRUE(SplQmWrite(killed, 5, "%!PS\n"));
    // The abort also ends the life of the handle, so the later write and close are refused.
    EXPECT_TRUE(SplQmAbort(killed));
    EXPECT_FALSE(SplQmWrite(killed, 1, "x"));
    EXPECT_FALSE(SplQmClose(killed));

    const HSPL after = SplQmOpen("*", 4, &open);
    ASSERT_TRUE(SplQmStartDoc(after, "after-Composite"));
    ASSERT_TRUE(SplQmWrite(after, 5, "%!PS\n"));
    ASSERT_TRUE(SplQmClose(after));  // a document still open is ended by the close
    // Waiting for the later job gives an aborted one the chance to turn up, which makes its
    // absence below meaningful.
    const std::vector<IppJob> jobs = CompletedJobs(*postScript_, {"after-Composite"});
    EXPECT_TRUE(Named(jobs, "after-Composite"));
    EXPECT_FALSE(Named(jobs, "killed-Composite"));
}

// A printer that takes no raster gets a drawn page as PostScript; Ghostscript renders it with the
// drawing where it was put (here the lower left quarter of the page, red).
TEST_F(IppJobs, APrinterWithoutRasterGetsTheDrawnPageAsPostScript) {
    IppPrinter printer("tintora-psonly", "application/postscript");
    ASSERT_TRUE(printer.ok());
    SpoolerConfiguration configuration;
    // Only the printer listed next is offered, whatever else the system knows.
    configuration.systemDestinations = false;
    configuration.printers = {{printer.name(), printer.uri()}};
    ConfigureSpooler(configuration);

    // The alias is again the first nine characters. It equals that of the suite's PostScript
    // printer, but that one is not in this configuration.
    const DEVOPENSTRUC open{"tintora-p", "IPP.tintora-psonly", nullptr, "PM_Q_STD"};
    const HDC dc = OpenDC(OD_QUEUED, "*", 4, &open);
    ASSERT_NE(dc, 0u);
    int32_t caps[CAPS_COUNT];
    ASSERT_TRUE(QueryDeviceCaps(dc, 0, CAPS_COUNT, caps));
    EXPECT_EQ(caps[CAPS_TECHNOLOGY], CAPS_TECH_POSTSCRIPT);
    const HPS ps = CreatePS(dc, nullptr, PU_PELS | GPIA_ASSOC);
    ASSERT_EQ(DevEscape(dc, DEVESC_STARTDOC, 9, "ps-drawn1", nullptr, nullptr), DEV_OK);
    ASSERT_TRUE(CreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr));
    // Half the width and half the height from the origin at the lower left.
    const RECTL quarter{0, 0, caps[CAPS_WIDTH] / 2, caps[CAPS_HEIGHT] / 2};
    ASSERT_TRUE(FillRect(ps, &quarter, 0xFF0000));
    ASSERT_EQ(DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEV_OK);
    DestroyPS(ps);
    CloseDC(dc);

    const std::vector<IppJob> jobs = CompletedJobs(printer, {"ps-drawn1"});
    const IppJob* job = Named(jobs, "ps-drawn1");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->format, "application/postscript");
    const std::string ppm = printer.spool() + "/drawn.ppm";
    std::string output;
    // A rendering at 20 dots per inch is small and enough for sampling large areas. Error output
    // joins the normal output so that a failed run can show it.
    ASSERT_EQ(testsupport::RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r20 -sOutputFile='" +
                                          ppm + "' '" + FileOf(printer, *job).string() + "' 2>&1",
                                      &output),
              0)
        << output;
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> std::ws;
    while (in.peek() == '#') in.ignore(1 << 16, '\n');  // Ghostscript's comment line
    in >> width >> height >> maximum;
    // Exactly one white space character separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to have the value of a space or newline.
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_GT(width, 0) << output;
    ASSERT_GT(height, 0);
    // Three bytes a pixel; the cast makes the product a size_t from the start.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    // PPM rows run top-down.
    const auto at = [&](int x, int y) {
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The samples lie in the middle of their quarters, away from edges that rounding could move.
    // The lower left is three quarters down because rows run from the top.
    EXPECT_EQ(at(width / 4, height * 3 / 4), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(width * 3 / 4, height / 4), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(at(width * 3 / 4, height * 3 / 4), (std::vector<int>{255, 255, 255}));
}

TEST_F(IppJobs, RawJobsAreRefusedWithoutAQueueOrTheRawType) {
    const DEVOPENSTRUC unknown{"nosuch", "IPP", nullptr, "PM_Q_RAW"};
    // Each refused open returns 0, so there is no handle to close in this test.
    EXPECT_EQ(SplQmOpen("*", 4, &unknown), 0u);
    const DEVOPENSTRUC drawn{"tintora-p", "IPP", nullptr, "PM_Q_STD"};
    EXPECT_EQ(SplQmOpen("*", 4, &drawn), 0u);
    const DEVOPENSTRUC raw{"tintora-p", "IPP", nullptr, "PM_Q_RAW"};
    // The queue is valid here, but the first argument has to be the asterisk.
    EXPECT_EQ(SplQmOpen("LPT1", 4, &raw), 0u);
    // The type is the fourth item, so with a count of 3 it is not seen and the job is not known to
    // be raw.
    EXPECT_EQ(SplQmOpen("*", 3, &raw), 0u);
    EXPECT_FALSE(SplQmWrite(0x7FFFFFFF, 1, "x"));
}

}  // namespace
