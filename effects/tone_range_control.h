// The tone range control: a grey ramp from 0 to 255 with a shadow and a highlight marker that the
// user drags by mouse, or moves by keys, to pick a range of greys. Its host dialog keeps a
// ToneRangeRecord at the start of the record in its window word 0; the control writes the values
// into it, shows them in the host's two value texts and tells the host of every step.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace effects {

using platform::HWND;

// Sent to the host dialog after every drag or key step: mp1 the shadow, mp2 the highlight.
constexpr uint32_t WM_TONE_RANGE_CHANGED = 4096 + 136;

// Least distance the control keeps between the shadow and the highlight.
constexpr int32_t kToneRangeGap = 4;

struct ToneRangeRecord {
    int32_t shadow;     // 0 ... 255
    int32_t highlight;  // 0 ... 255
    int32_t dragState;  // 0 none, 1 the shadow marker, 2 the highlight marker; the control's
    int32_t result;     // the host's own
    HWND shadowText;    // windows the values are written into
    HWND highlightText;
};
static_assert(sizeof(ToneRangeRecord) == 24, "six 32-bit fields");

// Makes the control's frame, owned by the dialog, its client as wide as the ramp and its marker
// margins and 30 pels high, centred over the dialog item. The frame (also in *frame), still
// hidden; 0 on failure.
HWND CreateToneRangeControl(HWND dialog, HWND* frame, uint16_t itemId);

}  // namespace effects
