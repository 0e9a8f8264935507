#pragma once
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiPainter.h"

namespace qf {

// A text label in DejaVu Sans (glyphs it lacks come from a fallback font, or
// show as a replacement mark). fontSize is in layout units; the text is
// rasterised at the canvas scale into one picture that is kept until the text,
// style or wrap width changes, and drawn in tiles when it is larger than a
// texture may be. With richText on, <b>, <color=#rrggbb> and
// <size=n> tags style parts of it (see RichText); tagged parts keep their own
// colour whatever the base colour. The colour's alpha and the button tint are
// applied when drawing, so fades do not rasterise again.
// Text is not a pointer target unless raycastTarget is set.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    explicit Text(std::string s, int size = 14, TextAnchor align = TextAnchor::UpperLeft)
        : text(std::move(s)), fontSize(size), alignment(align) {
        raycastTarget = false;
    }

    std::string text;
    int fontSize = 14;
    bool bold = false;
    bool richText = true;
    bool wrap = true;  // break lines at the rect's width
    TextAnchor alignment = TextAnchor::UpperLeft;

    // The picture for a pixel scale and wrap width (0: no wrapping); null when
    // there is nothing to draw.
    ImagePtr rendered(float scale, float wrapWidthPx);
    // Times the picture was made; tests and benchmarks watch the cache with it.
    int rasterCount() const { return rasterCount_; }

    void populate(UiPainter& painter, const Rectangle& rect, Color finalColor, float scale) override;

private:
    struct Key {
        std::string text;
        int pixelSize = 0;
        bool bold = false, richText = false;
        int wrapWidth = 0;
        float lineAlign = 0;
        float r = 0, g = 0, b = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    bool hasKey_ = false;
    ImagePtr cache_;
    int rasterCount_ = 0;
    // cache_ cut for the renderer's texture limit.
    std::vector<UiPainter::Tile> tiles_;
    ImagePtr tiledFrom_;
    int tileLimit_ = -1;
};

}  // namespace qf
