/*
 * Builds camera-facing strips from short polylines for a given eye position and checks the
 * resulting vertices directly, without drawing. Vertices come in pairs, so v[2 * i] and v[2 * i +
 * 1] are the two edges of the line at point i.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"

namespace qf {
namespace {

TEST(LineRenderer, StripFacesTheEyeWithTheLineWidth) {
    Engine engine;
    LineRenderer& l = createObject("L").addComponent<LineRenderer>();
    l.setPositions({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    l.startWidth = 0.2f;
    l.endWidth = 0.6f;
    std::vector<LineVertex> v;
    std::vector<uint32_t> idx;
    l.buildStrip({2, 0, -10}, v, idx);
    // Three points give two vertices each; two segments need two triangles of three indices each,
    // hence 12.
    ASSERT_EQ(v.size(), 6u);
    ASSERT_EQ(idx.size(), 12u);
    // Seen from -Z the strip spreads along Y (across the view), widening to the end.
    for (size_t i = 0; i < 3; ++i) {
        // The expected widths are 0.2, 0.4 and 0.6; abs() leaves open which edge comes first.
        Vec3 across = v[2 * i].position - v[2 * i + 1].position;
        EXPECT_NEAR(std::abs(across.y), 0.2f + 0.2f * float(i), 1e-4f);
        EXPECT_NEAR(across.x, 0, 1e-4f);
        EXPECT_NEAR(across.z, 0, 1e-4f);
    }
}

TEST(LineRenderer, TextureCoordinatesStretchOrTileAlongTheLine) {
    Engine engine;
    LineRenderer& l = createObject("L").addComponent<LineRenderer>();
    l.setPositions({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    l.setWidth(0.5f);
    std::vector<LineVertex> v;
    std::vector<uint32_t> idx;
    l.buildStrip({0, 0, -5}, v, idx);
    EXPECT_FLOAT_EQ(v[0].uv.x, 0);
    // U follows distance, not point index: the middle point is 1 of 3 units along, so 1/3 rather
    // than 1/2.
    EXPECT_NEAR(v[2].uv.x, 1.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v[4].uv.x, 1);
    v.clear();
    l.textureMode = LineTextureMode::Tile;
    l.buildStrip({0, 0, -5}, v, idx);
    EXPECT_NEAR(v[4].uv.x, 6.0f, 1e-4f);  // three metres in half-metre tiles
}

TEST(LineRenderer, LocalPointsFollowTheObject) {
    Engine engine;
    SceneObject& o = createObject("L");
    o.transform().setPosition({0, 5, 0});
    LineRenderer& l = o.addComponent<LineRenderer>();
    l.useWorldSpace = false;
    l.setPositions({{0, 0, 0}, {1, 0, 0}});
    std::vector<LineVertex> v;
    std::vector<uint32_t> idx;
    l.buildStrip({0, 5, -5}, v, idx);
    // Averaging the two edges cancels the width and leaves the centre line, which sits at y = 5
    // only if the object's position was applied.
    EXPECT_NEAR((v[0].position.y + v[1].position.y) / 2, 5, 1e-4f);
}

}  // namespace
}  // namespace qf
