/*
 * Builds a ribbon of triangles along a line, turned to face the eye, with two vertices per point.
 * It appends to the caller's arrays, so several lines can share them.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/SceneObject.h"

namespace qf {

void LineRenderer::buildStrip(const Vec3& eye, std::vector<LineVertex>& vertices,
                              std::vector<uint32_t>& indices) const {
    const size_t n = points.size();
    if (n < 2) return;
    std::vector<Vec3> world(n);
    for (size_t i = 0; i < n; ++i) world[i] = useWorldSpace ? points[i] : transform().transformPoint(points[i]);

    float total = 0;
    for (size_t i = 1; i < n; ++i) total += glm::length(world[i] - world[i - 1]);

    const uint32_t base = uint32_t(vertices.size());
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) along += glm::length(world[i] - world[i - 1]);
        // Inner points take the direction between their neighbours, which smooths corners; end
        // points use their single segment.
        Vec3 dir = world[std::min(i + 1, n - 1)] - world[i > 0 ? i - 1 : 0];
        // If all points coincide, the index replaces the length, avoiding a division by zero.
        float f = total > 0 ? along / total : float(i) / float(n - 1);
        float width = math::lerp(startWidth, endWidth, f);
        Vec3 side = glm::cross(dir, eye - world[i]);
        float len = glm::length(side);
        // Seen end on, the line has no sideways direction, so up is used.
        side = len > 1e-6f ? side / len : Vec3(0, 1, 0);
        float u = textureMode == LineTextureMode::Stretch ? f : along / std::max(width, 1e-4f);
        Color c = math::lerp(startColor, endColor, f);
        vertices.push_back({world[i] + side * width * 0.5f, {u, 0}, c});
        vertices.push_back({world[i] - side * width * 0.5f, {u, 1}, c});
    }
    for (uint32_t i = 0; i + 1 < uint32_t(n); ++i) {
        // Base 10 and i = 1 give a = 12: triangles 12, 14, 13 and 13, 14, 15.
        uint32_t a = base + 2 * i;
        indices.insert(indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
}

}  // namespace qf
