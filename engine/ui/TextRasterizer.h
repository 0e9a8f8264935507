#pragma once
#include <memory>
#include <vector>

#include "engine/render/Image.h"
#include "engine/ui/TextRun.h"

namespace qf {

// Lays styled runs out in lines and rasterises them into one RGBA picture with
// a transparent background. Lines break at '\n', '\r\n' and '\r' and, with a
// wrap width above 0, between words that would pass it, and inside a word that
// is wider than the wrap width on its own. lineAlign places each line across the
// block: 0 left, 0.5 centred, 1 right.
class TextRasterizer {
public:
    // Most pixels a picture may have (64 MB of RGBA).
    static constexpr double kMaxPixels = 16.0 * 1024 * 1024;

    // Null for text that draws nothing (empty, or no font). A picture that
    // would pass maxPixels is drawn at smaller font sizes until it fits.
    static std::shared_ptr<Image> render(const std::vector<TextRun>& runs, float wrapWidth, float lineAlign,
                                         double maxPixels = kMaxPixels);
    // The size render would give, without drawing.
    static Vec2 measure(const std::vector<TextRun>& runs, float wrapWidth);
};

}  // namespace qf
