// Reserved memory objects: reserved whole with no access, committed page by page.
//
// Each object keeps a bitmap of its committed pages, so a commit only changes the protection
// of pages that are not committed yet and leaves the contents of the others alone.

#include <sys/mman.h>

#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "platform/sys/sys.h"

namespace platform {
namespace {

// Reserves address ranges that cannot be accessed and opens them to reading and writing as they
// are committed. A process-wide table maps each base address to its page count and bitmap, and an
// address that is not exactly such a base is treated as unknown. The table's lock is held through
// mprotect and munmap, so a commit cannot overlap a release. AdviseLargeBlock stands apart and
// does not use the table.
class ReservedObject {
  public:
    // One bit per page, rounded up to whole words and all clear at first: 65 pages take two words.
    explicit ReservedObject(size_t pages) : pages_(pages), committed_((pages + 63) / 64) {}

    size_t bytes() const { return pages_ * kPageSize; }
    bool IsCommitted(size_t page) const { return (committed_[page / 64] >> (page % 64)) & 1u; }

    // Commits pages [first, last] of the object at `base`.
    int Commit(char* base, size_t first, size_t last) {
        for (size_t page = first; page <= last;) {
            if (IsCommitted(page)) {
                ++page;
                continue;
            }
            // Neighbouring uncommitted pages share one mprotect call. With only page 2 of 0 to 5
            // committed, the runs are 0 to 1 and 3 to 5.
            const size_t runStart = page;
            while (page <= last && !IsCommitted(page)) ++page;
            if (mprotect(base + runStart * kPageSize, (page - runStart) * kPageSize,
                         PROT_READ | PROT_WRITE) != 0) {
                return ERROR_NOT_ENOUGH_MEMORY;
            }
            // Pages are marked only after mprotect succeeds; if a later run fails, the earlier
            // runs stay committed and a repeated call skips them.
            for (size_t p = runStart; p < page; ++p) committed_[p / 64] |= uint64_t{1} << (p % 64);
        }
        return NO_ERROR;
    }

  private:
    size_t pages_;
    std::vector<uint64_t> committed_;
};

class ReservedTable {
  public:
    std::mutex lock;
    std::map<const void*, ReservedObject> objects;

    ReservedObject* Find(const void* base) {
        auto it = objects.find(base);
        return it == objects.end() ? nullptr : &it->second;
    }
};

ReservedTable& Reserved() {
    static ReservedTable& table = *new ReservedTable;
    return table;
}

}  // namespace

void* ReserveMemory(size_t bytes) {
    // The upper bound keeps the rounding below from overflowing.
    if (bytes == 0 || bytes > std::numeric_limits<size_t>::max() - kPageSize) return nullptr;
    const size_t pages = (bytes + kPageSize - 1) / kPageSize;
    void* base =
        mmap(nullptr, pages * kPageSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    try {
        std::lock_guard guard(Reserved().lock);
        Reserved().objects.emplace(base, ReservedObject(pages));
    } catch (const std::bad_alloc&) {
        // Without its table entry the range could never be released through ReleaseMemory, so it
        // is unmapped here.
        munmap(base, pages * kPageSize);
        return nullptr;
    }
    return base;
}

int CommitMemory(void* base, size_t offset, size_t bytes) {
    std::lock_guard guard(Reserved().lock);
    ReservedObject* object = Reserved().Find(base);
    // Comparing with the space left after offset avoids the sum offset + bytes, which could wrap
    // around.
    if (!object || offset > object->bytes() || bytes > object->bytes() - offset)
        return ERROR_INVALID_PARAMETER;
    if (bytes == 0) return NO_ERROR;
    // The last page is that of the last byte: offset 4000 with 200 bytes ends at byte 4199 and
    // commits pages 0 and 1.
    return object->Commit(static_cast<char*>(base), offset / kPageSize, (offset + bytes - 1) / kPageSize);
}

bool IsPageCommitted(const void* base, size_t offset) {
    std::lock_guard guard(Reserved().lock);
    const ReservedObject* object = Reserved().Find(base);
    return object && offset < object->bytes() && object->IsCommitted(offset / kPageSize);
}

int ReleaseMemory(void* base) {
    std::lock_guard guard(Reserved().lock);
    ReservedObject* object = Reserved().Find(base);
    if (!object) return ERROR_INVALID_PARAMETER;
    // Unmapping and erasing under one lock matters: a new reservation may get the same base at
    // once, and its emplace would do nothing while the old entry remained.
    munmap(base, object->bytes());
    Reserved().objects.erase(base);
    return NO_ERROR;
}

void AdviseLargeBlock(void* block, size_t bytes) {
    constexpr uintptr_t kHugePageBytes = uintptr_t{2} << 20;
    constexpr size_t kLargeBlockBytes = size_t{16} << 20;
    if (block == nullptr || bytes < kLargeBlockBytes) return;
    const auto first = reinterpret_cast<uintptr_t>(block);
    // Start is rounded up and end down to 2 MB, so only whole huge pages inside the block are
    // advised: 16 MB starting at 3 MB gives 4 MB to 18 MB.
    const uintptr_t start = (first + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t end = (first + bytes) & ~(kHugePageBytes - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace platform
