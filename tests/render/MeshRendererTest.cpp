/*
 * Checks a mesh renderer's colour tween by advancing whole engine frames, and a blob shadow's
 * placement by calling it directly without any frame. Objects come from a free function, so each
 * test builds its Engine first. The ground probe is static and shared between shadows, so the test
 * that sets one also clears it.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"

namespace qf {
namespace {

TEST(MeshRenderer, ColourFadesByTweenAndTheTweenDiesWithTheRenderer) {
    Engine engine;
    MeshRenderer& r = createObject("Box").addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box),
                                                                    Material::colored(Color(0, 0, 1, 1)));
    r.fadeColor(Color(1, 0, 0, 0), 1);
    // Two quarter-second steps reach the middle of the one-second fade: red rises from 0 to 0.5,
    // blue and alpha fall from 1 to 0.5.
    engine.advanceFrame(0.25f);  // frames longer than a third of a second are cut short
    engine.advanceFrame(0.25f);
    EXPECT_NEAR(r.color().r, 0.5f, 1e-4f);
    EXPECT_NEAR(r.color().b, 0.5f, 1e-4f);
    EXPECT_NEAR(r.color().a, 0.5f, 1e-4f);
    engine.advanceFrame(0.25f);
    engine.advanceFrame(0.25f);
    EXPECT_EQ(r.color(), Color(1, 0, 0, 0));
    r.fadeColor(Color::white(), 1);
    EXPECT_TRUE(engine.tweens().isTweening(&r));
    destroy(r.object());
    // Only 0.2 s of a one-second tween has passed, so a count of zero comes from the renderer's
    // end, not the tween's.
    engine.advanceFrame(0.1f);
    engine.advanceFrame(0.1f);
    EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST(BlobShadow, LiesUnderItsObjectAndFadesWithHeight) {
    Engine engine;
    SceneObject& o = createObject("Ball");
    o.transform().setPosition({2, 3, 4});
    BlobShadow& s = o.addComponent<BlobShadow>();
    s.maxDistance = 6;
    s.opacity = 0.8f;
    BlobShadow::Placement p;
    ASSERT_TRUE(s.place(p));
    EXPECT_NEAR(p.centre.x, 2, 1e-5f);
    EXPECT_NEAR(p.centre.z, 4, 1e-5f);
    EXPECT_NEAR(p.centre.y, 0.02f, 1e-5f);
    EXPECT_NEAR(p.alpha, 0.4f, 1e-5f);  // half way to the highest it shows
    // Height 7 is past maxDistance 6; height -1 is below the ground.
    o.transform().setPosition({2, 7, 4});
    EXPECT_FALSE(s.place(p));
    o.transform().setPosition({2, -1, 4});
    EXPECT_FALSE(s.place(p));
}

TEST(BlobShadow, TheGroundProbeDecidesWhereTheGroundIsAndTheDiscTiltsWithIt) {
    Engine engine;
    SceneObject& o = createObject("Ball");
    o.transform().setPosition({0, 5, 0});
    BlobShadow& s = o.addComponent<BlobShadow>();
    // A slope at height 4 that ends at x = 10.
    BlobShadow::setGroundProbe([](const Vec3& from, float, Vec3& hit, Vec3& normal) {
        if (from.x > 10) return false;
        hit = Vec3(from.x, 4, from.z);
        // Not of unit length on purpose: place() has to normalise it to about 0.707 per axis.
        normal = Vec3(1, 1, 0);
        return true;
    });
    BlobShadow::Placement p;
    bool placed = s.place(p);
    o.transform().setPosition({20, 5, 0});
    BlobShadow::Placement off;
    bool offTheSlope = s.place(off);
    // Cleared before the assertions, since a failed ASSERT returns at once and would leave the
    // probe set for later tests.
    BlobShadow::setGroundProbe(nullptr);
    ASSERT_TRUE(placed);
    EXPECT_FALSE(offTheSlope);
    EXPECT_NEAR(p.normal.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(glm::dot(p.forward, p.normal), 0, 1e-5f);
    EXPECT_NEAR(glm::length(p.forward), 1, 1e-5f);
    EXPECT_NEAR(p.centre.y, 4 + 0.02f * std::sqrt(0.5f), 1e-5f);
}

}  // namespace
}  // namespace qf
