// Creation, copying and destruction of engine contexts.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// The program's pixel layout: three bytes a pixel, eight bits a channel, red in the high byte.
PixelFormatRequest TrueColorPixelFormat();
// The new context, or null. Always writes the request's result: 0, -2 or -4.
EngineContext* CreateEngineContext(PixelFormatRequest* request);
// Shutdown flag 1 (the main context at the end of the program) also frees every image record of
// the context and the row codec's busy list; 0 frees only the context's own records.
void DestroyEngineContext(EngineContext* context, int shutdown);
// Clears the drawing options, stamp alpha, mask editing and the gradient and curves arming bytes.
void ResetPaintState(EngineContext* context);
// Checks the request and installs the pixel-format record and channel maxima; 0, -4 or -2.
int InstallPixelFormat(EngineContext* context, const PixelFormatRequest* request);
// Allocates the ten sub-records in order, the pixel format last; 0 or the first failure's code.
int AllocateContextRecords(EngineContext* context, const PixelFormatRequest* request);
// Fills a private context from another, group by group: the shape records but the polygon, the
// pixel format, the image list head and channel maxima (no current image yet), the paint state,
// the float and mask settings (row reads from the image, not the undo copy), the curve points
// without their tables, and every effect block. The brush stamp stays the private one; the
// gradient's colour table is left null for the caller to give a copy of its own.
void CopyEngineContextSettings(EngineContext* to, const EngineContext* from);

}  // namespace engine
