// Kernel services of the stand-in layer: threads, cooperative thread control, semaphores,
// reserved memory, modules, directory search, paths, date and time.
//
// Every call reports failure through its return value and never prints or exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// ---- Result codes -----------------------------------------------------------------------------

constexpr int NO_ERROR = 0;
constexpr int ERROR_ACCESS_DENIED = 5;
constexpr int ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr int ERROR_INVALID_HANDLE = 6;
constexpr int ERROR_INVALID_PARAMETER = 87;
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int ERROR_NO_MORE_FILES = 18;
constexpr int ERROR_FILENAME_EXCED_RANGE = 206;
constexpr int ERROR_MOD_NOT_FOUND = 126;
constexpr int ERROR_PROC_NOT_FOUND = 127;
constexpr int ERROR_INVALID_ORDINAL = 182;
constexpr int ERROR_TOO_MANY_SEMAPHORES = 100;
constexpr int ERROR_SEM_OWNER_DIED = 105;
constexpr int ERROR_TOO_MANY_SEM_REQUESTS = 103;
constexpr int ERROR_NOT_OWNER = 288;
constexpr int ERROR_ALREADY_POSTED = 299;
constexpr int ERROR_ALREADY_RESET = 300;
constexpr int ERROR_TIMEOUT = 640;
constexpr int ERROR_THREAD_NOT_FOUND = 309;

// ---- Threads ----------------------------------------------------------------------------------

using ThreadId = int32_t;
using ThreadEntry = void (*)(void* argument);

// The stack size the program asks for. Linux libraries that run on program threads (FreeType,
// GraphicsMagick, CUPS, libc formatting) need more, so every thread gets at least kMinimumStack.
constexpr uint32_t kProgramStack = 64 * 1024;
constexpr uint32_t kMinimumStack = 1024 * 1024;

// Starts a thread with a fresh per-thread random state. Returns 0 and stores the new id, or -1
// (with -1 stored) when the thread could not be started. Threads are detached.
int StartThread(ThreadId* id, ThreadEntry entry, void* argument, uint32_t stackBytes);

// The calling thread's id. Threads not started by StartThread get an id on first call.
ThreadId QueryCurrentThreadId();

void SleepMilliseconds(uint32_t milliseconds);
void YieldTimeSlice();

// The run time's pseudo-random generator: one state per thread,
// state = state * 1103515245 + 12345 (mod 2^32), result = bits 16..30 of the new state (0..32767).
// A new thread's state is 1.
constexpr int kRandomMaximum = 32767;
int NextRandom();
void SeedRandom(uint32_t seed);

// Priority classes and levels by thread id.
constexpr int PRTYC_NOCHANGE = 0;
constexpr int PRTYC_IDLETIME = 1;
constexpr int PRTYC_REGULAR = 2;
constexpr int PRTYC_TIMECRITICAL = 3;
// Sets the class and level (0..31) of a thread; returns NO_ERROR, ERROR_THREAD_NOT_FOUND,
// ERROR_INVALID_PARAMETER, or ERROR_ACCESS_DENIED when the system refuses to raise a priority
// (an unprivileged process may lower a thread to the idle class but not bring it back).
int SetThreadPriority(ThreadId thread, int priorityClass, int level);
int QueryThreadPriority(ThreadId thread, int* priorityClass, int* level);

// Cooperative thread control. Pause, resume and abort are requests: the target thread acts on
// them only at its control points (CheckThreadControl), so it never stops holding a lock or
// half-way through an allocation. Each returns NO_ERROR or ERROR_THREAD_NOT_FOUND.
int RequestThreadPause(ThreadId thread);
int RequestThreadResume(ThreadId thread);
int RequestThreadAbort(ThreadId thread);
// A control point: waits while the calling thread is paused; returns true when an abort was
// requested for it (the caller then unwinds and cleans up).
bool CheckThreadControl();
// True when an abort was requested for the calling thread; never waits.
bool IsAbortRequested();
// True while the thread is running (started and not yet returned from its entry routine). An
// ending thread gives up the mutexes it still owns (owner-died) before it counts as ended.
bool IsThreadAlive(ThreadId thread);
// Waits until the thread has returned from its entry routine, at most timeout ms
// (SEM_INDEFINITE_WAIT for no limit). NO_ERROR, ERROR_TIMEOUT or ERROR_THREAD_NOT_FOUND
// (which also means it has already ended).
int WaitThreadEnd(ThreadId thread, uint32_t timeoutMs);

// ---- Semaphores -------------------------------------------------------------------------------
// Handles are checked 32-bit values with a generation: a closed handle is refused with
// ERROR_INVALID_HANDLE and never reused. Closing a semaphore wakes every waiter with
// ERROR_INVALID_HANDLE. A create fails with ERROR_TOO_MANY_SEMAPHORES when all 65,536 slots of
// the table are taken.

using HSEM = uint32_t;
constexpr uint32_t SEM_INDEFINITE_WAIT = 0xFFFFFFFFu;
constexpr uint32_t SEM_IMMEDIATE_RETURN = 0;

// Mutexes are recursive. A request by a thread other than the owner waits; when the owner ends
// while holding it, the next request succeeds with ERROR_SEM_OWNER_DIED and owns the mutex.
// A mutex may be closed while it is owned; the owner's later release gets ERROR_INVALID_HANDLE.
int CreateMutexSem(HSEM* sem, bool initiallyOwned);
int RequestMutexSem(HSEM sem, uint32_t timeoutMs);  // NO_ERROR, ERROR_TIMEOUT, ERROR_SEM_OWNER_DIED,
                                                    // ERROR_INVALID_HANDLE
