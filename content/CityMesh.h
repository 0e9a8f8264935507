#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace qf::content {

// Gathers many coloured shapes into one vertex-coloured mesh, so a whole city tile
// draws as one renderer. Shapes are placed with a full matrix (scale included).
class CityMesh {
public:
    void add(const Mesh& shape, const Mat4& placement, Color color);
    // An axis-aligned box by centre and size, turned by yaw degrees about its centre.
    void addBox(const Vec3& centre, const Vec3& size, Color color, float yaw = 0);
    // A flat rectangle facing up, for markings (x across, y along the yawed +Z).
    void addPatch(const Vec3& centre, const Vec2& size, Color color, float yaw = 0);
    bool empty() const { return vertices_.empty(); }
    size_t vertexCount() const { return vertices_.size(); }
    MeshPtr build(std::string name) const;

private:
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Color> colors_;
    std::vector<uint32_t> triangles_;
};

}  // namespace qf::content
