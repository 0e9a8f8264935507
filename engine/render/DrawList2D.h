#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace qf {

// Screen-space triangles drawn over the 3D scene, in window pixels with the
// origin at the bottom left (as pointers report them). The UI fills one of
// these every frame; each renderer draws it in command order.
// Colours use straight (not premultiplied) alpha: the vertex colour multiplies the
// texture and the result is blended with source alpha over what is below. Texture
// coordinates run as Sprite's: v = 0 is the image's top row.
struct Vertex2D {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct DrawCommand2D {
    ImagePtr texture;          // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class DrawList2D {
public:
    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // Axis-aligned quad from (x0, y0) to (x1, y1) with a texture rectangle.
    void addQuad(Vec2 p0, Vec2 p1, Color c, const ImagePtr& texture = nullptr, Vec2 uv0 = {0, 1},
                 Vec2 uv1 = {1, 0});
    // Triangles given as vertices and indices into them.
    void addTriangles(const std::vector<Vertex2D>& verts, const std::vector<uint32_t>& idx,
                      const ImagePtr& texture = nullptr);

    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;
};

}  // namespace qf
