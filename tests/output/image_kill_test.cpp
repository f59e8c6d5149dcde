// A kill request (the operation thread's abort flag) stops a load at the next row, keeping the
// rows stored before it, and stops a save without touching the old file.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "image_file_fixture.h"
#include "output/image_files.h"
#include "platform/sys/sys.h"
#include "tests/platform/sys/task.h"

namespace output_test {
namespace {

using namespace platform;

// Runs body on a thread of the platform layer (which has an abort flag) once Go() is called, so
// that a kill can be requested before the body starts.
class OperationThread {
  public:
    explicit OperationThread(std::function<void()> body)
        : id_(test::StartTask([this, body = std::move(body)] {
              while (!go_.load()) YieldTimeSlice();
              body();
          })) {}
    ThreadId id() const { return id_; }
    bool started() const { return id_ >= 0; }
    void Go() { go_.store(true); }
    bool Join() { return WaitThreadEnd(id_, 60000) != ERROR_TIMEOUT; }

  private:
    std::atomic<bool> go_{false};  // before id_: the thread reads it as soon as it starts
    ThreadId id_;
};

class ImageKill : public ImageFileTest {
  protected:
    TempFolder folder;
};

// The rows handed over before the kill stay in the canvas; the row after it is not stored.
TEST_F(ImageKill, RowCallbackStopsAtTheKillAndKeepsTheRowsStored) {
    MakeCanvas(4, 6);
    int32_t beforeKill[3] = {}, afterKill = 0;
    OperationThread thread([&] {
        ImageKitHeader header{40, 4, 6, 1, 24, 0, 0, 72, 72, 0, 0};
        record.stopFlag = output::kReadWholeImage;
        output::ImageHeaderCallback(&header, &record);
        for (int32_t n = 0; n < 4; ++n) {
            std::vector<uint8_t> row(12, static_cast<uint8_t>(10 * (n + 1)));
            if (n == 3) {
                RequestThreadAbort(QueryCurrentThreadId());
                afterKill = output::LoadRowCallback(row.data(), &record, n);
            } else {
                beforeKill[n] = output::LoadRowCallback(row.data(), &record, n);
            }
        }
    });
    ASSERT_TRUE(thread.started());
    thread.Go();
    ASSERT_TRUE(thread.Join());
    EXPECT_EQ(beforeKill[0] | beforeKill[1] | beforeKill[2], 0);
    EXPECT_EQ(afterKill, -1);
    EXPECT_EQ(record.rowCount, 3);
    for (int32_t n = 0; n < 3; ++n)
        EXPECT_EQ(Row(5 - n), std::vector<uint8_t>(12, uint8_t(10 * (n + 1)))) << n;
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(Row(y), std::vector<uint8_t>(12, 255)) << y;
}

// Killed before its first row, a load gives the canvas nothing and still ends normally.
TEST_F(ImageKill, KilledLoadEndsNormallyWithTheRowsSoFar) {
    MakeCanvas(64, 48);
    for (int32_t y = 0; y < 48; ++y) WriteRow(y, std::vector<uint8_t>(64 * 3, uint8_t(y)));
    const std::string path = folder / "picture.tif";
    ASSERT_EQ(Save(path, IMGLOW_SAVE_TIFF), 0);
    MakeCanvas(64, 48);
    int32_t result = 1;
    OperationThread thread([&] {
        record.stopFlag = output::kReadWholeImage;
        int fd = 0;
        result = output::ReadImageFile(path.c_str(), &record, &fd);
    });
    ASSERT_TRUE(thread.started());
    ASSERT_EQ(RequestThreadAbort(thread.id()), NO_ERROR);
    thread.Go();
    ASSERT_TRUE(thread.Join());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(record.rowCount, 0);
    for (int32_t y = 0; y < 48; ++y) ASSERT_EQ(Row(y), std::vector<uint8_t>(64 * 3, 255)) << y;
}

// The kit's formats and the program's own EPS and CMYK TIFF writers alike.
TEST_F(ImageKill, KilledSaveFailsAndKeepsTheOldFile) {
    for (const int32_t format :
         {int32_t{IMGLOW_SAVE_BMP}, output::kSaveFormatCmykTiff, output::kSaveFormatEps}) {
        MakeCanvas(64, 48);
        const std::string path = folder / ("picture" + std::to_string(format));
        ASSERT_EQ(Save(path, format), 0) << format;
        const std::vector<uint8_t> old = ReadFileBytes(path);
        for (int32_t y = 0; y < 48; ++y) WriteRow(y, std::vector<uint8_t>(64 * 3, uint8_t(y)));
        int32_t result = 0;
        OperationThread thread([&] { result = Save(path, format); });
        ASSERT_TRUE(thread.started());
        ASSERT_EQ(RequestThreadAbort(thread.id()), NO_ERROR);
        thread.Go();
        ASSERT_TRUE(thread.Join());
        EXPECT_NE(result, 0) << format;
        EXPECT_EQ(ReadFileBytes(path), old) << format;
    }
}

}  // namespace
}  // namespace output_test
