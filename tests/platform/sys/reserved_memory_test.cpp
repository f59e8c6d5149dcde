// Reserved memory: page-wise, idempotent commits and page queries.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/sys/sys.h"

namespace platform {
namespace {

// Checks that commits work on whole pages, keep what is already there and stay inside the
// reservation. Memory is reserved, then committed, then released; a page cannot be used before its
// commit. Offsets are bytes from the base, which the fixture reserves before each test and
// releases after it.
class ReservedMemory : public testing::Test {
  protected:
    static constexpr size_t kBytes = 8 * kPageSize + 100;  // nine pages, the last one partly
    void SetUp() override { ASSERT_NE(base = static_cast<char*>(ReserveMemory(kBytes)), nullptr); }
    void TearDown() override { EXPECT_EQ(ReleaseMemory(base), NO_ERROR); }
    bool Committed(size_t page) const { return IsPageCommitted(base, page * kPageSize); }
    char* base = nullptr;
};

TEST_F(ReservedMemory, CommitCoversEveryTouchedPageAndKeepsCommittedOnes) {
    for (size_t page = 0; page < 9; ++page) EXPECT_FALSE(Committed(page));
    ASSERT_EQ(CommitMemory(base, 100, kPageSize), NO_ERROR);  // bytes 100..4195: pages 0 and 1
    EXPECT_TRUE(Committed(0));
    EXPECT_TRUE(Committed(1));
    EXPECT_FALSE(Committed(2));
    // A query takes any byte offset; this is the last byte of page 1.
    EXPECT_TRUE(IsPageCommitted(base, 2 * kPageSize - 1));
    base[100] = 'a';
    base[2 * kPageSize - 1] = 'b';

    ASSERT_EQ(CommitMemory(base, 0, 3 * kPageSize), NO_ERROR);  // overlaps committed pages
    EXPECT_EQ(base[100], 'a');
    EXPECT_EQ(base[2 * kPageSize - 1], 'b');
    EXPECT_TRUE(Committed(2));
    char zeros[kPageSize] = {};
    // A page committed for the first time reads as zeros.
    EXPECT_EQ(std::memcmp(base + 2 * kPageSize, zeros, kPageSize), 0);
    EXPECT_FALSE(Committed(3));
}

TEST_F(ReservedMemory, CommitStaysInsideTheReservedPages) {
    // The limit is the end of the ninth page, not the 100 bytes asked for in it.
    const size_t whole = 9 * kPageSize;
    struct Case {
        size_t offset, bytes;
        int expected;
    } cases[] = {
        {0, 0, NO_ERROR},
        {whole, 0, NO_ERROR},
        {whole - 1, 1, NO_ERROR},
        {whole, 1, ERROR_INVALID_PARAMETER},
        {0, whole + 1, ERROR_INVALID_PARAMETER},
        {kPageSize, std::numeric_limits<size_t>::max(), ERROR_INVALID_PARAMETER},
        {std::numeric_limits<size_t>::max(), 1, ERROR_INVALID_PARAMETER},
    };
    // In the cases with the largest size_t the sum wraps: kPageSize + max gives kPageSize - 1, and
    // max + 1 gives 0. A bare comparison of the sum with the limit would accept both.
    for (const Case& c : cases) {
        EXPECT_EQ(CommitMemory(base, c.offset, c.bytes), c.expected) << c.offset << " + " << c.bytes;
    }
    // Only the one byte at whole - 1 committed anything; empty and refused requests leave every
    // page as it was.
    EXPECT_TRUE(Committed(8));
    for (size_t page = 0; page < 8; ++page) EXPECT_FALSE(Committed(page));
    EXPECT_FALSE(IsPageCommitted(base, whole));
}

TEST_F(ReservedMemory, UncommittedPagesAreNotAccessible) {
    ASSERT_EQ(CommitMemory(base, 0, kPageSize), NO_ERROR);
    base[0] = 1;
    // The write runs in a child process, so its crash does not end the test, and volatile keeps
    // the compiler from dropping it.
    EXPECT_DEATH(static_cast<volatile char*>(base)[kPageSize] = 1, "");
}

TEST(ReservedMemoryObjects, UnknownAddressesAreRefused) {
    int local = 0;
    EXPECT_EQ(ReserveMemory(0), nullptr);
    EXPECT_EQ(ReserveMemory(std::numeric_limits<size_t>::max()), nullptr);
    EXPECT_EQ(CommitMemory(&local, 0, 1), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(IsPageCommitted(&local, 0));
    EXPECT_EQ(ReleaseMemory(&local), ERROR_INVALID_PARAMETER);

    void* base = ReserveMemory(kPageSize);
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(CommitMemory(base, 0, kPageSize), NO_ERROR);
    ASSERT_EQ(ReleaseMemory(base), NO_ERROR);
    EXPECT_FALSE(IsPageCommitted(base, 0));
    EXPECT_EQ(ReleaseMemory(base), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace platform
