/*
 * Appends quads and indexed triangles to shared vertex and index arrays and records which index
 * range is drawn with which texture. Both add methods shift their indices by the vertex count
 * found on entry, then pass the new range to appendCommand.
 */
#include "engine/render/DrawList2D.h"

namespace qf {
namespace {

// Consecutive triangles with the same texture share one command.
void appendCommand(DrawList2D& list, const ImagePtr& texture, uint32_t first, uint32_t count) {
    if (count == 0) return;
    if (!list.commands.empty()) {
        DrawCommand2D& last = list.commands.back();
        // Only the last command is tried, which keeps the drawing order. Two quads with one
        // texture cover indices 0 to 5 and 6 to 11, and become one command of 12.
        if (last.texture == texture && last.firstIndex + last.indexCount == first) {
            last.indexCount += count;
            return;
        }
    }
    list.commands.push_back({texture, first, count});
}

}  // namespace

void DrawList2D::addQuad(Vec2 p0, Vec2 p1, Color c, const ImagePtr& texture, Vec2 uv0, Vec2 uv1) {
    uint32_t base = uint32_t(vertices.size());
    vertices.push_back({{p0.x, p0.y}, {uv0.x, uv0.y}, c});
    vertices.push_back({{p1.x, p0.y}, {uv1.x, uv0.y}, c});
    vertices.push_back({{p1.x, p1.y}, {uv1.x, uv1.y}, c});
    vertices.push_back({{p0.x, p1.y}, {uv0.x, uv1.y}, c});
    uint32_t first = uint32_t(indices.size());
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    appendCommand(*this, texture, first, 6);
}

void DrawList2D::addTriangles(const std::vector<Vertex2D>& verts, const std::vector<uint32_t>& idx,
                              const ImagePtr& texture) {
    uint32_t base = uint32_t(vertices.size());
    uint32_t first = uint32_t(indices.size());
    uint32_t added = 0;
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    // Whole triangles only, and none that points past the given vertices.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        // The vertices of a skipped triangle stay in the array, so the base offsets still hold;
        // added counts only the indices written.
        if (idx[t] >= verts.size() || idx[t + 1] >= verts.size() || idx[t + 2] >= verts.size()) continue;
        for (size_t k = 0; k < 3; ++k) indices.push_back(base + idx[t + k]);
        added += 3;
    }
    appendCommand(*this, texture, first, added);
}

}  // namespace qf
