/*
 * Stores triangle meshes and generates the basic solids. A shape method feeds positions, normals
 * and texture coordinates into a Builder, which settles the winding of each triangle and hands its
 * arrays to a new Mesh through the ordinary setters. Those setters replace a whole array and move
 * the version on; the vertex setter also refreshes the bounds. They check neither lengths nor
 * indices, so the arrays may disagree while a mesh is being filled, and valid() judges the result
 * afterwards.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace qf {
namespace {

// Atomic, so meshes constructed on different threads still get distinct ids.
std::atomic<uint64_t> nextMeshId{1};

// Builds a shape from vertices with their intended outward normals; each triangle
// is wound clockwise as seen from the side its normals face.
struct Builder {
    // v, n and uv grow together in add(), so one index addresses all three.
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> t;

    uint32_t add(Vec3 p, Vec3 normal, Vec2 tex) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(tex);
        return uint32_t(v.size() - 1);
    }
    // Callers need not care about corner order: if the cross product points against the summed
    // normals, two corners are swapped. For corners (-1,-1,1), (1,-1,1), (1,1,1) with normal +Z
    // the cross product is (0,0,4), the dot product 12, and the order stays.
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        Vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // The corners must go round the outline, because the split runs along the a-c diagonal; a
    // crossed order would make the halves overlap.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // Moves the arrays out, so a builder is spent after this call.
    std::shared_ptr<Mesh> finish(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->setVertices(std::move(v));
        m->setNormals(std::move(n));
        m->setUv(std::move(uv));
        m->setTriangles(std::move(t));
        return m;
    }
    // A flat face from four corners in order around it.
    void face(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
        uint32_t i0 = add(a, normal, {0, 0}), i1 = add(b, normal, {1, 0});
        uint32_t i2 = add(c, normal, {1, 1}), i3 = add(d, normal, {0, 1});
        quad(i0, i1, i2, i3);
    }
    // A disc of the given radius at height y facing up or down.
    void cap(float radius, float y, int segments, bool up) {
        Vec3 normal(0, up ? 1.0f : -1.0f, 0);
        uint32_t centre = add({0, y, 0}, normal, {0.5f, 0.5f});
        uint32_t first = uint32_t(v.size());
        // The rim's first point is repeated at the end, so the fan below can use first + i + 1
        // without wrapping: 24 segments give 25 rim vertices.
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * math::kPi * float(i) / float(segments);
            float s = std::sin(a), c = std::cos(a);
            add({radius * s, y, radius * c}, normal, {0.5f + 0.5f * s, 0.5f + 0.5f * c});
        }
        for (int i = 0; i < segments; ++i) tri(centre, first + uint32_t(i), first + uint32_t(i) + 1);
    }
};

// Latitude rows from the top pole to the bottom pole; each row has a latitude and a
// vertical offset (a capsule splits at the equator into two offset rows).
std::shared_ptr<Mesh> latLong(const char* name, float radius, int segments,
                              const std::vector<std::pair<float, float>>& rows, float height) {
    Builder b;
    // One extra column repeats the first positions with u = 1 instead of 0; sharing them would
    // squeeze the whole texture backwards into the last segment.
    const int cols = segments + 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        float lat = rows[r].first, yOff = rows[r].second;
        for (int j = 0; j < cols; ++j) {
            float lon = 2 * math::kPi * float(j) / float(segments);
            Vec3 dir(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            Vec3 p = dir * radius + Vec3(0, yOff, 0);
            // v follows height, not latitude. A capsule of height 2 has its top at p.y = 1, giving
            // 0.5 + 1/2 = 1, and its bottom at 0. The lower limit on height avoids a division by
            // zero.
            b.add(p, dir, {float(j) / float(segments), 0.5f + p.y / std::max(height, 1e-4f)});
        }
    }
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (int j = 0; j < segments; ++j) {
            uint32_t a = uint32_t(r * size_t(cols) + size_t(j));
            uint32_t c = uint32_t((r + 1) * size_t(cols) + size_t(j));
            // The vertices of a pole row share one point, so one half of each quad there would
            // have no area. The first and last bands therefore get a single triangle per column.
            if (r == 0)
                b.tri(a, c, c + 1);  // pole row
            else if (r + 2 == rows.size())
                b.tri(a, c, a + 1);
            else
                b.quad(a, c, c + 1, a + 1);
        }
    return b.finish(name);
}

}  // namespace

Mesh::Mesh() : id_(nextMeshId++) {}
Mesh::Mesh(std::string n) : name(std::move(n)), id_(nextMeshId++) {}

void Mesh::changed() { ++version_; }

void Mesh::setVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    recalculateBounds();
    changed();
}
void Mesh::setNormals(std::vector<Vec3> n) { normals_ = std::move(n), changed(); }
void Mesh::setTangents(std::vector<Vec4> t) { tangents_ = std::move(t), changed(); }
void Mesh::setColors(std::vector<Color> c) { colors_ = std::move(c), changed(); }
void Mesh::setUv(std::vector<Vec2> uv) { uv_ = std::move(uv), changed(); }
void Mesh::setTriangles(std::vector<uint32_t> t) { triangles_ = std::move(t), changed(); }

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    bounds_ = {};
    changed();
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex rather than zero, otherwise the box of a mesh far from the origin
    // would stretch back to it.
    Bounds b{vertices_[0], vertices_[0]};
    for (const Vec3& p : vertices_) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    bounds_ = b;
}

// Half the diagonal of the bounds, measured from their centre and not from the origin: a unit box
// gives about 0.87.
float Mesh::boundingRadius() const { return glm::length(bounds_.extents()); }

// The cross product's length is twice the triangle's area, so adding it unnormalised weights large
// faces more. Only corners sharing an index are smoothed; vertices duplicated at one position keep
// separate normals, which preserves hard edges.
void Mesh::recalculateNormals() {
    std::vector<Vec3> n(vertices_.size(), Vec3(0.0f));
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // A triangle with an index out of range is skipped, as this may run before valid() has
        // been asked.
        if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
        Vec3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += f, n[b] += f, n[c] += f;
    }
    for (Vec3& x : n) x = math::normalized(x);
    setNormals(std::move(n));
}

// The full scan runs once per version, so any new code that alters an array must call changed() or
// a stale answer is returned. A mesh with no data at all counts as valid.
bool Mesh::valid() const {
    if (checkedVersion_ == version_) return valid_;
    checkedVersion_ = version_;
    const size_t count = vertices_.size();
    auto fits = [count](size_t s) { return s == 0 || s == count; };
    valid_ = triangles_.size() % 3 == 0 && fits(normals_.size()) && fits(tangents_.size()) &&
             fits(colors_.size()) && fits(uv_.size());
    for (size_t i = 0; valid_ && i < triangles_.size(); ++i) valid_ = triangles_[i] < count;
    return valid_;
}

// Each side has its own four vertices, 24 in all, because corners shared between sides could not
// carry a flat normal for each.
std::shared_ptr<Mesh> Mesh::box(Vec3 size) {
    Builder b;
    Vec3 h = size * 0.5f;
    auto P = [&](float x, float y, float z) { return Vec3(x * h.x, y * h.y, z * h.z); };
    b.face(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), {0, 0, 1});
    b.face(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), {0, 0, -1});
    b.face(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), {1, 0, 0});
    b.face(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), {-1, 0, 0});
    b.face(P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1), {0, 1, 0});
    b.face(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), {0, -1, 0});
    return b.finish("Box");
}

// A grid of (divisions + 1) squared vertices, row by row along z: 1 division gives 4 vertices and
// 2 triangles, 10 give 121 and 200.
std::shared_ptr<Mesh> Mesh::plane(float width, float depth, int divisions) {
    divisions = std::max(1, divisions);
    Builder b;
    const int cols = divisions + 1;
    for (int z = 0; z <= divisions; ++z)
        for (int x = 0; x <= divisions; ++x) {
            float u = float(x) / float(divisions), w = float(z) / float(divisions);
            b.add({(u - 0.5f) * width, 0, (w - 0.5f) * depth}, {0, 1, 0}, {u, w});
        }
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x) {
            uint32_t a = uint32_t(z * cols + x);
            b.quad(a, a + uint32_t(cols), a + uint32_t(cols) + 1, a + 1);
        }
    return b.finish("Plane");
}

// The side and the caps do not share rim vertices, since the side's normals point outwards and the
// caps' along the axis.
std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    Builder b;
    float hy = height * 0.5f;
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * math::kPi * float(i) / float(segments);
        Vec3 dir(std::sin(a), 0, std::cos(a));
        float u = float(i) / float(segments);
        b.add(dir * radius + Vec3(0, -hy, 0), dir, {u, 0});
        b.add(dir * radius + Vec3(0, hy, 0), dir, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Each step added a bottom and a top vertex, so column i starts at 2 * i, and k + 2 and k
        // + 3 are the next column's pair.
        uint32_t k = uint32_t(2 * i);
        b.quad(k, k + 1, k + 3, k + 2);
    }
    b.cap(radius, hy, segments, true);
    b.cap(radius, -hy, segments, false);
    return b.finish("Cylinder");
}

std::shared_ptr<Mesh> Mesh::cone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    Builder b;
    float hy = height * 0.5f;
    // The y part of the side normal before normalising. The slant runs by (-radius, height) in the
    // radial and vertical directions, and its dot product with (1, radius / height) is zero, so
    // the normal stands square on the side.
    float slope = radius / std::max(height, 1e-4f);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * math::kPi * float(i) / float(segments);
        float a1 = 2 * math::kPi * float(i + 1) / float(segments);
        float am = (a0 + a1) * 0.5f;
        auto normalAt = [&](float a) { return glm::normalize(Vec3(std::sin(a), slope, std::cos(a))); };
        uint32_t p0 = b.add({radius * std::sin(a0), -hy, radius * std::cos(a0)}, normalAt(a0), {0, 0});
        uint32_t p1 = b.add({radius * std::sin(a1), -hy, radius * std::cos(a1)}, normalAt(a1), {1, 0});
        // The tip has no single normal, so each segment adds its own tip vertex with the normal of
        // its middle angle.
        uint32_t tip = b.add({0, hy, 0}, normalAt(am), {0.5f, 1});
        b.tri(p0, tip, p1);
    }
    b.cap(radius, -hy, segments, false);
    return b.finish("Cone");
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    // With fewer than two rings there would be no row between the poles, and the shape would
    // collapse to a line.
    rings = std::max(2, rings);
    std::vector<std::pair<float, float>> rows;
    for (int r = 0; r <= rings; ++r) rows.push_back({math::kPi * 0.5f - math::kPi * float(r) / float(rings), 0.0f});
    return latLong("Sphere", radius, segments, rows, 2 * radius);
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments) {
    segments = std::max(3, segments);
    // Half the length of the straight part. Radius 0.5 and height 2 give 0.5; a height below the
    // diameter gives 0, and the capsule becomes a sphere.
    float straight = std::max(0.0f, height - 2 * radius) * 0.5f;
    const int half = std::max(2, segments / 4);  // rows per hemisphere
    std::vector<std::pair<float, float>> rows;
    for (int r = 0; r <= half; ++r) rows.push_back({math::kPi * 0.5f * (1 - float(r) / float(half)), straight});
    // The equator appears again with the opposite offset, so the band between the two equator rows
    // forms the straight side.
    for (int r = 0; r <= half; ++r) rows.push_back({-math::kPi * 0.5f * float(r) / float(half), -straight});
    return latLong("Capsule", radius, segments, rows, std::max(height, 2 * radius));
}

std::shared_ptr<Mesh> Mesh::wedge(Vec3 size) {
    Builder b;
    Vec3 h = size * 0.5f;
    Vec3 bl(-h.x, -h.y, -h.z), br(h.x, -h.y, -h.z), fl(-h.x, -h.y, h.z), fr(h.x, -h.y, h.z);
    Vec3 tl(-h.x, h.y, -h.z), tr(h.x, h.y, -h.z);
    b.face(bl, br, fr, fl, {0, -1, 0});
    b.face(br, bl, tl, tr, {0, 0, -1});
    // The ramp falls by size.y over size.z, along (0, -size.y, size.z); swapping the two sizes
    // gives a vector at right angles to it.
    Vec3 slope = glm::normalize(Vec3(0, size.z, size.y));
    b.face(tl, fl, fr, tr, slope);
    for (int side : {-1, 1}) {
        Vec3 n(float(side), 0, 0);
        Vec3 a = side < 0 ? bl : br, c = side < 0 ? fl : fr, t = side < 0 ? tl : tr;
        uint32_t i0 = b.add(a, n, {0, 0}), i1 = b.add(c, n, {1, 0}), i2 = b.add(t, n, {0, 1});
        b.tri(i0, i1, i2);
    }
    return b.finish("Wedge");
}

std::shared_ptr<Mesh> Mesh::shared(Shape shape) {
    // Shapes are built on first request and kept until the program ends. The array needs one slot
    // per Shape value, so a new shape must enlarge it as well as the switch.
    static std::array<std::shared_ptr<Mesh>, 7> cache;
    auto& slot = cache[size_t(shape)];
    if (!slot) switch (shape) {
            case Shape::Box: slot = box(); break;
            case Shape::Plane: slot = plane(); break;
            case Shape::Cylinder: slot = cylinder(); break;
            case Shape::Cone: slot = cone(); break;
            case Shape::Capsule: slot = capsule(); break;
            case Shape::Sphere: slot = sphere(); break;
            case Shape::Wedge: slot = wedge(); break;
        }
    return slot;
}

}  // namespace qf
