/*
 * Keeps one shared array of record addresses, where a listed address means that a thread is at
 * work on that record. A claim waits until the address is absent and writes it into an empty
 * entry; a release empties that entry again, so the two calls belong in pairs. The array and its
 * capacity are used under one mutex, which must exist before the first claim.
 */
#include "engine/row_pair_busy_list.h"

#include "engine/memory.h"

namespace engine {

namespace {

constexpr int32_t kBusyListGrowth = 10;

struct RowPairBusyList {
    const CompressedRowPair** entries = nullptr;
    int32_t capacity = 0;
};

RowPairBusyList busyList;
platform::HSEM busyListMutex = 0;

bool IsRowPairListed(const CompressedRowPair* pair) {
    for (int32_t i = 0; i < busyList.capacity; ++i) {
        if (busyList.entries[i] == pair) return true;
    }
    return false;
}

// Puts the record in the first empty entry, growing the list when none is empty.
bool ListRowPair(const CompressedRowPair* pair) {
    for (int32_t i = 0; i < busyList.capacity; ++i) {
        if (busyList.entries[i] == nullptr) {
            busyList.entries[i] = pair;
            return true;
        }
    }
    const int32_t grown = busyList.capacity + kBusyListGrowth;
    void* entries = ResizeMemory(busyList.entries, sizeof(*busyList.entries) * static_cast<size_t>(grown));
    if (entries == nullptr) return false;
    busyList.entries = static_cast<const CompressedRowPair**>(entries);
    // Null marks an empty entry, so the new part must be cleared: growing from 10 to 20 clears
    // entries 10 to 19, then entry 10 takes the record.
    for (int32_t i = busyList.capacity; i < grown; ++i) busyList.entries[i] = nullptr;
    busyList.entries[busyList.capacity] = pair;
    busyList.capacity = grown;
    return true;
}

void LockBusyList() {
    platform::RequestMutexSem(busyListMutex, platform::SEM_INDEFINITE_WAIT);
}
void UnlockBusyList() {
    platform::ReleaseMutexSem(busyListMutex);
}

}  // namespace

int CreateRowCodecMutex(platform::HSEM* handle) {
    const int rc = platform::CreateMutexSem(&busyListMutex, false);
    if (handle != nullptr) *handle = busyListMutex;
    return rc;
}

int CloseRowCodecMutex() {
    const int rc = platform::CloseMutexSem(busyListMutex);
    busyListMutex = 0;
    return rc;
}

// The search and the entry happen under one hold of the mutex, so two threads cannot both find the
// record absent. The list keeps no owner: a thread claiming a record it already holds would wait
// for itself.
void ClaimRowPair(const CompressedRowPair* pair) {
    LockBusyList();
    // A record coded by another thread is waited for; a list that cannot grow is retried too.
    while (IsRowPairListed(pair) || !ListRowPair(pair)) {
        // The mutex is given up before yielding because the releasing thread needs it to empty the
        // entry.
        UnlockBusyList();
        platform::YieldTimeSlice();
        LockBusyList();
    }
    UnlockBusyList();
}

void ReleaseRowPair(const CompressedRowPair* pair) {
    LockBusyList();
    for (int32_t i = 0; i < busyList.capacity; ++i) {
        if (busyList.entries[i] == pair) {
            busyList.entries[i] = nullptr;
            break;
        }
    }
    UnlockBusyList();
}

int32_t QueryRowPairBusyListCapacity() {
    LockBusyList();
    const int32_t capacity = busyList.capacity;
    UnlockBusyList();
    return capacity;
}

void ReleaseRowPairBusyList() {
    LockBusyList();
    FreeMemory(&busyList.entries);
    // A capacity of 0 keeps later scans off the freed array.
    busyList.capacity = 0;
    UnlockBusyList();
}

}  // namespace engine
