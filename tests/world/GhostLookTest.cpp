// The ghost of a best ride is drawn at every tier, see-through: under it a dark
// street and a light one still differ, where a solid copy of the same bike hides them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "../render/RenderTestSupport.h"
#include "data/BikeCatalog.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshRenderer.h"
#include "models/BikeBuilder.h"
#include "models/GhostRide.h"

namespace qf {
namespace {

// Draws one bike on a plain street in three states and measures how much of the street shows
// through it. Each picture comes from a scene of its own with the same camera and sun, so pictures
// of one tier can be compared pixel by pixel. The bare street and the two solid pictures pick out
// the pixels the bike covers, and the ghost is then judged on those pixels alone.
enum class Shown { None, Solid, Ghost };

Image bikeOnTheStreet(int tier, Shown shown, float grey) {
    test::GLScene s(240, 160, tier);
    EXPECT_TRUE(s.ok());
    if (!s.ok()) return {};
    const Vec3 eye(2.5f, 1.6f, 3.5f);
    Camera& cam = s.camera(eye);
    cam.transform().setRotation(math::lookRotation(Vec3(0, 0.6f, 0) - eye, Vec3(0, 1, 0)));
    s.citySun();
    SceneObject& street = createObject("Street");
    street.addComponent<MeshRenderer>(Mesh::plane(60, 60), Material::colored(Color(grey, grey, grey)));
    if (shown != Shown::None) {
        const auto& catalog = content::BikeCatalog::standard();
        const auto entry = catalog.bikes()[0];
        const auto surfaces = catalog.surfaces();
        SceneObject& bike =
            s.engine.instantiate([&]() -> SceneObject& { return content::BikeBuilder::buildDisplay(entry, surfaces); });
        // The ghost starts as the very bike the solid picture shows, so both cover the same
        // pixels.
        if (shown == Shown::Ghost) content::GhostRide::makeGhostly(bike);
    }
    s.frame();
    Image img = s.frame();
    // The state goes into the name as its number: a ghost at tier 2 on the 0.7 street is
    // ghost_tier2_2_light.png.
    if (const char* dir = std::getenv("QF_LOOK_DIR"))
        savePng(img, std::string(dir) + "/ghost_tier" + std::to_string(tier) + "_" + std::to_string(int(shown)) + (grey > 0.5f ? "_light" : "_dark") + ".png");
    return img;
}

// Mean over the three channels: a change of 0.3 in red alone counts as 0.1.
float difference(Color a, Color b) { return (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b)) / 3; }

TEST(GhostLook, TheGhostIsDrawnSeeThroughAtEveryTier) {
    for (int tier = 0; tier <= 3; ++tier) {
        SCOPED_TRACE(tier);
        const Image street = bikeOnTheStreet(tier, Shown::None, 0.7f);
        const Image solid = bikeOnTheStreet(tier, Shown::Solid, 0.7f);
        const Image solidDark = bikeOnTheStreet(tier, Shown::Solid, 0.1f);
        const Image ghost = bikeOnTheStreet(tier, Shown::Ghost, 0.7f);
        const Image ghostDark = bikeOnTheStreet(tier, Shown::Ghost, 0.1f);
        ASSERT_EQ(street.width, ghost.width);
        int covered = 0, drawn = 0;
        double solidThrough = 0, ghostThrough = 0;
        for (int y = 0; y < street.height; ++y)
            for (int x = 0; x < street.width; ++x) {
                if (difference(solid.pixel(x, y), street.pixel(x, y)) < 0.1f) continue;  // where the solid bike is
                // A pixel that changes with the street's grey is partly street, and would count as
                // light passing through the solid bike. Those kept can still differ by up to 0.05
                // each, so the 0.01 limit on their mean below is a tighter check.
                if (difference(solidDark.pixel(x, y), solid.pixel(x, y)) > 0.05f) continue;  // its outline
                ++covered;
                drawn += difference(ghost.pixel(x, y), street.pixel(x, y)) > 0.02f ? 1 : 0;
                solidThrough += difference(solid.pixel(x, y), solidDark.pixel(x, y));
                ghostThrough += difference(ghost.pixel(x, y), ghostDark.pixel(x, y));
            }
        // Must stop the test here, since the means below divide by this count. Empty pictures also
        // end here, with a count of 0.
        ASSERT_GT(covered, 400) << "the bike fills part of the view";
        EXPECT_GT(drawn, covered / 2) << "the ghost is drawn where the bike is";
        EXPECT_LT(solidThrough / covered, 0.01) << "nothing shows through the solid bike";
        EXPECT_GT(ghostThrough / covered, 0.1) << "the street shows through the ghost";
    }
}

}  // namespace
}  // namespace qf
