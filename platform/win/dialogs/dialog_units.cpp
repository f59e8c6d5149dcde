// Dialog units, from the system font.
#include "platform/win/controls/look.h"
#include "platform/win/dialogs.h"

namespace platform {
namespace {

// units * size / parts, rounded to the nearest pel (also for negative units).
int32_t Scale(int32_t units, int32_t size, int32_t parts) {
    const int64_t product = int64_t{units} * size;
    const int64_t half = parts / 2;
    return static_cast<int32_t>(product >= 0 ? (product + half) / parts : -((-product + half) / parts));
}

}  // namespace

int32_t DialogUnitsToPelsX(int32_t units) {
    return Scale(units, QuerySystemFontSize().averageWidth, 4);
}

int32_t DialogUnitsToPelsY(int32_t units) {
    return Scale(units, QuerySystemFontSize().height, 8);
}

}  // namespace platform
