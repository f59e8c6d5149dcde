// Regions as lists of disjoint rectangles, for update and visible regions.
#pragma once

#include <vector>

#include "platform/types.h"

namespace platform::win {

using Region = std::vector<RECTL>;

Region Intersect(const Region& region, const RECTL& rect);
Region Intersect(const Region& a, const Region& b);
Region Subtract(const Region& region, const RECTL& rect);
Region Subtract(const Region& a, const Region& b);
// Adds the parts of rect not yet in the region.
void Include(Region* region, const RECTL& rect);
void Include(Region* region, const Region& more);
void Offset(Region* region, int32_t dx, int32_t dy);
RECTL Bounds(const Region& region);
bool IsEmpty(const Region& region);
RECTL OffsetRect(const RECTL& rect, int32_t dx, int32_t dy);

}  // namespace platform::win
