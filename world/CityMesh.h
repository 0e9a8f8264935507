#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace qf::content {

// How a shape's texture coordinates follow its surface: in metres of the shape's
// own frame (after its size, before its turn), each face projected along its main
// axis (tops by x and z, sides by their run and y), divided by `metres` once
// `offset` metres are added. A zero `metres` leaves the shape's own coordinates.
struct UvMap {
    Vec2 metres{0.0f};
    Vec2 offset{0.0f};
    static UvMap repeat(float m) { return {{m, m}, {0, 0}}; }
    static UvMap repeat(Vec2 m, Vec2 offset = Vec2(0.0f)) { return {m, offset}; }
};

// Gathers many coloured shapes into one vertex-coloured mesh, so a whole city tile
// draws as one renderer. Shapes are placed with a full matrix (scale included).
class CityMesh {
public:
    void add(const Mesh& shape, const Mat4& placement, Color color, const UvMap& uv = {});
    // An axis-aligned box by centre and size, turned by yaw degrees about its centre.
    void addBox(const Vec3& centre, const Vec3& size, Color color, float yaw = 0, const UvMap& uv = {});
    // A flat rectangle facing up, for markings (x across, y along the yawed +Z).
    void addPatch(const Vec3& centre, const Vec2& size, Color color, float yaw = 0, const UvMap& uv = {});
    // A flat four-cornered face seen from `normal`'s side: bottom left, bottom right,
    // top right, top left, with the picture from uv0 (bottom left) to uv1 (top right).
    void addQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& normal, Color color,
                 Vec2 uv0, Vec2 uv1);
    // Everything of another mesh, as it is.
    void append(const CityMesh& other);
    bool empty() const { return vertices_.empty(); }
    size_t vertexCount() const { return vertices_.size(); }
    MeshPtr build(std::string name) const;

private:
    void addVertex(const Vec3& world, const Vec3& normal, Color color, Vec2 uv);

    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Color> colors_;
    std::vector<Vec2> uv_;
    std::vector<uint32_t> triangles_;
};

}  // namespace qf::content
