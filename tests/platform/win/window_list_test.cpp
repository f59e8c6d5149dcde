// The window list keeps entries by handle: added, queried, changed and removed, titles cut to fit.
#include "platform/win/window_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace platform;

// Fills in only the window, a fixed process id and the title, and leaves the other fields as
// SWCNTRL sets them up. snprintf cuts a long title and terminates it.
SWCNTRL Entry(HWND window, const char* title) {
    SWCNTRL entry;
    entry.hwnd = window;
    entry.idProcess = 42;
    std::snprintf(entry.szSwtitle, sizeof entry.szSwtitle, "%s", title);
    return entry;
}

TEST(WindowList, EntriesAreKeptByHandleUntilRemoved) {
    const HSWITCH first = AddSwitchEntry(Entry(7, "Tintora"));
    const HSWITCH second = AddSwitchEntry(Entry(8, "Other"));
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, second);
    SWCNTRL read;
    ASSERT_TRUE(QuerySwitchEntry(first, &read));
    EXPECT_EQ(read.hwnd, 7u);
    EXPECT_EQ(read.idProcess, 42);
    // Entry sets neither of these two fields, so the values come without being asked for.
    EXPECT_EQ(read.uchVisibility, SWL_VISIBLE);
    EXPECT_EQ(read.fbJump, SWL_JUMPABLE);
    EXPECT_STREQ(read.szSwtitle, "Tintora");
    // The way back, from window to entry handle.
    EXPECT_EQ(QuerySwitchHandle(8), second);

    ASSERT_TRUE(ChangeSwitchEntry(first, Entry(7, "Tintora - Untitled")));
    ASSERT_TRUE(QuerySwitchEntry(first, &read));
    EXPECT_STREQ(read.szSwtitle, "Tintora - Untitled");

    EXPECT_TRUE(RemoveSwitchEntry(first));
    // Once removed, the handle is refused by removal, query and change alike, and the window no
    // longer leads to an entry.
    EXPECT_FALSE(RemoveSwitchEntry(first));
    EXPECT_FALSE(QuerySwitchEntry(first, &read));
    EXPECT_FALSE(ChangeSwitchEntry(first, Entry(7, "x")));
    EXPECT_EQ(QuerySwitchHandle(7), 0u);
    EXPECT_EQ(AddSwitchEntry(Entry(7, "again")) > second, true);  // handles are not reused
    RemoveSwitchEntry(second);
}

TEST(WindowList, AnUnterminatedTitleIsCutToTheField) {
    SWCNTRL entry;
    // Fills the whole field and leaves no terminator. The list has to keep the last byte for one,
    // so one letter fewer comes back.
    std::memset(entry.szSwtitle, 'a', sizeof entry.szSwtitle);
    const HSWITCH handle = AddSwitchEntry(entry);
    SWCNTRL read;
    ASSERT_TRUE(QuerySwitchEntry(handle, &read));
    EXPECT_EQ(std::string(read.szSwtitle), std::string(kSwitchTitleBytes - 1, 'a'));
    RemoveSwitchEntry(handle);
}

}  // namespace
