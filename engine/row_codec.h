// The row-pair codec: two rows of 3-byte pixels (blue, green, red) coded into a CompressedRowPair.
//
// Lossless: three planes of 2w bytes (blue, green, red of row 0 then row 1) in buffers 0, 1 and 3,
// each as the delta bit code, or raw when the code would be longer than the plane.
// Lossy: channels cut to 5 bits; buffer 0 the blue-minus-green of each 2 x 2 block, buffers 1 and
// 2 the green of each row, buffer 3 the red-minus-green; each as the delta bit code, or packed
// five (chroma) or six (green) values to a 32-bit little-endian word when the code is too long.
//
// Delta bit code: the first byte as it is, then per byte, most significant bit first: 1 = same as
// the previous byte; 0, d ones, 0 = up by d; 0, d zeros, 1 = down by d (differences of the bytes
// taken as unsigned numbers, decoded modulo 256).
//
// For the lossy coding of an odd width the row buffers hold one pixel more than the width: the
// encoder copies the last pixel into it and the decoder writes width + 1 pixels.
//
// Each call claims the record in the engine-wide busy list while it codes it, so two threads
// never code one record at once.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Replaces the record's four buffers by the codes of the two rows. When memory for the new codes
// cannot be had, the record keeps its previous contents.
void EncodeRowPair(uint8_t* row0, uint8_t* row1, int32_t width, CompressedRowPair* pair, uint8_t lossless);
void DecodeRowPair(uint8_t* row0, uint8_t* row1, int32_t width, CompressedRowPair* pair, uint8_t lossless);

}  // namespace engine
