// The process clipboard: one opener at a time, bitmaps it owns, and calls refused while closed.
#include "platform/win/clipboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/gpi/gpi.h"

namespace {

using namespace platform;

// Builds small 24-bit bitmaps, hands their handles to the clipboard and then asks the graphics
// interface whether each handle still exists, which is how the tests see who owns it. The
// clipboard is shared by the process, so a second opener is simply another thread, and what one
// test leaves on it would be seen by the next. No window or display is created.
HBITMAP MakeBitmap(uint32_t cx, uint32_t cy) {
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = cx;
    header.cy = cy;
    header.cPlanes = 1;
    header.cBitCount = 24;
    return CreateBitmap(0, &header, 0, nullptr, nullptr);
}

// Only the success of the query counts; the header it fills is thrown away.
bool Exists(HBITMAP bitmap) {
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    return QueryBitmapParameters(bitmap, &header);
}

class ClipboardTest : public ::testing::Test {
  protected:
    // Closing leaves the bitmap on the clipboard, so it is emptied here; otherwise the first query
    // of a later test could find an old one.
    void TearDown() override {
        if (OpenClipboard(0)) {
            EmptyClipboard(0);
            CloseClipboard(0);
        }
    }
};

TEST_F(ClipboardTest, ABitmapPutOnItIsThereForTheNextOpenerUntilEmptied) {
    const HBITMAP bitmap = MakeBitmap(40, 30);
    ASSERT_NE(bitmap, 0u);
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_EQ(QueryClipboardData(0, CF_BITMAP), 0u) << "nothing on it yet";
    ASSERT_TRUE(SetClipboardData(0, bitmap, CF_BITMAP));
    ASSERT_TRUE(CloseClipboard(0));

    // Stays 0 if the thread cannot open the clipboard, so that failure shows up as a mismatch with
    // the bitmap. It is read only after the join.
    uintptr_t seen = 0;
    std::thread other([&] {
        if (!OpenClipboard(0)) return;
        seen = QueryClipboardData(0, CF_BITMAP);
        CloseClipboard(0);
    });
    other.join();
    EXPECT_EQ(seen, bitmap);

    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_TRUE(EmptyClipboard(0));
    EXPECT_EQ(QueryClipboardData(0, CF_BITMAP), 0u);
    EXPECT_TRUE(CloseClipboard(0));
    EXPECT_FALSE(Exists(bitmap)) << "the clipboard owned the bitmap and deleted it";
}

TEST_F(ClipboardTest, ANewBitmapReplacesAndDeletesTheOldOne) {
    const HBITMAP first = MakeBitmap(4, 4), second = MakeBitmap(8, 2);
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_TRUE(SetClipboardData(0, first, CF_BITMAP));
    ASSERT_TRUE(SetClipboardData(0, first, CF_BITMAP)) << "the same bitmap again is kept";
    EXPECT_TRUE(Exists(first));
    ASSERT_TRUE(SetClipboardData(0, second, CF_BITMAP));
    EXPECT_EQ(QueryClipboardData(0, CF_BITMAP), second);
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(CloseClipboard(0));
}

TEST_F(ClipboardTest, CallsAreRefusedUnlessTheCallerHasItOpen) {
    const HBITMAP bitmap = MakeBitmap(2, 2);
    // A refused call must not take or delete the bitmap: the same handle is accepted further down.
    EXPECT_FALSE(SetClipboardData(0, bitmap, CF_BITMAP));
    EXPECT_FALSE(EmptyClipboard(0));
    EXPECT_FALSE(CloseClipboard(0));
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_FALSE(OpenClipboard(0)) << "a second open by the same thread";
    EXPECT_FALSE(SetClipboardData(0, bitmap, 7)) << "only bitmaps";
    EXPECT_FALSE(SetClipboardData(0, 0xDEAD, CF_BITMAP)) << "no such bitmap";
    EXPECT_TRUE(SetClipboardData(0, bitmap, CF_BITMAP));
    EXPECT_EQ(QueryClipboardData(0, 7), 0u);
    ASSERT_TRUE(CloseClipboard(0));
    EXPECT_EQ(QueryClipboardData(0, CF_BITMAP), 0u) << "closed: nothing is read";
    EXPECT_TRUE(Exists(bitmap));
}

TEST_F(ClipboardTest, AnotherThreadWaitsUntilTheOpenerCloses) {
    ASSERT_TRUE(OpenClipboard(0));
    std::atomic<bool> opened{false};
    std::thread other([&] {
        if (OpenClipboard(0)) {
            opened = true;
            CloseClipboard(0);
        }
    });
    // Gives the thread time to reach its open. The join has to come after the close below, or both
    // threads would wait for each other.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(opened) << "still open here";
    EXPECT_TRUE(CloseClipboard(0));
    other.join();
    EXPECT_TRUE(opened);
}

}  // namespace
