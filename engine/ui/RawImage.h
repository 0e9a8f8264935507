#pragma once
#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"

namespace qf {

// Shows a whole image (or part of one) as it is, such as a camera capture.
// uvRect is the region of the image in texture coordinates: (x, y) its top-left
// corner with v running downwards, then width and height.
class RawImage : public Graphic {
public:
    RawImage() = default;
    explicit RawImage(ImagePtr image) : texture(std::move(image)) {}

    ImagePtr texture;
    Rectangle uvRect{0, 0, 1, 1};

    void populate(UiPainter& painter, const Rectangle& rect, Color finalColor, float scale) override;
};

}  // namespace qf
