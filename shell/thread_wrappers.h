// The wrappers every thread, post and shared graphics call of the program goes through: one way
// to start a thread with the program's stack, posts retried a bounded number of times, and
// graphics calls on shared presentation spaces and bitmaps repeated while they fail.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace shell {

// The stack every thread of the program asks for; the layer raises it to what Linux needs.
constexpr uint32_t kThreadStackBytes = 64 * 1024;

// Starts entry(argument); stores the id and returns 0, or stores -1 and returns -1.
int StartThread(platform::ThreadId* id, platform::ThreadEntry entry, void* argument, uint32_t stackBytes);
void SleepMilliseconds(uint32_t milliseconds);
void YieldTimeSlice();

constexpr int kPostAttempts = 32;
// Posts, yielding between attempts, at most kPostAttempts times; true when posted.
bool PostMessageWithRetry(platform::HWND window, uint32_t msg, platform::MPARAM mp1, platform::MPARAM mp2);

// The graphics calls, each repeated while it answers its failure value, at most
// kGraphicsAttempts times (the layer serialises shared objects, so only a bad handle fails).
constexpr int kGraphicsAttempts = 32;
bool DestroyPresentationSpace(platform::HPS ps);
platform::HPAL SelectPaletteWithRetry(platform::HPS ps, platform::HPAL palette);
platform::HPAL QueryPaletteWithRetry(platform::HPS ps);
int32_t QueryPaletteInfoWithRetry(platform::HPAL palette, int32_t start, int32_t count,
                                  platform::RGBColor* entries);
int32_t QueryBitmapBitsWithRetry(platform::HPS ps, int32_t first, int32_t count, uint8_t* bits,
                                 platform::BITMAPINFOHEADER2* info);
int32_t BitBltWithRetry(platform::HPS target, platform::HPS source, int32_t count,
                        const platform::POINTL* points, int32_t rop, uint32_t options);
int32_t SetBitmapBitsWithRetry(platform::HPS ps, int32_t first, int32_t count, const uint8_t* bits,
                               const platform::BITMAPINFOHEADER2* info);

}  // namespace shell
