// A small desktop for tests: a 24-bit surface and windows placed on it by the test, each with
// its own visible region.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gpi/gpi.h"
#include "platform/gpi/surface.h"

namespace platform::testing {

class FakeHost : public WindowDrawingHost {
  public:
    FakeHost(int32_t width, int32_t height) : pixels_(static_cast<size_t>(RowStride(width, 24)) * height, 0) {
        surface_ = Surface{pixels_.data(), width, height, RowStride(width, 24), PixelFormat::Bgr24};
        SetWindowDrawingHost(this);
    }
    ~FakeHost() override { SetWindowDrawingHost(nullptr); }

    void PlaceWindow(HWND window, POINTL origin, SIZEL size, std::vector<RECTL> visible,
                     bool showing = true) {
        std::lock_guard guard(windowsLock_);
        windows_[window] = WindowPlacement{origin, size, std::move(visible), showing};
    }
    void RemoveWindow(HWND window) {
        std::lock_guard guard(windowsLock_);
        windows_.erase(window);
    }
    // From now on, counts the placement reads and those made while the desktop was not held.
    void WatchDesktopLock() { watchDesktop_ = true; }
    int PlacementReads() const { return reads_.load(); }
    int PlacementReadsWithTheDesktopFree() const { return freeReads_.load(); }

    bool QueryWindowPlacement(HWND window, WindowPlacement* placement) override {
        if (watchDesktop_) {
            ++reads_;
            if (DesktopIsFree()) ++freeReads_;
        }
        std::lock_guard guard(windowsLock_);
        auto it = windows_.find(window);
        if (it == windows_.end()) return false;
        *placement = it->second;
        return true;
    }
    Surface& DesktopSurface() override { return surface_; }
    std::mutex& DesktopLock() override { return desktopLock_; }
    void MarkScreenChanged(const RECTL& area) override {
        std::lock_guard guard(windowsLock_);
        changed_.push_back(area);
    }

    // Desktop pixel as 0x00RRGGBB.
    RGBColor Pixel(int32_t x, int32_t y) const {
        const uint8_t* p = surface_.bits + static_cast<int64_t>(y) * surface_.stride + x * 3;
        return static_cast<RGBColor>(p[2]) << 16 | static_cast<RGBColor>(p[1]) << 8 | p[0];
    }
    std::vector<RECTL> Changed() {
        std::lock_guard guard(windowsLock_);
        return changed_;
    }

  private:
    // Another thread can take the desktop lock only when no one holds it.
    bool DesktopIsFree() {
        bool free = false;
        std::thread([&] {
            if (desktopLock_.try_lock()) {
                free = true;
                desktopLock_.unlock();
            }
        }).join();
        return free;
    }

    std::vector<uint8_t> pixels_;
    Surface surface_;
    std::mutex desktopLock_;
    std::mutex windowsLock_;
    std::map<HWND, WindowPlacement> windows_;
    std::vector<RECTL> changed_;
    bool watchDesktop_ = false;
    std::atomic<int> reads_{0}, freeReads_{0};
};

}  // namespace platform::testing
