// Drags between windows of two threads: the questions the targets are asked, the pointer shown
// meanwhile, the drop on a window that takes it, and the drags that end without one.
#include "platform/win/drag_drop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "platform/display/display.h"
#include "tests/platform/win/input_driver.h"
#include "tests/platform/win/ui_thread.h"

namespace wintest {
namespace {

// A 4 x 2 red icon with its hot spot in the corner.
display::PointerImage Icon() {
    display::PointerImage image;
    image.width = 4;
    image.height = 2;
    // 4 x 2 gives 8 pixels, each with full alpha in the top byte and then full red.
    image.argb.assign(8, 0xFFFF0000u);
    return image;
}

// The source lives on the thread near and the target on far, and Handle runs on whichever thread
// owns the window. The values it shares with the test thread are therefore mostly atomics.
class DragDropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheJournal().Clear();
        ASSERT_TRUE(display::OpenDisplay("headless", 300, 200));
        InitializeAnchorBlock();
        source = MakeRecorder(near, HWND_DESKTOP, 0, 0, 100, 100);
        // The source covers x 0 to 99 and the target 150 to 249, so a pointer between them, such
        // as at 120, is over the desktop.
        target = MakeRecorder(far, HWND_DESKTOP, 150, 0, 100, 100);
        icon = CreatePointer(Icon());
        SetExtraHandler([this](HWND hwnd, uint32_t msg, MPARAM mp1, MPARAM, MRESULT* result) {
            return Handle(hwnd, msg, mp1, result);
        });
        ASSERT_TRUE(WaitUntilIdle(2000));
        // Creating the windows was recorded too; clearing once all is idle leaves just the drag's
        // messages to count.
        TheJournal().Clear();
    }
    void TearDown() override {
        // The handler refers to this fixture, so it goes first. The threads then stop before the
        // pointer and the display they use are taken away.
        SetExtraHandler(nullptr);
        near.Stop();
        far.Stop();
        DestroyPointer(icon);
        display::CloseDisplay();
    }

    // The source drags one item when its drag begins; the target answers as `answer` says.
    bool Handle(HWND hwnd, uint32_t msg, MPARAM mp1, MRESULT* result) {
        // Drag doesn't return until the drag is over, so this call stays inside the source's
        // message while the test moves the pointer and releases the button.
        if (hwnd == source && msg == WM_BEGINDRAG) {
            DRAGINFO* info = AllocDragInfo(1);
            std::strcpy(QueryDragItem(info, 0)->type, "Unknown");
            const DRAGIMAGE image{icon, -10, -12};
            // Stored after Drag returns: the window that took the drop, or 0 if there was none.
            // The record is freed here by the side that allocated it.
            dropped = Drag(source, info, &image);
            FreeDragInfo(info);
            *result = 1;
            return true;
        }
        if (hwnd != target) return false;
        // mp1 is a drag record just for the drag messages, so the pointer must not be followed
        // before msg has been checked.
        auto* info = reinterpret_cast<DRAGINFO*>(mp1);
        if (msg == DM_DRAGOVER) {
            overFrom = info->hwndSource;
            pointerOver = QueryPointer();
            *result = MakeParam(answer, DO_UNKNOWN);
            return true;
        }
        // The type is copied because the source frees the record when its Drag returns.
        if (msg == DM_DROP) droppedType = QueryDragItem(info, 0)->type;
        return false;
    }

    // Button 2 down in the source and moved past the drag distance.
    void BeginDrag() {
        ASSERT_TRUE(PressButton(50, 50, 2));
        ASSERT_TRUE(MovePointer(70, 50));
        // The source holds the capture while Drag runs, which tells a started drag from a mere
        // press.
        ASSERT_EQ(QueryCapture(), source) << "the drag runs";
    }

    size_t Count(uint32_t msg) const { return TheJournal().Of(target, msg).size(); }

    UiThread near, far;
    HWND source = 0, target = 0;
    HPOINTER icon = 0;
    std::atomic<uint16_t> answer{DOR_DROP};
    // dropped starts at 1, which is neither 0 nor the target, so a Drag that has not returned
    // can't pass for a finished one.
    std::atomic<HWND> dropped{1}, overFrom{0};
    std::atomic<HPOINTER> pointerOver{0};
    std::string droppedType;
};

