// System values and colours, the alarm, and pointer shapes.
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/win/win.h"

namespace {

using namespace platform;

TEST(SystemValues, ScreenSizeFollowsTheDisplayAndTheFixedValuesAreSet) {
    // With no display open there is no screen to measure, and the width reads 0.
    EXPECT_EQ(QuerySystemValue(SV_CXSCREEN), 0);
    ASSERT_TRUE(display::OpenDisplay("headless", 320, 200));
    EXPECT_EQ(QuerySystemValue(SV_CXSCREEN), 320);
    EXPECT_EQ(QuerySystemValue(SV_CYSCREEN), 200);
    display::CloseDisplay();
    EXPECT_EQ(SV_CXICON, 38);
    EXPECT_EQ(SV_CYICON, 39);
    for (int32_t index : {SV_CXVSCROLL, SV_CYHSCROLL, SV_CXSIZEBORDER, SV_CYSIZEBORDER, SV_CXICON, SV_CYICON,
                          SV_CXPOINTER, SV_CYPOINTER, SV_CXDLGFRAME, SV_CYDLGFRAME, SV_DBLCLKTIME}) {
        EXPECT_GT(QuerySystemValue(index), 0) << index;
    }
    // An unknown index also reads 0, so the checks above for more than 0 show that each listed
    // index is known.
    EXPECT_EQ(QuerySystemValue(9999), 0);
}

TEST(SystemColors, TheIndicesTheProgramUsesResolve) {
    RGBColor rgb = 1;
    for (int32_t index : {SYSCLR_WINDOW, SYSCLR_DIALOGBACKGROUND, SYSCLR_OUTPUTTEXT, SYSCLR_PRESSEDTEXT,
                          SYSCLR_PAGEBACKGROUND, SYSCLR_BACKGROUND}) {
        EXPECT_TRUE(LookUpSystemColor(index, &rgb)) << index;
    }
    EXPECT_EQ(SYSCLR_WINDOW, -20);
    EXPECT_EQ(SYSCLR_OUTPUTTEXT, -27);
    EXPECT_EQ(SYSCLR_PAGEBACKGROUND, -34);
    EXPECT_EQ(QuerySystemColor(SYSCLR_BACKGROUND), display::kDesktopColor);
    EXPECT_NE(QuerySystemColor(SYSCLR_WINDOW), QuerySystemColor(SYSCLR_WINDOWTEXT));
    // An unknown index makes LookUpSystemColor return false. QuerySystemColor can only return a
    // colour, so there the same failure reads as 0, which is also black.
    EXPECT_FALSE(LookUpSystemColor(-999, &rgb));
    EXPECT_EQ(QuerySystemColor(-999), 0u);
}

TEST(Alarm, EachAlarmIsCounted) {
    // The count belongs to the process, so the test compares with its starting value instead of
    // expecting a fixed number.
    uint32_t before = QueryAlarmCount();
    EXPECT_TRUE(Alarm(WA_NOTE));
    EXPECT_TRUE(Alarm(WA_ERROR));
    // An unknown kind of alarm is refused and not counted, so three calls raise the count by two.
    EXPECT_FALSE(Alarm(77));
    EXPECT_EQ(QueryAlarmCount(), before + 2);
}

TEST(Pointers, SystemAndProgramPointersAndTheWaitPointer) {
    for (int32_t id : {SPTR_ARROW, SPTR_TEXT, SPTR_WAIT, SPTR_MOVE, SPTR_SIZENWSE, SPTR_SIZENESW, SPTR_SIZEWE,
                       SPTR_SIZENS, SPTR_NOTALLOWED}) {
        HPOINTER p = QuerySystemPointer(id);
        // A system pointer's handle has the same number as its id.
        EXPECT_EQ(p, static_cast<HPOINTER>(id));
        display::PointerImage image;
        ASSERT_TRUE(QueryPointerImage(p, &image));
        EXPECT_EQ(image.width, QuerySystemValue(SV_CXPOINTER));
    }
    EXPECT_EQ(QuerySystemPointer(12), 0u);
    EXPECT_FALSE(DestroyPointer(SPTR_ARROW));

    display::PointerImage own;
    own.width = own.height = 2;
    // Four values for 2 by 2 pixels, alpha in the top byte: opaque black, two transparent ones,
    // opaque white.
    own.argb = {0xFF000000, 0, 0, 0xFFFFFFFF};
    HPOINTER mine = CreatePointer(own);
    ASSERT_NE(mine, 0u);
    ASSERT_TRUE(SetPointer(mine));
    EXPECT_EQ(QueryPointer(), mine);
    EXPECT_EQ(display::QueryScreenPointer().argb, own.argb);  // the screen was given the shape
    // The wait pointer only covers the pointer that was set. Switching it off brings back mine
    // without another SetPointer.
    SetWaitPointer(true);
    EXPECT_EQ(QueryPointer(), QuerySystemPointer(SPTR_WAIT));
    EXPECT_EQ(display::QueryScreenPointer().width, 32);
    SetWaitPointer(false);
    EXPECT_EQ(QueryPointer(), mine);
    // Destroying the pointer in use is allowed, and the arrow takes its place. The dead handle is
    // then refused.
    ASSERT_TRUE(DestroyPointer(mine));
    EXPECT_EQ(QueryPointer(), QuerySystemPointer(SPTR_ARROW));
    EXPECT_FALSE(SetPointer(mine));
    EXPECT_NE(CreatePointer(own), mine);  // never reused
    // Three values are left for four pixels, and a shape whose data does not match its size gets
    // no handle.
    own.argb.pop_back();
    EXPECT_EQ(CreatePointer(own), 0u);
}

}  // namespace
