// Decoding and encoding through GraphicsMagick, for the formats the kit has no direct codec for.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/imgkit/gm_library.h"
#include "platform/imgkit/kit_picture.h"
#include "platform/imgkit/row_callbacks.h"

namespace platform::imgkit {

// A picture decoded by GraphicsMagick, handed out a row at a time straight from the decoded image,
// so no second copy of a large picture is made.
class GmPicture {
  public:
    // Decodes the first picture of a file of the given IMGLOW_TYPE_. Palette pictures come out
    // indexed (see indexed_layout.h), all others as 24 bits. Photo CD pictures come out as the file
    // stores them, at the resolution of sizeIndex. IMGLOW_OK, IMGLOW_ERROR_NOT_RECOGNISED (damaged
    // beyond decoding, or a type not decoded) or IMGLOW_ERROR_NO_MEMORY.
    int32_t Decode(const std::vector<uint8_t>& file, int32_t type, int32_t sizeIndex);

    // True when the decoder met damaged or missing data and made up the pixels it could not read.
    bool Damaged() const { return damaged_; }

    // The size, depth, colour table and resolution of the decoded picture (its pixels stay empty).
    const KitPicture& Description() const { return description_; }

    // Fills row (Description().RowBytes() bytes) with picture row y, 0 being the top. False when the
    // decoded pixels cannot be read.
    bool ReadRow(int32_t y, uint8_t* row);

  private:
    bool ReadIndexedRow(int32_t y, uint8_t* row);

    ImagePtr image_;
    KitPicture description_;
    const char* channels_ = "BGR";         // the order of a true-colour row's bytes as dispatched
    std::array<uint8_t, 256> kitIndex_{};  // file colour index -> delivered index, indexed pictures
    size_t fileColors_ = 0;
    bool damaged_ = false;
};

// Encodes a 24-bit or 8-bit picture described by picture (size, depth, colour table, resolution;
// no pixels) from the rows of source in the format of an IMGLOW_SAVE_ code and writes it to fd.
// IMGLOW_OK, IMGLOW_STOPPED, IMGLOW_ERROR_INVALID for a code it does not write,
// IMGLOW_ERROR_NO_MEMORY, or IMGLOW_ERROR_WRITE when encoding or writing fails.
int32_t EncodeWithGraphicsMagick(const KitPicture& picture, const SaveRowSource& source, int32_t formatCode,
                                 int fd);

}  // namespace platform::imgkit
