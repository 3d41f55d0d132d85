#pragma once
// The kit's straight stroke: one rounded-rectangle command centred on the segment, as long as
// the segment (the round ends lie inside it), rotated to its direction. Icons, previews, charts
// and arrows draw their lines with it. Main thread only.
#include "vantleui-render/draw_list.h"

namespace kavix {

// A stroke from (x0, y0) to (x1, y1) of the given thickness: length max(|P1 − P0|, 0.01), all radii
// thickness/2, rotation atan2(y1 − y0, x1 − x0). A zero-length segment still pushes its command.
void draw_line(DrawList& dl, float x0, float y0, float x1, float y1, float thickness, const Color& color);

}  // namespace kavix
