// The colour and mix a drawing call writes with, in the target's own pixel values.
#pragma once

#include <cstdint>

#include "platform/gpi/colour.h"
#include "platform/gpi/target.h"

namespace platform::gpi {

struct Pen {
    uint32_t value = 0;
    Mix mix = Mix::Overpaint;
};

inline Mix ToMix(int32_t mix) {
    switch (mix) {
        case FM_XOR:
            return Mix::Xor;
        case FM_LEAVEALONE:
            return Mix::LeaveAlone;
        default:
            return Mix::Overpaint;
    }
}

inline Pen MakePen(const Attributes& attrs, const DrawTarget& target, int32_t color, int32_t mix,
                   bool background) {
    return Pen{ToDeviceValue(ResolveColor(attrs, color, background), target.surface().format, target.table()),
               ToMix(mix)};
}

// The pen of lines, areas, markers and text: the PS's colour and mix.
inline Pen ForegroundPen(const Attributes& attrs, const DrawTarget& target) {
    return MakePen(attrs, target, attrs.color, attrs.mix, false);
}

}  // namespace platform::gpi
