#pragma once
#include <optional>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/ui/Rectangle.h"

namespace qf {

// Writes UI geometry into a DrawList2D, cut to the current clip rectangle
// (scroll view viewports) so nothing needs a scissor state in the renderer.
class UiPainter {
public:
    explicit UiPainter(DrawList2D& list) : list_(list) {}

    void setClip(std::optional<Rectangle> clip) { clip_ = clip; }
    const std::optional<Rectangle>& clip() const { return clip_; }

    // A rectangle with a texture region: uvMin at the bottom-left corner,
    // uvMax at the top-right (v runs downwards in images, so uvMin.y > uvMax.y
    // for an upright picture).
    void quad(const Rectangle& r, Color c, const ImagePtr& texture = nullptr, Vec2 uvMin = {0, 1},
              Vec2 uvMax = {1, 0});
    // One convex polygon, drawn as a fan.
    void convex(std::vector<Vertex2D> polygon, const ImagePtr& texture = nullptr);

    DrawList2D& list() { return list_; }

private:
    DrawList2D& list_;
    std::optional<Rectangle> clip_;
};

}  // namespace qf
