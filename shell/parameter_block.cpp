/*
 * Gives the program-wide records their single definitions; the closing count starts at zero.
 */
#include "shell/parameter_block.h"

namespace shell {

OperationParameterBlock gOperationParameterBlock;
DrawingPalette gDrawingPalette;
RecentImageList gRecentImageList;
WindowLayoutSettings gWindowLayout;
std::atomic<uint8_t> gClosingCount{0};

}  // namespace shell
