// The JPEG quality is set on one thread and used by saves on others.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "kit_test_support.h"

namespace imgkit_test {
namespace {

using namespace platform;

// Each thread is joined before the next step, so the quality is set before the save begins and the
// result is written before it is read. A setting kept per thread would not reach the saver.
uintmax_t JpegSizeSavedOnAnotherThread(const TempDirectory& dir, int32_t quality, const char* name) {
    std::thread setter([quality] { IMGLOW_set_comp_quality(quality); });
    setter.join();
    int32_t result = -100;
    TestPicture picture = MakeSmoothPicture(64, 64);
    std::thread saver([&] { result = SavePicture(dir / name, picture, IMGLOW_SAVE_JPEG); });
    saver.join();
    EXPECT_EQ(result, IMGLOW_OK);
    return std::filesystem::file_size(dir / name);
}

TEST(ImgkitJpegQuality, SetOnOneThreadIsUsedOnAnother) {
    TempDirectory dir;
    uintmax_t coarse = JpegSizeSavedOnAnotherThread(dir, 5, "coarse.jpg");
    uintmax_t fine = JpegSizeSavedOnAnotherThread(dir, 95, "fine.jpg");
    EXPECT_LT(coarse * 2, fine);
    // Out-of-range qualities are held to 1..100.
    EXPECT_EQ(JpegSizeSavedOnAnotherThread(dir, 500, "over.jpg"),
              JpegSizeSavedOnAnotherThread(dir, 100, "top.jpg"));
    // The two arguments may be evaluated in either order; each call sets its own quality before it
    // saves, so the sizes do not depend on it.
    EXPECT_EQ(JpegSizeSavedOnAnotherThread(dir, -3, "under.jpg"),
              JpegSizeSavedOnAnotherThread(dir, 1, "one.jpg"));
}

// Loads and saves on several threads at once (each canvas has its own operation thread).
TEST(ImgkitConcurrency, LoadsAndSavesRunOnSeveralThreadsAtOnce) {
    TempDirectory dir;
    TestPicture picture = MakeTrueColorPicture(33, 17);
    std::vector<std::thread> threads;
    // One slot for each thread, so the counts need no lock; they are read only after all the
    // joins.
    std::vector<int> matches(6, 0);
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own file, so only the kit itself is shared between them.
            auto path = dir / ("picture" + std::to_string(t));
            int32_t code = t % 2 ? IMGLOW_SAVE_TIFF_LZW : IMGLOW_SAVE_IFF;
            for (int i = 0; i < 5; ++i) {
                // A failed save ends this thread's loop, which leaves its count below 5 for the
                // check at the end.
                if (SavePicture(path, picture, code) != IMGLOW_OK) return;
                if (LoadPicture(path).rows == picture.rows) ++matches[t];
            }
        });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 6; ++t) EXPECT_EQ(matches[t], 5) << t;
}

}  // namespace
}  // namespace imgkit_test
