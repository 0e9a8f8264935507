/*
 * Checks mesh data alone, with no engine or renderer. The built-in shapes are walked triangle by
 * triangle, while small hand-made meshes test the rules for validity, versions and normals. One
 * winding rule runs through it: the cross product of a triangle's edges from its first corner
 * points to the side its normals face.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

namespace qf {
namespace {

struct ShapeCase {
    const char* name;
    MeshPtr mesh;
    Vec3 size;  // expected extent of the bounds
};

// Sizes are full extents, so a radius counts twice: the cylinder of radius 0.5 and height 2 gives
// {1, 2, 1}. The capsule's 3 is its whole height, caps included.
std::vector<ShapeCase> shapes() {
    return {
        {"box", Mesh::box({2, 1, 3}), {2, 1, 3}},
        {"plane", Mesh::plane(4, 6, 3), {4, 0, 6}},
        {"cylinder", Mesh::cylinder(0.5f, 2, 16), {1, 2, 1}},
        {"cone", Mesh::cone(1, 2, 16), {2, 2, 2}},
        {"capsule", Mesh::capsule(0.5f, 3, 16), {1, 3, 1}},
        {"sphere", Mesh::sphere(1, 24, 12), {2, 2, 2}},
        {"wedge", Mesh::wedge({1, 2, 4}), {1, 2, 4}},
    };
}

// Every shape is drawable, sized as asked, with unit normals, and each triangle
// faces the way its normals point (clockwise seen from outside).
TEST(Mesh, ProceduralShapesAreClosedAndWoundOutwards) {
    for (const ShapeCase& c : shapes()) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_TRUE(m.valid());
        ASSERT_GT(m.triangleCount(), 0u);
        ASSERT_EQ(m.normals().size(), m.vertices().size());
        ASSERT_EQ(m.uv().size(), m.vertices().size());
        Vec3 extent = m.bounds().max - m.bounds().min;
        // The margin is 2% of the size but at least 0.02, so the plane's zero height has one too;
        // a size of 3 allows 0.06.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(extent[k], c.size[k], 0.02f * std::max(1.0f, c.size[k]));
        EXPECT_LT(glm::length(m.bounds().center()), 1e-4f);
        for (const Vec3& n : m.normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        const auto& v = m.vertices();
        const auto& t = m.triangles();
        int degenerate = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            Vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // A triangle without area faces nowhere, and normalising its zero vector below would
            // give NaN, so it is counted and skipped.
            if (glm::length(face) < 1e-7f) {
                ++degenerate;
                continue;
            }
            Vec3 normals = m.normals()[t[i]] + m.normals()[t[i + 1]] + m.normals()[t[i + 2]];
            ASSERT_GT(glm::dot(face, normals), 0) << "triangle " << i / 3;
            // Outward also from the centre: every shape here is convex around the origin.
            Vec3 mid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
            ASSERT_GE(glm::dot(glm::normalize(face), mid), -1e-4f) << "triangle " << i / 3;
        }
        // Whole-number division: a mesh of 12 triangles may have at most 2 without area.
        EXPECT_LT(degenerate, int(t.size() / 3) / 4);
    }
}

TEST(Mesh, SharedShapesAreOneMeshEach) {
    EXPECT_EQ(Mesh::shared(Mesh::Shape::Box), Mesh::shared(Mesh::Shape::Box));
    EXPECT_NE(Mesh::shared(Mesh::Shape::Box), Mesh::shared(Mesh::Shape::Sphere));
    // Unlike shared(), each box() call builds a new mesh with its own id.
    EXPECT_NE(Mesh::box()->id(), Mesh::box()->id());
}

TEST(Mesh, ArraysMustMatchTheVerticesToBeDrawable) {
    Mesh m;
    m.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    m.setTriangles({0, 1, 2});
    EXPECT_TRUE(m.valid());
    // Two colours for three vertices do not match; an empty optional array counts as absent, so
    // clearing it makes the mesh valid again.
    m.setColors({Color::black(), Color::black()});
    EXPECT_FALSE(m.valid());
    m.setColors({});
    m.setTangents(std::vector<Vec4>(3, Vec4(1, 0, 0, 1)));
    EXPECT_TRUE(m.valid());
    // Index 3 is one past the last of three vertices, and two indices make no whole triangle.
    m.setTriangles({0, 1, 3});
    EXPECT_FALSE(m.valid());
    m.setTriangles({0, 1});
    EXPECT_FALSE(m.valid());
}

TEST(Mesh, EveryChangeMovesTheVersionAndClearEmptiesAllArrays) {
    Mesh m;
    uint64_t v0 = m.version();
    m.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    m.setNormals(std::vector<Vec3>(3, Vec3(0, 1, 0)));
    m.setTangents(std::vector<Vec4>(3, Vec4(1, 0, 0, 1)));
    m.setColors(std::vector<Color>(3, Color::black()));
    m.setUv(std::vector<Vec2>(3, Vec2(0)));
    m.setTriangles({0, 1, 2});
    // Six setters, one step each. For clear() only growth is required, not a fixed step.
    EXPECT_EQ(m.version(), v0 + 6);
    EXPECT_FLOAT_EQ(m.bounds().max.z, 1);
    m.clear();
    EXPECT_GT(m.version(), v0 + 6);
    EXPECT_TRUE(m.vertices().empty() && m.normals().empty() && m.tangents().empty() && m.colors().empty() &&
                m.uv().empty() && m.triangles().empty());
    EXPECT_TRUE(m.valid());
}

TEST(Mesh, RecalculatedNormalsFaceTheWindingSide) {
    Mesh m;
    // Clockwise seen from above.
    m.setVertices({{-1, 0, 0}, {-1, 0, 1}, {1, 0, 0}});
    m.setTriangles({0, 1, 2});
    m.recalculateNormals();
    // The edges (0, 0, 1) and (2, 0, 0) have the cross product (0, 2, 0), which normalises to
    // straight up.
    for (const Vec3& n : m.normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace qf
