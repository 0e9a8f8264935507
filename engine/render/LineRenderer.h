#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"

namespace qf {

enum class LineTextureMode {
    Stretch,  // u runs 0..1 over the whole line
    Tile,     // u grows by 1 per line width of length (dashes keep their shape)
};

struct LineVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

// A strip through its points that always faces the camera. The material's texture
// offset scrolls the pattern along the line.
class LineRenderer : public Component {
public:
    std::vector<Vec3> points;
    bool useWorldSpace = true;  // false: points are in the object's local frame
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    LineTextureMode textureMode = LineTextureMode::Stretch;
    Material material = Material::blended(BlendMode::Transparent, true);

    void setPositions(std::vector<Vec3> p) { points = std::move(p); }
    void setWidth(float w) { startWidth = endWidth = w; }
    void setColor(Color c) { startColor = endColor = c; }

    // Two vertices per point facing `eye`, with triangle indices; texture
    // coordinates before the material's offset and scale.
    void buildStrip(const Vec3& eye, std::vector<LineVertex>& vertices, std::vector<uint32_t>& indices) const;

    static const std::vector<LineRenderer*>& all() { return ComponentRegistry<LineRenderer>::all(); }

private:
    ComponentRegistry<LineRenderer> registry_{this};
};

}  // namespace qf
