// The clipboard: a lock held from open to close by one thread, and the bitmap it owns.
#include "platform/win/clipboard.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/gpi/gpi.h"

namespace platform {
namespace {

// One static store serves all threads. OpenClipboard records the caller as opener, and the other
// calls check that mark under the mutex, so the mutex is held only briefly while the mark lasts
// until CloseClipboard.
struct Clipboard {
    std::mutex lock;
    std::condition_variable closed;
    std::optional<std::thread::id> opener;
    HBITMAP bitmap = 0;
};

Clipboard& Board() {
    static Clipboard board;
    return board;
}

bool OpenedHere(const Clipboard& board) {
    return board.opener == std::this_thread::get_id();
}

// A bitmap still selected into a presentation space cannot be deleted and is only let go.
void DropBitmap(Clipboard& board) {
    if (board.bitmap != 0) DeleteBitmap(board.bitmap);
    board.bitmap = 0;
}

}  // namespace

bool OpenClipboard(HAB) {
    Clipboard& board = Board();
    std::unique_lock hold(board.lock);
    // Without this check a second open by the same thread would wait for itself forever.
    if (OpenedHere(board)) return false;
    // The wait releases the mutex, which lets the opener get through CloseClipboard.
    board.closed.wait(hold, [&] { return !board.opener.has_value(); });
    board.opener = std::this_thread::get_id();
    return true;
}

bool CloseClipboard(HAB) {
    Clipboard& board = Board();
    {
        std::lock_guard hold(board.lock);
        if (!OpenedHere(board)) return false;
        board.opener.reset();
    }
    // One wake-up is enough, since only one waiter can become the next opener.
    board.closed.notify_one();
    return true;
}

bool EmptyClipboard(HAB) {
    Clipboard& board = Board();
    std::lock_guard hold(board.lock);
    if (!OpenedHere(board)) return false;
    DropBitmap(board);
    return true;
}

bool SetClipboardData(HAB, uintptr_t data, uint32_t format) {
    Clipboard& board = Board();
    std::lock_guard hold(board.lock);
    if (!OpenedHere(board) || format != CF_BITMAP) return false;
    const auto bitmap = static_cast<HBITMAP>(data);
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    // Refuses a value that changes when converted to HBITMAP, or a bitmap that cannot be queried.
    // This runs before the drop, so a refused call leaves the old bitmap in place.
    if (data != bitmap || !QueryBitmapParameters(bitmap, &header)) return false;
    // Putting the same bitmap on again must not delete it.
    if (bitmap != board.bitmap) DropBitmap(board);
    board.bitmap = bitmap;
    return true;
}

uintptr_t QueryClipboardData(HAB, uint32_t format) {
    Clipboard& board = Board();
    std::lock_guard hold(board.lock);
    if (!OpenedHere(board) || format != CF_BITMAP) return 0;
    return board.bitmap;
}

}  // namespace platform
