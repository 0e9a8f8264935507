/*
 * Turns a triangle list into a Bullet mesh shape built once and wrapped per scale. makeShape
 * builds the shared mesh lazily, and setMesh discards it after leaving the world, since wrapped
 * shapes point into it.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"

namespace qf {

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
    // The world lets go of the scaled shape before the mesh it points at goes.
    leaveWorld();
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    // Asked before leaveWorld, which would make the answer false.
    bool live = inWorld();
    leaveWorld();
    // Freed from user to used: the mesh refers to both the edge map and the array.
    mesh_.reset();
    edges_.reset();
    array_.reset();
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Drops an incomplete last triangle: 7 indices become 6.
    indices_.resize(indices_.size() / 3 * 3);
    for (uint32_t i : indices_)
        if (i >= vertices_.size()) {
            indices_.clear();  // a bad mesh collides with nothing
            break;
        }
    if (live) rejoinWorld();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale) const {
    if (indices_.empty()) return std::make_unique<btEmptyShape>();
    if (!mesh_) {
        // Bullet's index array keeps pointers instead of copying, so the packed data lives in
        // members for as long as the mesh does.
        packed_.clear();
        for (const Vec3& v : vertices_) packed_.insert(packed_.end(), {v.x, v.y, v.z});
        packedIndices_.assign(indices_.begin(), indices_.end());
        btIndexedMesh part;
        part.m_numTriangles = int(indices_.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(packedIndices_.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = int(vertices_.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(packed_.data());
        part.m_vertexStride = 3 * sizeof(float);
        array_ = std::make_unique<btTriangleIndexVertexArray>();
        array_->addIndexedMesh(part, PHY_INTEGER);
        mesh_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true);
        edges_ = std::make_unique<btTriangleInfoMap>();
        // Records how neighbouring triangles meet; the contact callback in PhysicsWorld relies on
        // it to correct normals at seams.
        btGenerateInternalEdgeInfo(mesh_.get(), edges_.get());
    }
    // The wrapper holds only the scale and a pointer, so different scales share one tree.
    return std::make_unique<btScaledBvhTriangleMeshShape>(mesh_.get(), bt::vec(scale));
}

// A surface encloses nothing, so it reports no volume.
float MeshCollider::volume(const Vec3&) const { return 0; }

}  // namespace qf
