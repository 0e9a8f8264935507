#include <gtest/gtest.h>

#include "engine/render/DrawList2D.h"

namespace qf {
namespace {

TEST(DrawList2D, QuadsAndTrianglesShareCommandsPerTexture) {
    DrawList2D list;
    auto tex = std::make_shared<Image>(1, 1);
    list.addQuad({0, 0}, {10, 10}, Color::white());
    list.addQuad({20, 0}, {30, 10}, Color::white());
    list.addQuad({0, 20}, {10, 30}, Color::white(), tex);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].indexCount, 12u);
    EXPECT_EQ(list.commands[1].texture, tex);
    EXPECT_EQ(list.commands[1].firstIndex, 12u);
    // Indices given relative to the new vertices land after the old ones; broken
    // triangles are dropped.
    std::vector<Vertex2D> v(3);
    list.addTriangles(v, {0, 1, 2, 0, 1, 9}, tex);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[1].indexCount, 9u);
    EXPECT_EQ(list.indices.back(), 14u);
    EXPECT_EQ(list.vertices.size(), 15u);
    // The quad's first corner is (x0, y0) with the texture's bottom-left corner by default.
    EXPECT_EQ(list.vertices[0].position, Vec2(0, 0));
    EXPECT_EQ(list.vertices[0].uv, Vec2(0, 1));
    EXPECT_EQ(list.vertices[2].position, Vec2(10, 10));
}

}  // namespace
}  // namespace qf