TEST_F(DragDropTest, AWindowOfAnotherThreadThatTakesTheDragGetsTheDrop) {
    BeginDrag();
    ASSERT_TRUE(MovePointer(200, 50));
    EXPECT_EQ(overFrom, source);
    EXPECT_EQ(TheJournal().Of(target, DM_DRAGOVER)[0].thread, far.Id()) << "asked on its own thread";
    // The point is in desktop coordinates; relative to the target, which starts at 150, x would be
    // 50.
    const POINTL at = ParamPoint(TheJournal().Of(target, DM_DRAGOVER)[0].mp2);
    EXPECT_EQ(at.x, 200);
    EXPECT_EQ(at.y, 50);

    display::PointerImage shown;
    ASSERT_TRUE(QueryPointerImage(QueryPointer(), &shown));
    // The icon lies 10 pels left of the hot spot and 12 below it: 11 x 13 pels hold both.
    EXPECT_EQ(shown.width, 11);
    EXPECT_EQ(shown.height, 13);
    EXPECT_EQ(shown.hotX, 10);
    EXPECT_EQ(shown.hotY, 12);
    // Pixel rows run from the top, while hotY counts from the bottom. The hot spot is thus in row
    // 0, column 10, and the two-row icon fills rows 11 and 12: index 121 is its first pixel and 12
    // * 11 + 3 = 135 its last.
    EXPECT_EQ(shown.argb[size_t(11) * 11], 0xFFFF0000u) << "the icon's top-left pixel";
    EXPECT_EQ(shown.argb[size_t(12) * 11 + 3], 0xFFFF0000u) << "its bottom-right pixel";
    EXPECT_EQ(shown.argb[10], 0u) << "the hot spot itself is clear";

    ASSERT_TRUE(MovePointer(120, 50));
    EXPECT_EQ(Count(DM_DRAGLEAVE), 1u) << "left for the desktop";
    EXPECT_EQ(QueryPointer(), QuerySystemPointer(SPTR_NOTALLOWED));

    // Back over the target, which has to accept again after the leave before the release can drop
    // there.
    ASSERT_TRUE(MovePointer(210, 60));
    ASSERT_TRUE(ReleaseButton(210, 60, 2));
    EXPECT_EQ(dropped, target);
    EXPECT_EQ(Count(DM_DROP), 1u);
    EXPECT_EQ(droppedType, "Unknown");
    EXPECT_EQ(QueryCapture(), 0u) << "capture and pointer are given back";
    EXPECT_EQ(QueryPointer(), QuerySystemPointer(SPTR_ARROW));
    EXPECT_TRUE(TheJournal().Of(source, WM_ENDDRAG).empty()) << "the drag took its end itself";
}

TEST_F(DragDropTest, RefusalsAndEscapeEndTheDragWithoutADrop) {
    struct Case {
        uint16_t answer;
        bool escape;
    } const cases[] = {{DOR_NODROP, false}, {DOR_NEVERDROP, false}, {DOR_DROP, true}};
    for (const Case& c : cases) {
        // The cases share the windows, so the journal, the answer and the result are reset for
        // each.
        TheJournal().Clear();
        answer = c.answer;
        dropped = 1;
        // Escape goes to the window with the focus, and the focus is set on the thread that owns
        // the source.
        near.Run([this] { SetFocus(source); });
        BeginDrag();
        ASSERT_TRUE(MovePointer(200, 50));
        ASSERT_TRUE(MovePointer(205, 50));
        EXPECT_EQ(Count(DM_DRAGOVER), c.answer == DOR_NEVERDROP ? 1u : 2u)
            << "a window that never takes it is not asked again";
        // Compares two truths, so it checks both ways: the sign is shown for the refusals and not
        // shown for DOR_DROP.
        EXPECT_EQ(QueryPointer() == QuerySystemPointer(SPTR_NOTALLOWED), c.answer != DOR_DROP);
        if (c.escape) {
            ASSERT_TRUE(PressKey(VK_ESC));
        }
        // After Escape the drag is already over with the button still down, so this release must
        // not drop anything.
        ASSERT_TRUE(ReleaseButton(205, 50, 2));
        EXPECT_EQ(dropped, 0u) << "answer " << c.answer;
        EXPECT_EQ(Count(DM_DROP), 0u);
        EXPECT_EQ(Count(DM_DRAGLEAVE), 1u);
        EXPECT_EQ(QueryCapture(), 0u);
    }
}

TEST_F(DragDropTest, RecordsHoldOneToTheMostItemsAndDragsNeedTheCallersWindow) {
    EXPECT_EQ(AllocDragInfo(0), nullptr);
    EXPECT_EQ(AllocDragInfo(kMostDragItems + 1), nullptr) << "no memory for it";
    DRAGINFO* info = AllocDragInfo(kMostDragItems);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->cditem, kMostDragItems);
    // The last valid index is one below the count; the count itself gives null, as the next check
    // shows.
    EXPECT_EQ(QueryDragItem(info, kMostDragItems - 1)->hwndItem, 0u) << "zeroed";
    EXPECT_EQ(QueryDragItem(info, kMostDragItems), nullptr);
    // Called from the test thread, while the source belongs to near. The refused call leaves the
    // record with the caller, who frees it below.
    EXPECT_EQ(Drag(source, info, nullptr), 0u) << "the source belongs to another thread";
    EXPECT_TRUE(FreeDragInfo(info));
    EXPECT_FALSE(FreeDragInfo(nullptr));
}

}  // namespace
}  // namespace wintest
