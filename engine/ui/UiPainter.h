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
    // A part of a larger picture: its top-left corner in the picture's pixels.
    struct Tile {
        int x = 0, y = 0;
        ImagePtr image;
    };

    explicit UiPainter(DrawList2D& list, int maxTextureSize = 0) : list_(list), maxTexture_(maxTextureSize) {}

    // The largest texture side the renderer takes; 0: no limit.
    int maxTextureSize() const { return maxTexture_; }
    // The picture cut into tiles no side of which passes maxSide (0: whole).
    static std::vector<Tile> cut(const ImagePtr& image, int maxSide);
    // Draws tiles of a w x h picture (pixel for pixel) with its bottom-left corner at origin.
    void tiles(const std::vector<Tile>& tiles, Vec2 origin, int height, Color c);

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
    int maxTexture_ = 0;
    std::optional<Rectangle> clip_;
};

}  // namespace qf
