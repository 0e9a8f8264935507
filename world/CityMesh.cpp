/*
 * Gathers geometry into four parallel vertex arrays and one index list, which build() hands to a
 * new Mesh. Shapes are baked into their final place as they are added, so no transform is kept.
 * Each adding method notes the vertex count first and offsets its own indices by it, which lets
 * separate shapes share the one list.
 */
#include "world/CityMesh.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace qf::content {
namespace {

// Texture coordinates of a point of a face in the shape's sized frame.
Vec2 project(const Vec3& p, const Vec3& n, const UvMap& uv) {
    // Only the normal's largest component and its sign matter, so it need not be unit length. Ties
    // go to y first, then x.
    const Vec3 a(std::abs(n.x), std::abs(n.y), std::abs(n.z));
    Vec2 q;
    if (a.y >= a.x && a.y >= a.z) q = {p.x, p.z};
    else if (a.x >= a.z) q = {n.x > 0 ? p.z : -p.z, p.y};  // u runs to the right of a viewer facing the face
    else q = {n.z > 0 ? -p.x : p.x, p.y};
    return (q + uv.offset) / uv.metres;
}

}  // namespace

// The only way single vertices are added, keeping the four arrays equally long so that one index
// fits them all.
void CityMesh::addVertex(const Vec3& world, const Vec3& normal, Color color, Vec2 uv) {
    vertices_.push_back(world);
    normals_.push_back(normal);
    colors_.push_back(color);
    uv_.push_back(uv);
}

void CityMesh::add(const Mesh& shape, const Mat4& placement, Color color, const UvMap& uv) {
    const uint32_t base = uint32_t(vertices_.size());
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale. It
    // needs an invertible placement, so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    // The sized frame: the placement's scale without its turn.
    const Vec3 scale(glm::length(Vec3(placement[0])), glm::length(Vec3(placement[1])), glm::length(Vec3(placement[2])));
    const bool mapped = uv.metres.x > 0 && uv.metres.y > 0;
    const auto& v = shape.vertices();
    const auto& n = shape.normals();
    const auto& t = shape.uv();
    for (size_t i = 0; i < v.size(); ++i) {
        const Vec3 local = i < n.size() ? n[i] : Vec3(0, 1, 0);
        Vec2 coords = i < t.size() ? t[i] : Vec2(0.0f);
        // Scaling the point gives metres: x = 0.5 on a shape scaled by 10 becomes 5, which at 2
        // metres per repeat is u = 2.5. The normal is divided by the scale instead, for the same
        // reason as the normal matrix.
        if (mapped) coords = project(v[i] * scale, local / scale, uv);
        addVertex(Vec3(placement * Vec4(v[i], 1)), i < n.size() ? glm::normalize(normalMatrix * n[i]) : Vec3(0, 1, 0),
                  color, coords);
    }
    for (uint32_t i : shape.triangles()) triangles_.push_back(base + i);
}

void CityMesh::addBox(const Vec3& centre, const Vec3& size, Color color, float yaw, const UvMap& uv) {
    Mat4 m = glm::translate(Mat4(1.0f), centre);
    // Matrices apply right to left: size, then turn, then move. Scaling after the turn would skew
    // the box.
    if (yaw != 0) m = m * glm::mat4_cast(math::euler(0, yaw, 0));
    m = glm::scale(m, size);
    add(*Mesh::shared(Mesh::Shape::Box), m, color, uv);
}

void CityMesh::addPatch(const Vec3& centre, const Vec2& size, Color color, float yaw, const UvMap& uv) {
    const Quat q = math::euler(0, yaw, 0);
    const Vec3 ax = q * Vec3(size.x * 0.5f, 0, 0), az = q * Vec3(0, 0, size.y * 0.5f);
    const uint32_t base = uint32_t(vertices_.size());
    const bool mapped = uv.metres.x > 0 && uv.metres.y > 0;
    // Clockwise seen from above.
    const Vec2 local[4] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 corner = centre + ax * (local[i].x * 2) + az * (local[i].y * 2);
        // Taken from the unturned corner, so the picture turns with the patch. Unmapped patches
        // run from 0 to 1 across each side.
        const Vec2 coords = mapped ? (local[i] * size + uv.offset) / uv.metres : local[i] + Vec2(0.5f);
        addVertex(corner, Vec3(0, 1, 0), color, coords);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) triangles_.push_back(base + i);
}

void CityMesh::addQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& normal,
                       Color color, Vec2 uv0, Vec2 uv1) {
    const uint32_t base = uint32_t(vertices_.size());
    addVertex(p0, normal, color, uv0);
    addVertex(p1, normal, color, {uv1.x, uv0.y});
    addVertex(p2, normal, color, uv1);
    addVertex(p3, normal, color, {uv0.x, uv1.y});
    // Front faces wind so that their cross product points along the normal, as the shapes do.
    const bool flip = glm::dot(glm::cross(p1 - p0, p2 - p0), normal) < 0;
    // Swapping the last two corners of each triangle reverses its winding and leaves positions and
    // texture coordinates alone. The first triangle decides for both, so the corners must lie in
    // one plane.
    static constexpr uint32_t kAhead[6] = {0, 1, 2, 0, 2, 3}, kFlipped[6] = {0, 2, 1, 0, 3, 2};
    for (uint32_t i : flip ? kFlipped : kAhead) triangles_.push_back(base + i);
}

// With 8 vertices already here, the other mesh's index 0 becomes 8.
void CityMesh::append(const CityMesh& o) {
    const uint32_t base = uint32_t(vertices_.size());
    vertices_.insert(vertices_.end(), o.vertices_.begin(), o.vertices_.end());
    normals_.insert(normals_.end(), o.normals_.begin(), o.normals_.end());
    colors_.insert(colors_.end(), o.colors_.begin(), o.colors_.end());
    uv_.insert(uv_.end(), o.uv_.begin(), o.uv_.end());
    for (uint32_t i : o.triangles_) triangles_.push_back(base + i);
}

// Leaves the gathered data unchanged, so more shapes can be added and another mesh built.
MeshPtr CityMesh::build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->setVertices(vertices_);
    mesh->setNormals(normals_);
    mesh->setColors(colors_);
    mesh->setUv(uv_);
    mesh->setTriangles(triangles_);
    return mesh;
}

}  // namespace qf::content
