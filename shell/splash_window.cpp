/*
 * Shows a fixed-size picture that is streamed from disk row by row at each paint, so the whole of
 * it is never held in memory. ShowSplashWindow checks the file before it creates anything;
 * creating the window then sends WM_CREATE, which sizes the frame from the file's header.
 * Painting, checking and sizing each open the file anew and close it again, so each copes by
 * itself with a file that cannot be read. A mouse button or key message ends in CloseSplash, which
 * destroys the frame and gives up the mouse capture.
 */
#include "shell/splash_window.h"

#include <cstring>
#include <memory>

#include "canvas/window_routines.h"
#include "engine/file_handles.h"
#include "platform/win/dialog_kit.h"
#include "resources/dialog_ids.h"
#include "shell/parameter_block.h"
#include "shell/program_profiles.h"
#include "shell/thread_wrappers.h"
#include "shell/window_services.h"

namespace shell {

namespace {

constexpr const char* kSplashClass = "ProductInfo";
constexpr int64_t kHeaderBytes = 8;

int32_t ReadLittleEndian32(const uint8_t* bytes) {
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
    // shift into the sign bit of an int. The bytes C2 01 00 00 give 194 + 256 = 450.
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                uint32_t{bytes[3]} << 24);
}

bool IsSplashSize(int32_t width, int32_t height) {
    return width == kSplashWidth && height == kSplashHeight;
}

// Opens the file for its rows: true with the file open when it is 450 by 248 and holds every row.
bool OpenSplashRows(int* file) {
    int32_t width = 0, height = 0;
    if (ReadSplashHeader(file, &width, &height) != 0) return false;
    const int64_t rowBytes = int64_t{kSplashWidth} * 3;
    // Seeking to the end yields the file's length. A whole file has at least 8 + 1350 * 248 =
    // 334808 bytes; a longer one is accepted too.
    const int64_t length = engine::SeekFileHandle(*file, 0, 2);
    // The seek back comes last in the chain, so success leaves the file positioned at the first
    // row, where DrawSplashRows starts reading.
    const bool whole = IsSplashSize(width, height) && length >= kHeaderBytes + rowBytes * kSplashHeight &&
                       engine::SeekFileHandle(*file, kHeaderBytes, 0) == kHeaderBytes;
    if (!whole) engine::CloseFileHandle(*file);
    return whole;
}

// A memory presentation space with a bitmap one row high and width pels wide in the display's
// preferred format.
struct RowBitmap {
    platform::HDC dc = 0;
    platform::HPS ps = 0;
    platform::HBITMAP bitmap = 0;
    // The order matters: a bitmap cannot be deleted while it is selected into a presentation
    // space, and the space goes before the device context it is associated with. The tests for 0
    // let this clean up after a Create that stopped halfway.
    ~RowBitmap() {
        if (ps != 0) platform::SetBitmap(ps, 0);
        if (ps != 0) DestroyPresentationSpace(ps);
        if (dc != 0) platform::CloseDC(dc);
        if (bitmap != 0) platform::DeleteBitmap(bitmap);
    }
    bool Create(int32_t width) {
        OpenDisplayMemoryDC(&dc);
        const platform::SIZEL page{0, 0};
        ps = dc != 0 ? platform::CreatePS(dc, &page, platform::PU_PELS | platform::GPIA_ASSOC) : 0;
        if (ps == 0) return false;
        bitmap = CreateDisplayRowBitmap(dc, ps, width);
        return bitmap != 0 && platform::SetBitmap(ps, bitmap) != platform::HBM_ERROR;
    }
};

// Copies the file's rows one by one through the row bitmap onto the window, bottom row first.
void DrawSplashRows(int file, platform::HPS windowPs, const RowBitmap& row) {
    const size_t rowBytes = size_t{kSplashWidth} * 3;
    // The file's rows are packed at 1350 bytes, but a 24-bit bitmap row is padded to a multiple of
    // four, 1352 for 450 pels; the spare bytes leave room for that.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[rowBytes + 4]);
    if (!buffer) return;
    platform::BITMAPINFOHEADER2 info{};
    info.cbFix = platform::kShortBitmapHeader;
    info.cx = kSplashWidth - 1;  // the bitmap's own width governs the row
    info.cy = 1;
    info.cPlanes = 1;
    info.cBitCount = 24;
    for (int32_t i = 0; i < kSplashHeight; ++i) {
        if (engine::ReadFileHandle(file, buffer.get(), rowBytes) != static_cast<int64_t>(rowBytes)) return;
        SetBitmapBitsWithRetry(row.ps, 0, 1, buffer.get(), &info);
        // Target bottom left, target top right (exclusive) and source bottom left. Window
        // coordinates grow upwards, so the first row read lands at y = 0 and the last, i = 247,
        // fills 247 to 248.
        const platform::POINTL points[3] = {{0, i}, {kSplashWidth, i + 1}, {0, 0}};
        BitBltWithRetry(windowPs, row.ps, 3, points, platform::ROP_SRCCOPY, platform::BBO_IGNORE);
    }
}

void CloseSplash(platform::HWND client) {
    // The credits are modal, so the splash stays up behind them until they are dismissed. Start-up
    // sends WM_CHAR itself when the services are ready, so this also runs without a key press.
    if (IsShiftDown()) platform::RunModalDialog(client, CreditsDialogProcedure, dlg::Credits::kDialog);
    // Destroying the frame takes the client with it; the client handle must not be used after
    // this.
    platform::DestroyWindow(platform::QueryWindow(client, platform::QW_PARENT));
    platform::SetCapture(0);
}

// Sizes the frame to the picture and centres it.
void PlaceSplashFrame(platform::HWND client) {
    int file = -1;
    int32_t width = 0, height = 0;
    if (ReadSplashHeader(&file, &width, &height) != 0) return;
    // Only the header was needed, but success leaves the file open for the caller to close.
    engine::CloseFileHandle(file);
    const platform::HWND frame = platform::QueryWindow(client, platform::QW_PARENT);
    platform::SetWindowPos(frame, 0, 0, 0, width, height, platform::SWP_SIZE);
    canvas::CenterWindowOnDesktop(frame);
}

}  // namespace

