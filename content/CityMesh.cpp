/*
 * Grows one set of vertex, normal, colour and index lists from placed shapes, then hands them to a
 * new mesh. The first three lists stay the same length, one entry per vertex, and each append
 * shifts its indices past the vertices already held.
 */
#include "content/CityMesh.h"

#include <glm/gtc/matrix_transform.hpp>

namespace qf::content {

void CityMesh::add(const Mesh& shape, const Mat4& placement, Color color) {
    const uint32_t base = uint32_t(vertices_.size());
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale. The
    // placement must be invertible, so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    const auto& v = shape.vertices();
    const auto& n = shape.normals();
    for (size_t i = 0; i < v.size(); ++i) {
        vertices_.push_back(Vec3(placement * Vec4(v[i], 1)));
        // A shape with fewer normals than vertices gets straight up for the rest.
        normals_.push_back(i < n.size() ? glm::normalize(normalMatrix * n[i]) : Vec3(0, 1, 0));
        colors_.push_back(color);
    }
    // With 24 vertices already held, the shape's index 2 becomes 26.
    for (uint32_t t : shape.triangles()) triangles_.push_back(base + t);
}

void CityMesh::addBox(const Vec3& centre, const Vec3& size, Color color, float yaw) {
    Mat4 m = glm::translate(Mat4(1.0f), centre);
    if (yaw != 0) m = m * glm::mat4_cast(math::euler(0, yaw, 0));
    // Multiplied last, so the scale acts first, along the box's own axes, before turn and move.
    m = glm::scale(m, size);
    add(*Mesh::shared(Mesh::Shape::Box), m, color);
}

void CityMesh::addPatch(const Vec3& centre, const Vec2& size, Color color, float yaw) {
    const Quat q = math::euler(0, yaw, 0);
    // Half extents: size (4, 10) at yaw 0 puts the corners 2 off in x and 5 off in z.
    const Vec3 ax = q * Vec3(size.x * 0.5f, 0, 0), az = q * Vec3(0, 0, size.y * 0.5f);
    const uint32_t base = uint32_t(vertices_.size());
    // Clockwise seen from above.
    for (const Vec3& corner : {centre - ax + az, centre + ax + az, centre + ax - az, centre - ax - az}) {
        vertices_.push_back(corner);
        normals_.push_back(Vec3(0, 1, 0));
        colors_.push_back(color);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) triangles_.push_back(base + i);
}

MeshPtr CityMesh::build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->setVertices(vertices_);
    mesh->setNormals(normals_);
    mesh->setColors(colors_);
    mesh->setTriangles(triangles_);
    return mesh;
}

}  // namespace qf::content
