/*
 * Collects tyre-mark sections in a fixed ring and turns them into one mesh of quads. AddSkidMark
 * stores a section, links it to its predecessor by absolute number and sets updated; the late
 * frame then regenerates the whole mesh once, however many sections came in. onWake has to size
 * the ring first.
 */
#include "bike/SkidmarkBuilder.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace qf {

void SkidmarkBuilder::onWake() {
    // The ring's length is settled here: later code divides by skidmarks.size(), so changing
    // maxMarks afterwards has no effect.
    skidmarks.assign(size_t(std::max(maxMarks, 0)), MarkSection{});
    if (auto* holder = object().component<MeshRenderer>()) {
        if (!holder->mesh) holder->mesh = std::make_shared<Mesh>("Skidmarks");
        mesh_ = holder->mesh;
    }
    mesh_->dynamic = true;
}

int SkidmarkBuilder::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex) {
    if (intensity > 1) intensity = 1;
    // Zero is accepted and gives a section with alpha 0; a negative intensity is refused with -1.
    if (intensity < 0) return -1;
    if (skidmarks.empty()) return -1;  // not woken yet

    const int ring = int(skidmarks.size());
    // Once the ring is full the oldest section is overwritten: with 1024 slots, section 1030 goes
    // into slot 6.
    MarkSection& c = skidmarks[size_t(numMarks % ring)];
    c.pos = pos + normal * groundOffset;
    c.normal = normal;
    c.intensity = intensity;
    c.lastIndex = lastIndex;

    if (lastIndex != -1) {
        MarkSection& l = skidmarks[size_t(lastIndex % ring)];
        Vec3 cross = glm::cross(c.pos - l.pos, normal);
        // Two sections at the same spot give a zero cross product, which cannot be normalised; a
        // zero side puts both edges on the centre instead.
        Vec3 side = glm::length(cross) > 1e-5f ? glm::normalize(cross) : Vec3(0.0f);
        const Vec3 half = side * markWidth * 0.5f;
        c.posl = c.pos + half;
        c.posr = c.pos - half;
        c.tangent = Vec4(side, 1.0f);
        if (l.lastIndex == -1) {
            // The strip's first section takes its edges from the second one's centre.
            l.tangent = c.tangent;
            l.posl = c.pos + half;
            l.posr = c.pos - half;
        }
    }
    updated = true;
    return numMarks++;
}

void SkidmarkBuilder::onLateFrame() { rebuild(); }

void SkidmarkBuilder::rebuild() {
    if (!updated) return;
    updated = false;
    mesh_->clear();

    const int ring = int(skidmarks.size());
    const int slots = std::min(numMarks, ring);
    // A segment needs its predecessor still in the ring. With 1030 sections in 1024 slots,
    // sections 0 to 5 are overwritten, and the test accepts a lastIndex from 7 up.
    auto drawn = [&](const MarkSection& c) { return c.lastIndex != -1 && c.lastIndex > numMarks - ring; };

    // Counted first so the arrays get their exact size; the filling loop must apply the same test
    // or s would run past them.
    size_t segments = 0;
    for (int j = 0; j < slots; ++j)
        if (drawn(skidmarks[size_t(j)])) ++segments;

    std::vector<Vec3> vertices(segments * 4), normals(segments * 4);
    std::vector<Vec4> tangents(segments * 4);
    std::vector<Color> colors(segments * 4);
    std::vector<Vec2> uvs(segments * 4);
    std::vector<uint32_t> triangles(segments * 6);

    size_t s = 0;
    for (int j = 0; j < slots; ++j) {
        const MarkSection& c = skidmarks[size_t(j)];
        if (!drawn(c)) continue;
        const MarkSection& l = skidmarks[size_t(c.lastIndex % ring)];
        const size_t v = s * 4;
        vertices[v] = l.posl;
        vertices[v + 1] = l.posr;
        vertices[v + 2] = c.posl;
        vertices[v + 3] = c.posr;
        normals[v] = normals[v + 1] = l.normal;
        normals[v + 2] = normals[v + 3] = c.normal;
        tangents[v] = tangents[v + 1] = l.tangent;
        tangents[v + 2] = tangents[v + 3] = c.tangent;
        colors[v] = colors[v + 1] = Color(0, 0, 0, l.intensity);
        colors[v + 2] = colors[v + 3] = Color(0, 0, 0, c.intensity);
        uvs[v] = {0, 0};
        uvs[v + 1] = {1, 0};
        uvs[v + 2] = {0, 1};
        uvs[v + 3] = {1, 1};
        const uint32_t b = uint32_t(v);
        const size_t t = s * 6;
        // Both triangles share the edge between b + 1 and b + 2; the second segment, with b = 4,
        // gets 4, 6, 5 and 6, 7, 5.
        triangles[t] = b;
        triangles[t + 1] = b + 2;
        triangles[t + 2] = b + 1;
        triangles[t + 3] = b + 2;
        triangles[t + 4] = b + 3;
        triangles[t + 5] = b + 1;
        ++s;
    }

    mesh_->setVertices(std::move(vertices));
    mesh_->setNormals(std::move(normals));
    mesh_->setTangents(std::move(tangents));
    mesh_->setTriangles(std::move(triangles));
    mesh_->setColors(std::move(colors));
    mesh_->setUv(std::move(uvs));
}

}  // namespace qf
