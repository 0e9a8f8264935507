#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RichText.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/UiPainter.h"

namespace qf {

ImagePtr Text::rendered(float scale, float wrapWidthPx) {
    Key k{text,
          std::max(1, int(std::lround(fontSize * scale))),
          bold,
          richText,
          wrap ? int(std::floor(wrapWidthPx)) : 0,
          horizontalFraction(alignment),
          color.r,
          color.g,
          color.b};
    if (hasKey_ && k == key_) return cache_;
    key_ = k;
    hasKey_ = true;
    ++rasterCount_;
    // Untagged text carries the base colour in the picture; alpha comes at draw time.
    TextRun base{"", bold, Color(color.r, color.g, color.b, 1), k.pixelSize};
    std::vector<TextRun> runs;
    if (richText) {
        runs = RichText::parse(text, base, scale);
    } else if (!text.empty()) {
        base.text = text;
        runs.push_back(base);
    }
    cache_ = TextRasterizer::render(runs, float(k.wrapWidth), k.lineAlign);
    return cache_;
}

void Text::populate(UiPainter& painter, const Rectangle& rect, Color c, float scale) {
    ImagePtr img = rendered(scale, rect.width);
    if (!img) return;
    if (img != tiledFrom_ || painter.maxTextureSize() != tileLimit_) {
        tiles_ = UiPainter::cut(img, painter.maxTextureSize());
        tiledFrom_ = img;
        tileLimit_ = painter.maxTextureSize();
    }
    const float w = float(img->width), h = float(img->height);
    const float hx = horizontalFraction(alignment), vy = verticalFraction(alignment);
    // Whole pixels keep the glyphs sharp.
    float x = std::round(rect.x + (rect.width - w) * hx);
    float y = std::round(rect.yMax() - h - (rect.height - h) * vy);
    // The picture holds every colour, the base one and the tagged ones; the
    // vertex colour adds the tint and the alpha only.
    painter.tiles(tiles_, {x, y}, img->height, Color(tint.r, tint.g, tint.b, c.a));
}

}  // namespace qf
