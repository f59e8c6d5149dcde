/*
 * Builds, copies and tears down the engine context, the record that owns the shape records, brush
 * stamp and pixel format and points to the image list. Creation starts from a zeroed block, so a
 * pointer not yet filled is null, and a failure part way can go through the same cleanup as a
 * normal destroy. Settings are copied between two contexts that both exist already: the
 * sub-records are copied by content into the target's own blocks, while the image list stays
 * shared.
 */
#include "engine/engine_context.h"

#include "engine/image_list.h"
#include "engine/memory.h"
#include "engine/row_pair_busy_list.h"

namespace engine {

namespace {

// Writes the field even on failure, leaving it null.
template <typename Record>
int AllocateSubRecord(Record** field) {
    *field = static_cast<Record*>(AllocateZeroedMemory(sizeof(Record)));
    return *field != nullptr ? kOk : kOutOfMemory;
}

// 1 doubled once per bit, less 1.
int32_t ChannelMaximum(uint8_t bits) {
    // The shift is done in 64 bits and narrowed afterwards. Eight bits give 256 - 1 = 255. The
    // format check leaves one channel at most 30 bits, since the other two need one each and the
    // sum is capped at 32, so the result fits int32_t.
    return static_cast<int32_t>((int64_t{1} << bits) - 1);
}

bool IsAcceptablePixelFormat(const PixelFormatRequest& format) {
    if (format.bytesPerPixel == 0 || format.bytesPerPixel > 4) return false;
    if (format.redBits == 0 || format.greenBits == 0 || format.blueBits == 0) return false;
    // The byte fields are promoted to int before adding, so large counts cannot wrap round to a
    // small sum.
    if (format.redBits + format.greenBits + format.blueBits > 32) return false;
    return format.rowOrder == 0 || format.rowOrder == 1;
}

void FreeContextRecords(EngineContext* context) {
    FreeMemory(&context->circle);
    FreeMemory(&context->lineSegment);
    FreeMemory(&context->ellipse);
    FreeMemory(&context->rectangle);
    FreeMemory(&context->triangle);
    FreeMemory(&context->polygon);
    FreeMemory(&context->parallelogram);
    FreeMemory(&context->freeDrawSegment);
    // The stamp is null when an earlier allocation failed, so it is tested before its fields are
    // reached. Its two buffers go first, because their pointers are lost with the stamp.
    if (context->brushStamp != nullptr) {
        FreeMemory(&context->brushStamp->shape);
        FreeMemory(&context->brushStamp->paintOnceMap);
    }
    FreeMemory(&context->brushStamp);
    FreeMemory(&context->pixelFormat);
}

template <typename Record>
void CopySubRecord(Record* to, const Record* from) {
    // A record absent on either side leaves the target as it is.
    if (to != nullptr && from != nullptr) *to = *from;
}

}  // namespace

// The fields are copied first and the copy is checked, so a refused request leaves the context
// untouched. The context's pointer is overwritten without releasing an earlier record, so call
// this on a context that holds none.
int InstallPixelFormat(EngineContext* context, const PixelFormatRequest* request) {
    auto* format = static_cast<PixelFormatRequest*>(AllocateZeroedMemory(sizeof(PixelFormatRequest)));
    if (format == nullptr) return kOutOfMemory;
    format->redShift = request->redShift;
    format->greenShift = request->greenShift;
    format->blueShift = request->blueShift;
    format->bytesPerPixel = request->bytesPerPixel;
    format->rowOrder = request->rowOrder;
    format->redBits = request->redBits;
    format->greenBits = request->greenBits;
    format->blueBits = request->blueBits;
    if (!IsAcceptablePixelFormat(*format)) {
        FreeMemory(&format);
        return kBadSize;
    }
    // The maxima are kept both in the format record and in the context; 8 bits a channel gives 255
    // in both.
    format->redMaximum = context->redMaximum = ChannelMaximum(format->redBits);
    format->greenMaximum = context->greenMaximum = ChannelMaximum(format->greenBits);
    format->blueMaximum = context->blueMaximum = ChannelMaximum(format->blueBits);
    context->pixelFormat = format;
    return kOk;
}

// Once one step fails the rest are skipped and their pointers keep the null of the zeroed context,
// which FreeContextRecords relies on.
int AllocateContextRecords(EngineContext* context, const PixelFormatRequest* request) {
    int rc = AllocateSubRecord(&context->circle);
    if (rc == kOk) rc = AllocateSubRecord(&context->lineSegment);
    if (rc == kOk) rc = AllocateSubRecord(&context->ellipse);
    if (rc == kOk) rc = AllocateSubRecord(&context->rectangle);
    if (rc == kOk) rc = AllocateSubRecord(&context->triangle);
    if (rc == kOk) rc = AllocateSubRecord(&context->polygon);
    if (rc == kOk) rc = AllocateSubRecord(&context->parallelogram);
    if (rc == kOk) rc = AllocateSubRecord(&context->freeDrawSegment);
    if (rc == kOk) rc = AllocateSubRecord(&context->brushStamp);
    if (rc == kOk) rc = InstallPixelFormat(context, request);
    return rc;
}

void ResetPaintState(EngineContext* context) {
    for (uint8_t& option : context->drawingOptions) option = 0;
    context->fillOption = 0;
    context->stampAlpha = 0;
    context->maskEditMode = 0;
    context->maskRepaintAllowed = 0;
    context->effects.gradient.gradientActive = 0;
    context->effects.colorMapsActive = 0;
}

PixelFormatRequest TrueColorPixelFormat() {
    PixelFormatRequest request{};
    request.redShift = 16;
    request.greenShift = 8;
    request.blueShift = 0;
    request.bytesPerPixel = 3;
    request.rowOrder = 0;
    request.redBits = request.greenBits = request.blueBits = 8;
    return request;
}

EngineContext* CreateEngineContext(PixelFormatRequest* request) {
    auto* context = static_cast<EngineContext*>(AllocateZeroedMemory(sizeof(EngineContext)));
    if (context == nullptr) {
        request->result = kOutOfMemory;
        return nullptr;
    }
    const int rc = AllocateContextRecords(context, request);
    if (rc != kOk) {
        // The request may have failed after several records were made, so those go before the
        // context that points to them.
        FreeContextRecords(context);
        FreeMemory(&context);
        request->result = rc;
        return nullptr;
    }
    ResetPaintState(context);
    request->result = kOk;
    return context;
}

void DestroyEngineContext(EngineContext* context, int shutdown) {
    if (context == nullptr) return;
    // Images are released while the context still exists, as their list is reached through it. A
    // context filled by CopyEngineContextSettings shares its source's list, so it must be
    // destroyed with 0, or the source would lose its images.
    if (shutdown == 1) {
        DestroyAllImageRecords(context);
        ReleaseRowPairBusyList();
    }
    FreeContextRecords(context);
    FreeMemory(&context);
}

void CopyEngineContextSettings(EngineContext* to, const EngineContext* from) {
    CopySubRecord(to->circle, from->circle);
    CopySubRecord(to->lineSegment, from->lineSegment);
    CopySubRecord(to->ellipse, from->ellipse);
    CopySubRecord(to->rectangle, from->rectangle);
    CopySubRecord(to->triangle, from->triangle);
    CopySubRecord(to->parallelogram, from->parallelogram);
    CopySubRecord(to->freeDrawSegment, from->freeDrawSegment);
    CopySubRecord(to->pixelFormat, from->pixelFormat);

    // Only the list head is copied; both contexts now see the same image records.
    to->imageList = from->imageList;
    to->currentImage = nullptr;
    to->redMaximum = from->redMaximum;
    to->greenMaximum = from->greenMaximum;
    to->blueMaximum = from->blueMaximum;

    to->paintRed = from->paintRed;
    to->paintGreen = from->paintGreen;
    to->paintBlue = from->paintBlue;
    to->paintValue = from->paintValue;
    to->currentX = from->currentX;
    to->currentY = from->currentY;
    for (int i = 0; i < 3; ++i) to->drawingOptions[i] = from->drawingOptions[i];
    to->stampAlpha = from->stampAlpha;
    to->fillOption = from->fillOption;
    to->maskEditMode = from->maskEditMode;
    to->maskRepaintAllowed = from->maskRepaintAllowed;

    to->floatMergeMode = from->floatMergeMode;
    to->floatMergeOpacity = from->floatMergeOpacity;
    to->floatChannelRed = from->floatChannelRed;
    to->floatChannelGreen = from->floatChannelGreen;
    to->floatChannelBlue = from->floatChannelBlue;
    to->eraseMask = from->eraseMask;
    to->useUndoCopy = 0;

    // A null table stands for an identity curve, so the target maps nothing until tables are built
    // from the copied points. Sharing the pointers would tie both contexts to one table.
    for (int slot = 0; slot < kMapSlotCount; ++slot) {
        to->mapSlots[slot].table = nullptr;
        to->mapSlots[slot].curve = from->mapSlots[slot].curve;
    }
    to->mapAreaWidth = from->mapAreaWidth;
    to->mapAreaHeight = from->mapAreaHeight;

    to->specialKernel = from->specialKernel;
    // This is a shallow copy: the texture, density and displacement map data and the clone source
    // still point at what the source context uses, and must outlive the target's use of them.
    to->effects = from->effects;
    to->effects.gradientColors = nullptr;
}

}  // namespace engine
