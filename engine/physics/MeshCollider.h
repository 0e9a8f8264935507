#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace qf {

// A static triangle mesh (ground, buildings, tracks). It never joins a rigid body:
// like any static collider it follows its object when the object is moved. It is
// one-sided: whatever sinks into it is pushed back out of its front (the side from
// which the triangles' corners run anticlockwise), so a body driven deep into the
// ground comes back up rather than through, and seams between triangles do not trip
// sliding bodies.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    // Triangles as index triples into vertices (object space).
    void setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return int(indices_.size() / 3); }

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    float volume(const Vec3& scale) const override;
    bool joinsBodies() const override { return false; }
    bool oneSided() const override { return true; }

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    // Built on first use and shared by the scaled shapes the world makes.
    mutable std::vector<float> packed_;
    mutable std::vector<int> packedIndices_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> array_;
    mutable std::unique_ptr<btBvhTriangleMeshShape> mesh_;
    mutable std::unique_ptr<btTriangleInfoMap> edges_;
};

}  // namespace qf