int32_t ReadSplashHeader(int* file, int32_t* width, int32_t* height) {
    char path[kPathBufferBytes];
    if (!BuildProgramFilePath("tnipeng", ".dll", path)) return -1;
    *file = engine::OpenFileHandle(path, engine::kOpenReadOnly | engine::kOpenBinary, 0);
    if (*file < 0) return -1;
    uint8_t header[kHeaderBytes] = {};
    // A short read may have filled part of the header. Zeroing it makes the size 0 by 0, so the
    // call still succeeds and CheckSplashFile reports a damaged file, not a missing one.
    if (engine::ReadFileHandle(*file, header, sizeof(header)) != kHeaderBytes)
        std::memset(header, 0, sizeof(header));
    *width = ReadLittleEndian32(header);
    *height = ReadLittleEndian32(header + 4);
    return 0;
}

int32_t CheckSplashFile() {
    int file = -1;
    int32_t width = 0, height = 0;
    if (ReadSplashHeader(&file, &width, &height) != 0) return kSplashMissing;
    engine::CloseFileHandle(file);
    return IsSplashSize(width, height) ? 0 : kSplashDamaged;
}

void PaintSplash(platform::HWND window) {
    const platform::HPS windowPs = platform::GetPS(window);
    if (windowPs == 0) return;
    int file = -1;
    RowBitmap row;
    if (OpenSplashRows(&file)) {
        if (row.Create(kSplashWidth)) DrawSplashRows(file, windowPs, row);
        engine::CloseFileHandle(file);
    } else {
        const platform::RECTL all{0, 0, kSplashWidth, kSplashHeight};
        platform::FillRect(windowPs, &all, platform::CLR_BLACK);
    }
    platform::ReleasePS(windowPs);
}

platform::MRESULT SplashWindowProcedure(platform::HWND window, uint32_t msg, platform::MPARAM mp1,
                                        platform::MPARAM mp2) {
    switch (msg) {
        case platform::WM_CREATE:
            platform::SetPointer(platform::QuerySystemPointer(platform::SPTR_WAIT));
            PlaceSplashFrame(window);
            return 0;
        case platform::WM_PAINT:
            PaintSplash(window);
            // PaintSplash draws through GetPS, which does not validate the update region. The
            // default procedure does, and without it WM_PAINT would keep coming back.
            break;
        case platform::WM_BUTTON1DOWN:
        case platform::WM_BUTTON2DOWN:
        case platform::WM_CHAR:
            CloseSplash(window);
            return 1;
        default:
            break;
    }
    return platform::DefaultWindowProc(window, msg, mp1, mp2);
}

platform::MRESULT CreditsDialogProcedure(platform::HWND dialog, uint32_t msg, platform::MPARAM mp1,
                                         platform::MPARAM mp2) {
    switch (msg) {
        case platform::WM_INITDLG:
            platform::SetFocus(dialog);
            canvas::CenterWindowOnDesktop(dialog);
            // A reply of 1 tells the dialog manager that the focus has been set here and must be
            // left alone.
            return 1;
        case platform::WM_CHAR:
            // A held key repeats as WM_CHAR, so the dialog swallows key messages while Shift is
            // down and closes at the first one that arrives with it up.
            if (!IsShiftDown()) platform::DismissDialog(dialog, platform::DID_OK);
            return 1;
        default:
            return platform::DefaultDialogProc(dialog, msg, mp1, mp2);
    }
}

int32_t ShowSplashWindow(platform::HWND* client) {
    *client = 0;
    const int32_t check = CheckSplashFile();
    if (check != 0) return check;
    platform::RegisterClass(kSplashClass, SplashWindowProcedure, platform::CS_SYNCPAINT, 4);
    const platform::HWND frame =
        platform::CreateStdWindow(platform::HWND_DESKTOP, 0, platform::FCF_BORDER | platform::FCF_NOBYTEALIGN,
                                  kSplashClass, nullptr, 0, 0, 0, client);
    if (frame == 0) return kSplashMissing;
    // With the capture, a click anywhere on the screen reaches the splash and closes it, not just
    // one on the picture.
    platform::SetCapture(*client);
    platform::SetFocus(*client);
    // The frame was created hidden and has been sized and centred during WM_CREATE, so it first
    // appears in its final place.
    platform::ShowWindow(frame, true);
    return 0;
}

}  // namespace shell
