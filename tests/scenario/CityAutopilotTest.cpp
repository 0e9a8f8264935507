// The bots of "City 1" that drive no route: full throttle straight ahead, and idle.
// The level bot is ridden end to end through the executable (CommandLineTest).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "bike/BikeControl.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "gameplay/GameplayHooks.h"
#include "ui/GarageUI.h"

namespace {

using namespace qf;

// The name selects the autopilot, and the flag says whether full throttle and a ride forward are
// expected of it or none of either.
struct PilotCase {
    const char* name;
    bool moves;
};

// GoogleTest finds this through the argument's namespace and prints the bot's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const PilotCase& c, std::ostream* os) { *os << c.name; }

class CityPilot : public testing::TestWithParam<PilotCase> {
protected:
    Engine engine;

    // The mode, level, options and pilot are set before the load because they are global settings
    // that the scene is built from. A failed load is fatal here, so the test body does not run
    // without a city.
    void SetUp() override {
        content::installHeadlessModules(engine);
        GarageUI::setCurrentGameMode(ParkingMode);
        GarageUI::setCurrentLevel(0);
        content::setGameplaySceneOptions({false});
        content::setGameplayAutopilot(GetParam().name);
        engine.registerScene(2, "City 1", content::buildGameplayScene);
        ASSERT_TRUE(engine.loadSceneNow("City 1"));
    }
    // These settings live outside the engine member and would otherwise carry over into the next
    // test.
    void TearDown() override {
        content::setGameplaySceneOptions({});
        content::setGameplayAutopilot("");
        GameplayHooks::reset();
    }
};

TEST_P(CityPilot, RidesWithoutSteering) {
    for (int i = 0; i < 3; ++i) engine.advanceFrame(1.0f / 60);  // the level is built and the bike placed
    BikeControl* bike = GameManager::instance->currentBikeControl.get();
    ASSERT_NE(bike, nullptr);
    // Position and heading are taken before the measured ride, so that drifting off the first
    // heading counts as sideways movement even if the bike turns with it.
    const Vec3 start = bike->transform().position();
    const Vec3 ahead = bike->transform().forward();
    for (int i = 0; i < 180; ++i) {
        engine.advanceFrame(1.0f / 60);
        // Checked on each of the 180 frames, three seconds in all, so a brief correction at the
        // bars fails even if the bike ends up straight.
        ASSERT_EQ(bike->steerAmount, 0.0f) << "frame " << i;
        ASSERT_EQ(bike->accelFwd, GetParam().moves ? 1.0f : 0.0f) << "frame " << i;
    }
    const Vec3 moved = bike->transform().position() - start;
    // Height is dropped from both vectors, leaving the distance along the first heading. For a
    // move of x 3 and z 4 with the heading along z, forward is 4 and sideways is the root of 25 -
    // 16, which is 3.
    const float forward = glm::dot(Vec3(moved.x, 0, moved.z), glm::normalize(Vec3(ahead.x, 0, ahead.z)));
    // Rounding can take the difference just below zero on a straight ride, and the clamp keeps the
    // square root from giving NaN.
    const float sideways = std::sqrt(std::max(0.0f, moved.x * moved.x + moved.z * moved.z - forward * forward));
    if (GetParam().moves) {
        EXPECT_GT(forward, 5.0f);
        EXPECT_LT(sideways, forward * 0.1f);
    } else {
        // Half a unit leaves room for the bike to settle on its wheels without passing for a ride.
        EXPECT_LT(glm::length(Vec3(moved.x, 0, moved.z)), 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Pilots, CityPilot, testing::Values(PilotCase{"full-throttle", true}, PilotCase{"idle", false}),
                         [](const testing::TestParamInfo<PilotCase>& info) {
                             // Test names may not hold a dash, so "full-throttle" becomes
                             // "full_throttle" here, while the autopilot still gets the name as
                             // written.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace

// The free-ride bots that ride to something of the city and show what it brings up.
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;

// The bot rides the city that is built with it.
struct Pilot {
    // Must be declared before the CitySession, so that the name is set when the city is built and
    // cleared after the city is gone.
    explicit Pilot(const char* name) { content::setGameplayAutopilot(name); }
    ~Pilot() { content::setGameplayAutopilot(""); }
};

TEST(CityPilots, TheSpeedTrapBotRidesThroughATrapFastEnoughForItsPhoto) {
    Pilot pilot("speed-trap");
    test::CitySession city({FreeMode, 0, 1, 0});
    CanvasManager& hud = city.hud();
    float fastest = 0;
    // Runs for at most 5,400 frames and stops at the first one that shows the photo panel, so the
    // top speed covers the ride up to the photo.
    for (int i = 0; i < 90 * 60 && !test::CitySession::shown(hud.SpeedCapturePanel); ++i) {
        city.frames(1);
        fastest = std::max(fastest, city.bike().speed);
    }
    ASSERT_TRUE(test::CitySession::shown(hud.SpeedCapturePanel)) << "fastest " << fastest;
    EXPECT_GE(fastest, hud.speedToBeCapture);
    EXPECT_LE(hud.speedToBeCapture, 120.0f) << "a trap its run-up beats";
    EXPECT_GE(city.engine.store().getInt("TotalScore", 0), 2000) << "the photo paid";
}

TEST(CityPilots, TheMarkerBotStandsInAMissionMarkerWithItsOfferShowing) {
    Pilot pilot("marker");
    test::CitySession city({FreeMode, 0, 1, 0});
    CanvasManager& hud = city.hud();
    for (int i = 0; i < 120 * 60 && !test::CitySession::shown(hud.MissionStartPanel); ++i) city.frames(1);
    ASSERT_TRUE(test::CitySession::shown(hud.MissionStartPanel));
    // Waiting on after the panel first shows tells a bot that stops in the marker from one that
    // merely passes through.
    city.seconds(3);
    EXPECT_TRUE(test::CitySession::shown(hud.MissionStartPanel)) << "it stays in the marker";
    EXPECT_LT(city.bike().speed, 1.0f);
    EXPECT_FALSE(test::CitySession::text(hud.MissionTitle).empty());

    // The column of the marker the bike waits in is not drawn over the view; the
    // others, far off, still show see-through.
    SceneObject* first = city.engine.find("MissionMarker");
    ASSERT_NE(first, nullptr);
    const Vec3 eye = Camera::main()->object().transform().position();
    int inside = 0, shown = 0;
    // Goes through everything under the first marker's parent, and children without a beacon are
    // skipped.
    for (Transform* t : first->transform().parent()->children()) {
        SceneObject* beacon = t->object().findChild("Beacon");
        if (!beacon) continue;
        const MeshRenderer& r = *beacon->component<MeshRenderer>();
        const Vec3 d = eye - beacon->transform().position();
        // Distance is measured on the ground from the camera, not from the bike. Beacons between
        // 4.5 and 11 units away are held to neither rule.
        if (std::hypot(d.x, d.z) < 4.5f) {
            ++inside;
            // Either a disabled renderer or an alpha of 0.01 or less passes as not drawn.
            EXPECT_FALSE(r.enabled() && r.color().a > 0.01f) << "alpha " << r.color().a;
        } else if (std::hypot(d.x, d.z) > 11.0f) {
            ++shown;
            EXPECT_TRUE(r.enabled());
            EXPECT_NEAR(r.color().a, 0.35f, 0.01f);
        }
    }
    // The counts keep the loop honest: without them, no beacon near the camera would pass
    // unnoticed.
    EXPECT_EQ(inside, 1);
    EXPECT_GE(shown, 4);
}

}  // namespace