int ReleaseMutexSem(HSEM sem);                      // NO_ERROR, ERROR_NOT_OWNER, ERROR_INVALID_HANDLE
int CloseMutexSem(HSEM sem);
// Holds a mutex for a scope, waiting as long as it takes.
class MutexHold {
  public:
    explicit MutexHold(HSEM sem) : sem_(sem) { RequestMutexSem(sem_, SEM_INDEFINITE_WAIT); }
    ~MutexHold() { ReleaseMutexSem(sem_); }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;

  private:
    HSEM sem_;
};
// The owner (0 when free) and how many requests it holds, read without taking the mutex.
int QueryMutexSem(HSEM sem, ThreadId* owner, uint32_t* requestCount);  // ERROR_INVALID_HANDLE

// Event semaphores: posted or reset, with a post count since the last reset (an event created
// posted counts one post). A post releases every thread waiting at that moment.
int CreateEventSem(HSEM* sem, bool initiallyPosted);
int PostEventSem(HSEM sem);                        // ERROR_ALREADY_POSTED when it already was
int ResetEventSem(HSEM sem, uint32_t* postCount);  // ERROR_ALREADY_RESET when it already was
int WaitEventSem(HSEM sem, uint32_t timeoutMs);
int QueryEventSem(HSEM sem, uint32_t* postCount);
int CloseEventSem(HSEM sem);

// Wait-all (or wait-any) over up to 64 event semaphores.
constexpr uint32_t DCMW_WAIT_ANY = 2;
constexpr uint32_t DCMW_WAIT_ALL = 4;
constexpr uint32_t kMaxMuxWaitEntries = 64;
struct SemRecord {
    HSEM sem;
    uintptr_t user;
};
int CreateMuxWaitSem(HSEM* sem, const SemRecord* records, uint32_t count, uint32_t flags);
// Wait-all returns when every event is posted; wait-any stores the user value of a posted one.
// An event of the set that is closed during the wait ends it with ERROR_INVALID_HANDLE.
int WaitMuxWaitSem(HSEM sem, uint32_t timeoutMs, uintptr_t* user);
int CloseMuxWaitSem(HSEM sem);

// An atomic locked test-and-set of one bit of a 32-bit word: returns the bit's old value.
bool TestAndSetBit(uint32_t* word, int bit);

// ---- Reserved memory --------------------------------------------------------------------------
// A memory object is reserved whole (no access) and committed page by page. Committing a range
// commits every page it touches; pages that are already committed are left as they are.

constexpr size_t kPageSize = 4096;
// Returns the base address or null.
void* ReserveMemory(size_t bytes);
// Commits the pages that [offset, offset + bytes) touches, read-write, zero-filled when new.
int CommitMemory(void* base, size_t offset, size_t bytes);
bool IsPageCommitted(const void* base, size_t offset);
int ReleaseMemory(void* base);

// Marks a large heap block (16 MB or more) for huge pages, so that filling it takes a few hundred
// page faults instead of tens of thousands. Only a hint: smaller blocks, and kernels that do not
// take it, are left as they are.
void AdviseLargeBlock(void* block, size_t bytes);

// ---- Modules ----------------------------------------------------------------------------------
// A module is a shared object, loaded by full path or by name. A name without a directory is
// looked for as NAME.so (and name.so, libNAME.so) in the program directory, then on the system
// search path. A module may export `ModuleOrdinalTable` (an array of ModuleOrdinal ending with
// ordinal 0) to make its procedures reachable by ordinal.

using HMODULE = uintptr_t;
struct ModuleOrdinal {
    uint32_t ordinal;
    const char* name;
};
// On failure stores the failing module's name (cut to the buffer) in failName when given.
int LoadModule(const char* nameOrPath, char* failName, size_t failNameBytes, HMODULE* module);
// Resolves by name when name is not null, else by ordinal.
int QueryProcAddress(HMODULE module, uint32_t ordinal, const char* name, void** procedure);
int FreeModule(HMODULE module);
// The path the module was loaded from (empty for an unknown handle).
std::string QueryModulePath(HMODULE module);

// ---- Paths and the program directory -----------------------------------------------------------
// Paths from the program may use "\" as separator and may carry a drive letter ("C:"); both are
// accepted: "\" becomes "/", a drive is dropped and a drive-rooted path is taken from the root.

std::string NativePath(const std::string& programPath);
// The folder holding the running executable (from /proc/self/exe), with a trailing "/".
std::string QueryProgramDirectory();
// Splits a path into drive (always empty here), directory (with trailing "/"), name and extension
// (with its dot).
struct PathParts {
    std::string drive, directory, name, extension;
};
PathParts SplitPath(const std::string& path);

// ---- Directory search -------------------------------------------------------------------------
// Patterns use "*" and "?" in the last component, matched without regard to case. Only normal
// files are found: no directories, no dot files, nothing but regular files.

using HDIR = uint32_t;
struct FoundFile {
    char name[256];
    uint64_t size;
};
// NO_ERROR with the first match, or ERROR_NO_MORE_FILES / ERROR_PATH_NOT_FOUND.
int FindFirstFile(const char* pattern, HDIR* search, FoundFile* found);
int FindNextFile(HDIR search, FoundFile* found);
int FindClose(HDIR search);

// ---- Date and time ----------------------------------------------------------------------------

struct DateTime {
    uint8_t hours, minutes, seconds, hundredths;
    uint8_t day, month;
    uint16_t year;
    int16_t timezone;  // minutes west of UTC
    uint8_t weekday;   // 0 = Sunday
};
int GetDateTime(DateTime* now);
// Milliseconds from an arbitrary fixed point, monotonic.
uint64_t QueryMilliseconds();

}  // namespace platform
