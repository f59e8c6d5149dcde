/*
 * Forwards thread, sleep, post and graphics calls to the platform layer, and repeats the posts and
 * graphics calls for as long as they return their failure value. Each retrying wrapper hands
 * Repeat the value that counts as failure, a choice about yielding and a lambda making the call. A
 * caller therefore gets either the first other result or, when the attempts run out, the failure
 * value itself, which it still has to check.
 */
#include "shell/thread_wrappers.h"

namespace shell {

namespace {

// Calls attempt until its result differs from failure, at most attempts times; yields between
// attempts when asked to. Returns the last result.
template <typename Result, typename Call>
Result Repeat(Result failure, bool yield, Call attempt, int attempts = kGraphicsAttempts) {
    // The first attempt lies outside the loop and tries starts at 1, so with 32 attempts there are
    // at most 31 repeats and 31 yields. No yield follows the last failure.
    Result result = attempt();
    for (int tries = 1; result == failure && tries < attempts; ++tries) {
        if (yield) platform::YieldTimeSlice();
        result = attempt();
    }
    return result;
}

}  // namespace

int StartThread(platform::ThreadId* id, platform::ThreadEntry entry, void* argument, uint32_t stackBytes) {
    return platform::StartThread(id, entry, argument, stackBytes);
}

void SleepMilliseconds(uint32_t milliseconds) {
    // The platform:: qualifier is needed: without it the name would find this function again and
    // recurse without end.
    platform::SleepMilliseconds(milliseconds);
}

void YieldTimeSlice() {
    platform::YieldTimeSlice();
}

bool PostMessageWithRetry(platform::HWND window, uint32_t msg, platform::MPARAM mp1, platform::MPARAM mp2) {
    // This wrapper passes its own limit; the graphics wrappers below rely on the default of
    // Repeat.
    return Repeat(
        false, true, [&] { return platform::PostMessage(window, msg, mp1, mp2); }, kPostAttempts);
}

bool DestroyPresentationSpace(platform::HPS ps) {
    // The first success ends the loop, so a space that has been destroyed is not destroyed a
    // second time.
    return Repeat(false, false, [&] { return platform::DestroyPS(ps); });
}

platform::HPAL SelectPaletteWithRetry(platform::HPS ps, platform::HPAL palette) {
    return Repeat(platform::HPAL_ERROR, false, [&] { return platform::SelectPalette(ps, palette); });
}

platform::HPAL QueryPaletteWithRetry(platform::HPS ps) {
    return Repeat(platform::HPAL_ERROR, false, [&] { return platform::QueryPalette(ps); });
}

int32_t QueryPaletteInfoWithRetry(platform::HPAL palette, int32_t start, int32_t count,
                                  platform::RGBColor* entries) {
    return Repeat(platform::GPI_ALTERROR, false,
                  [&] { return platform::QueryPaletteInfo(palette, start, count, entries); });
}

int32_t QueryBitmapBitsWithRetry(platform::HPS ps, int32_t first, int32_t count, uint8_t* bits,
                                 platform::BITMAPINFOHEADER2* info) {
    // Only GPI_ALTERROR leads to another attempt; a count smaller than the one asked for is
    // returned as it is.
    return Repeat(platform::GPI_ALTERROR, true,
                  [&] { return platform::QueryBitmapBits(ps, first, count, bits, info); });
}

int32_t BitBltWithRetry(platform::HPS target, platform::HPS source, int32_t count,
                        const platform::POINTL* points, int32_t rop, uint32_t options) {
    // Failure here is GPI_ERROR, not the GPI_ALTERROR of the bitmap-bits calls; with the wrong
    // constant a failed copy would be returned at once as a result.
    return Repeat(platform::GPI_ERROR, true,
                  [&] { return platform::BitBlt(target, source, count, points, rop, options); });
}

int32_t SetBitmapBitsWithRetry(platform::HPS ps, int32_t first, int32_t count, const uint8_t* bits,
                               const platform::BITMAPINFOHEADER2* info) {
    return Repeat(platform::GPI_ALTERROR, true,
                  [&] { return platform::SetBitmapBits(ps, first, count, bits, info); });
}

}  // namespace shell
