#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace qf {

struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};

// Triangle mesh in the object's local frame. Arrays other than vertices and
// triangles may be empty; when filled they hold one entry per vertex. Front faces
// wind clockwise as seen from outside (the world is left-handed).
class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);

    std::string name;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec4>& tangents() const { return tangents_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }

    void setVertices(std::vector<Vec3> v);
    void setNormals(std::vector<Vec3> n);
    void setTangents(std::vector<Vec4> t);
    void setColors(std::vector<Color> c);
    void setUv(std::vector<Vec2> uv);
    void setTriangles(std::vector<uint32_t> t);
    // Empties every array.
    void clear();

    // Smooth normals from the triangles (area weighted).
    void recalculateNormals();
    Bounds bounds() const { return bounds_; }
    // Sphere around the bounds in local space.
    float boundingRadius() const;

    // Drawable: whole triangles, every index inside the vertices, and every
    // optional array either empty or one entry per vertex.
    bool valid() const;
    size_t triangleCount() const { return triangles_.size() / 3; }

    // Process-unique id and a counter that moves on every change (GPU copies follow it).
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    // Rewritten often (skid marks): uploaded for streaming rather than once.
    bool dynamic = false;

    // Procedural shapes, centred on the origin, sized in metres.
    static std::shared_ptr<Mesh> box(Vec3 size = Vec3(1.0f));
    static std::shared_ptr<Mesh> plane(float width = 10, float depth = 10, int divisions = 1);
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2, int segments = 24);
    static std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1, int segments = 24);
    static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2, int segments = 24);
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 12);
    // Right-angled ramp: full height at the back (-Z), zero at the front (+Z).
    static std::shared_ptr<Mesh> wedge(Vec3 size = Vec3(1.0f));

    // One shared unit mesh per shape with the default sizes, so identical objects
    // draw together. Do not modify them.
    enum class Shape { Box, Plane, Cylinder, Cone, Capsule, Sphere, Wedge };
    static std::shared_ptr<Mesh> shared(Shape shape);

private:
    void changed();
    void recalculateBounds();

    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> tangents_;
    std::vector<Color> colors_;
    std::vector<Vec2> uv_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
    // valid() is asked every frame; the answer holds until the next change.
    mutable uint64_t checkedVersion_ = 0;
    mutable bool valid_ = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace qf
