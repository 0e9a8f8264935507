#include "engine/ui/RawImage.h"

#include "engine/ui/UiPainter.h"

namespace qf {

void RawImage::populate(UiPainter& painter, const Rectangle& rect, Color c, float) {
    // No texture draws the colour alone, so an empty photo slot still shows.
    const Rectangle& uv = uvRect;
    painter.quad(rect, c, texture, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y});
}

}  // namespace qf
