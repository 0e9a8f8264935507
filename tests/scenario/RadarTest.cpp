// The city ride's radar: points placed heading-up around the bike, the running
// mission's goal on the disc or as a pointer on its rim, the free-ride markers,
// the streets it draws, and its setting.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/DrawList2D.h"
#include "engine/ui/UiPainter.h"
#include "gameplay/CollectCheckpoints.h"
#include "gameplay/Missions.h"
#include "screens/Radar.h"
#include "ui/RideOptions.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;
using content::Radar;

TEST(Radar, PointsArePlacedHeadingUpWithTheBikesRightToTheRight) {
    const Vec3 bike(10, 0, 20);
    struct Case {
        Vec3 forward, point;
        Vec2 at;
    } cases[] = {
        {{0, 0, 1}, {10, 5, 70}, {0, 0.4f}},      // ahead, whatever the height
        {{0, 0, 1}, {60, 0, 20}, {0.4f, 0}},      // +x is the right of a bike riding +z
        {{0, 0, 1}, {10, 0, -105}, {0, -1.0f}},   // behind, at the rim
        {{1, 0, 0}, {60, 0, 20}, {0, 0.4f}},      // riding +x: +x is up
        {{1, 0, 0}, {10, 0, -30}, {0.4f, 0}},     // and -z to the right
        {{0, 0, -2}, {-40, 0, 20}, {0.4f, 0}},    // riding -z: -x to the right; length does not matter
    };
    for (const Case& c : cases) {
        const Vec2 at = Radar::place(bike, c.forward, c.point, 125);
        EXPECT_NEAR(at.x, c.at.x, 1e-5f) << c.point.x << "," << c.point.z;
        EXPECT_NEAR(at.y, c.at.y, 1e-5f) << c.point.x << "," << c.point.z;
    }
}

Radar& radarOf(test::CitySession& city) {
    Radar* r = city.hud().object().componentInChildren<Radar>();
    EXPECT_NE(r, nullptr);
    return *r;
}

const Radar::Blip* goal(const Radar& r) {
    for (const auto& b : r.blips())
        if (b.kind == Radar::Kind::Goal) return &b;
    return nullptr;
}

TEST(Radar, TheNextCheckpointShowsOnTheDiscOrPointsFromTheRim) {
    test::CitySession city({CareerMode, 0, 1, 0});
    Radar& radar = radarOf(city);
    city.frames(3);
    ASSERT_TRUE(radar.showing());
    auto* chain = city.gm().currentMissionObject()->componentInChildren<CollectCheckpoints>();
    ASSERT_NE(chain, nullptr);
    const Vec3 cp = chain->checkPoints[size_t(chain->nextCheckpoint)]->transform().position();

    // Put the bike 300 m short of it, then 50 m, riding towards +z.
    for (float away : {300.0f, 50.0f}) {
        Transform& t = city.bike().transform();
        t.setPositionAndRotation(Vec3(cp.x - away, cp.y, cp.z), t.rotation());
        city.seconds(0.5f);  // a scan and a frame
        const Vec3 at = city.bike().transform().position();
        const Vec2 want = Radar::place(at, city.bike().transform().forward(), cp, radar.range);
        const Radar::Blip* b = goal(radar);
        ASSERT_NE(b, nullptr) << away;
        EXPECT_NEAR(glm::length(b->world - cp), 0, 0.01f);
        if (away > radar.range) {
            EXPECT_TRUE(b->onRim);
            EXPECT_NEAR(glm::length(b->at), 0.9f, 1e-4f);
            EXPECT_NEAR(std::atan2(b->at.y, b->at.x), std::atan2(want.y, want.x), 1e-3f) << "points its way";
        } else {
            EXPECT_FALSE(b->onRim);
            EXPECT_NEAR(b->at.x, want.x, 1e-4f);
            EXPECT_NEAR(b->at.y, want.y, 1e-4f);
            EXPECT_LT(glm::length(b->at), 0.9f);
        }
    }
    // Taken, the next one shows instead.
    const int next = chain->nextCheckpoint;
    ASSERT_LT(next + 1, int(chain->checkPoints.size()));
    chain->nextCheckpoint = next + 1;
    chain->checkPoints[size_t(next + 1)]->setActive(true);
    city.seconds(0.5f);
    const Vec3 second = chain->checkPoints[size_t(next + 1)]->transform().position();
    ASSERT_NE(goal(radar), nullptr);
    EXPECT_NEAR(glm::length(goal(radar)->world - second), 0, 0.01f);
}

TEST(Radar, FreeRideShowsTheMarkersNearbyAndTheStreetsAndSwitchesOff) {
    test::CitySession city({FreeMode, 0, 1, 0});
    Radar& radar = radarOf(city);
    // Beside a mission marker.
    SceneObject* marker = city.engine.find("MissionMarker");
    ASSERT_NE(marker, nullptr);
    const Vec3 m = marker->transform().position();
    Transform& t = city.bike().transform();
    t.setPositionAndRotation(Vec3(m.x, m.y, m.z - 40), t.rotation());
    city.seconds(0.5f);
    bool seen = false;
    for (const auto& b : radar.blips())
        if (b.kind == Radar::Kind::Marker && glm::length(b.world - m) < 0.01f) {
            seen = true;
            EXPECT_FALSE(b.onRim);
            EXPECT_LT(glm::length(b.at), 0.9f);
        }
    EXPECT_TRUE(seen);
    for (const auto& b : radar.blips())
        if (b.kind != Radar::Kind::Goal) EXPECT_FALSE(b.onRim) << "only goals point from the rim";

    // The streets round it are drawn: far more than the disc, blips and bike alone.
    DrawList2D list;
    UiPainter painter(list);
    radar.populate(painter, Rectangle{0, 0, 180, 180}, Color::white(), 1);
    const size_t withStreets = list.vertices.size();
    DrawList2D bare;
    UiPainter barePainter(bare);
    auto roads = radar.roads;
    ASSERT_TRUE(roads);
    radar.roads.reset();
    radar.populate(barePainter, Rectangle{0, 0, 180, 180}, Color::white(), 1);
    radar.roads = roads;
    EXPECT_GE(withStreets, bare.vertices.size() + 4 * 3) << "at least three streets";

    // Off in the settings: nothing drawn.
    RideOptions::setRadar(false);
    city.frames(2);
    EXPECT_FALSE(radar.showing());
    DrawList2D off;
    UiPainter offPainter(off);
    radar.populate(offPainter, Rectangle{0, 0, 180, 180}, Color::white(), 1);
    EXPECT_TRUE(off.vertices.empty());
    RideOptions::setRadar(true);
    city.frames(2);
    EXPECT_TRUE(radar.showing());
}

TEST(Radar, StuntTracksFarFromTheCityHaveNone) {
    {
        test::CitySession stunt({ImpossibleTracksMode, 0, 1, 0});
        stunt.frames(2);
        EXPECT_FALSE(radarOf(stunt).showing());
        // Nor when free ride has taken over the stored mode, as after a marker's track.
        GarageUI::setCurrentGameMode(FreeMode);
        stunt.frames(2);
        EXPECT_FALSE(radarOf(stunt).showing());
    }
    test::CitySession parking({ParkingMode, 0, 1, 0});
    parking.frames(2);
    EXPECT_TRUE(radarOf(parking).showing());
}

}  // namespace
