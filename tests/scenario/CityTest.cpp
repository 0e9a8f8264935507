#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "world/CityBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

using namespace qf;
using content::CityBuilder;

namespace {

content::CityParts buildCity(Engine& engine) {
    engine.addModule(createRenderer(true));
    content::CityOptions options;
    options.traffic = false;  // cars would stand on the lanes the rays look at
    content::CityParts city = CityBuilder::build(createObject("City"), options);
    engine.advanceFrame(0.02f);
    return city;
}

// What a ray straight down from just above p meets first, solid colliders only.
std::optional<RaycastHit> below(const Vec3& p) {
    return PhysicsWorld::get().raycast(p + Vec3(0, 1.5f, 0), Vec3(0, -1, 0), 4.0f);
}

// One line per object (inactive ones too): where it is, whether it is on, what it holds;
// then the frame count and the renderer's sun and fog.
std::vector<std::string> fingerprint(Engine& engine) {
    std::vector<std::string> lines;
    engine.forEachObject(true, [&](SceneObject& o) {
        const Vec3 p = o.transform().position();
        char line[160];
        std::snprintf(line, sizeof line, " on=%d at %.3f %.3f %.3f, %zu components", int(o.activeSelf()), p.x, p.y, p.z,
                      o.allComponents().size());
        lines.push_back(o.name + line);
        return true;
    });
    const Renderer* renderer = engine.module<Renderer>();
    lines.push_back("frames " + std::to_string(engine.time().frameCount));
    lines.push_back("fog " + std::to_string(renderer->settings().fog) + " sun " +
                    (renderer->settings().sun ? renderer->settings().sun->object().name : "none"));
    return lines;
}

// The city, built once for the tests that only look at it. Each must leave it as it
// found it: checked after every test, so a test that changes it fails under its own name
// (and the city is built again for the next).
class CityTest : public ::testing::Test {
protected:
    struct Shared {
        Engine engine;
        content::CityParts city = buildCity(engine);
        std::vector<std::string> before = fingerprint(engine);
    };
    static void SetUpTestSuite() { shared_ = std::make_unique<Shared>(); }
    static void TearDownTestSuite() { shared_.reset(); }
    void TearDown() override {
        const std::vector<std::string> after = fingerprint(engine);
        const auto [was, is] = std::mismatch(shared_->before.begin(), shared_->before.end(), after.begin(), after.end());
        if (was == shared_->before.end() && is == after.end()) return;
        ADD_FAILURE() << "this test changed the city the suite shares: was \"" << (was != shared_->before.end() ? *was : "")
                      << "\", is \"" << (is != after.end() ? *is : "") << "\"";
        // The next test gets a city as built, not this one's leftovers.
        shared_.reset();
        shared_ = std::make_unique<Shared>();
    }

    static inline std::unique_ptr<Shared> shared_;
    Engine& engine = shared_->engine;
    content::CityParts& city = shared_->city;
};

// A city of its own, for the tests that add to it or run it on.
class FreshCityTest : public ::testing::Test {
protected:
    Engine engine;
    content::CityParts city = buildCity(engine);
};

TEST_F(CityTest, MissionPointsAndSpawnPointsLieOnDrivableRoad) {
    struct Point {
        Vec3 position;
        float yaw;
    };
    // Where missions put their cars; each must stand on a lane running its way.
    const Point missions[] = {{{238.55f, 0.623f, -99.52f}, 90}, {{124.82f, 0.49f, -372.17f}, 90},
                              {{130.55f, 0.49f, -347.64f}, 180}};
    for (const Point& m : missions) {
        auto hit = below(m.position);
        // An ASSERT and not an EXPECT, because the lines below dereference the optional hit.
        ASSERT_TRUE(hit) << m.position.x;
        EXPECT_EQ(hit->collider->object().tag, "street");
        EXPECT_NEAR(hit->point.y, CityBuilder::kRoadTop, 0.05f);
        // The missions' points hang a little above the road; under one unit of drop is accepted.
        EXPECT_LT(m.position.y - hit->point.y, 1.0f);
        // Some lane or turn path running the point's way passes under it.
        const Vec3 facing = math::euler(0, m.yaw, 0) * Vec3(0, 0, 1);
        // Starts far beyond any real distance, so if no lane runs the point's way the check after
        // the loop fails.
        float nearest = 1e9f;
        for (int l = 0; l < city.roads->laneCount(); ++l) {
            float s = 0;
            // distanceTo also writes to s where along lane l the closest place is, and directionAt
            // must be asked at that same place, since a turn path changes direction along its
            // length.
            const float d = city.roads->distanceTo(l, m.position, &s);
            // A dot product of unit vectors above 0.99 means the two differ by less than about 8
            // degrees, so crossing and oncoming lanes are left out even when they are closer.
            if (glm::dot(city.roads->directionAt(l, s), facing) > 0.99f) nearest = std::min(nearest, d);
        }
        EXPECT_LT(nearest, CityBuilder::kLaneWidth * 0.5f) << m.position.x;
    }

    // The minimum count also keeps the loop below from passing on an empty list.
    ASSERT_GE(city.spawnPoints.size(), 8u);
    for (const auto& ref : city.spawnPoints) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->name, "BikeSpawnLocation");
        const Vec3 p = ref->transform().position();
        auto hit = below(p);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->object().tag, "street");
        EXPECT_LT(p.y - hit->point.y, 1.0f);
        // Together with the line above, the spawn height must lie from 0 up to 1 over the road,
        // never inside it.
        EXPECT_GE(p.y, hit->point.y);
        // On a lane the bike, facing +Z as it spawns, rides along.
        float s = 0, d = 0;
        // Unlike the mission points, a spawn point is judged by its single nearest street lane:
        // that lane itself must run along +Z.
        const int lane = city.roads->nearestStreetLane(p, &s, &d);
        EXPECT_LT(d, CityBuilder::kLaneWidth * 0.5f);
        EXPECT_GT(city.roads->directionAt(lane, s).z, 0.99f);
    }
}

TEST_F(CityTest, SurfacesCarryTheTagsTheWheelsKnow) {
    const auto& xs = CityBuilder::streetsX();
    const auto& zs = CityBuilder::streetsZ();
    // The park and the lot are looked up as midpoints between neighbouring streets, so these cases
    // follow the street grid if it moves. The second component of each Vec2 is world z.
    const Vec2 park((xs[1] + xs[2]) * 0.5f, (zs[4] + zs[5]) * 0.5f);
    const Vec2 lot((xs[2] + xs[3]) * 0.5f, (zs[2] + zs[3]) * 0.5f);
    struct Case {
        const char* what;
        Vec2 at;
        const char* tag;
    };
    const Case cases[] = {
        {"junction", {xs[4], zs[3]}, "street"},
        {"lane", {xs[4] + 5, (zs[3] + zs[4]) * 0.5f}, "street"},
        {"pavement", {xs[4] + 7 + 3, zs[3] + 7 + 1}, "street"},
        {"promenade", {CityBuilder::kQuayX - 10, 60}, "street"},
        {"park lawn", park + Vec2(12, 5), "grass"},
        {"park path", park, "dirt"},
        {"stunt lot", lot + Vec2(25, 25), "dirt"},
        {"verge outside the grid", {xs[0] - 60, 0}, "grass"},
    };
    for (const Case& c : cases) {
        // Looks from height 30 down to -10, and the first solid collider decides, so a case must
        // not lie under a roof or a tree. Pavement and promenade are expected to carry the same
        // tag as the roadway.
        auto hit = PhysicsWorld::get().raycast({c.at.x, 30, c.at.y}, {0, -1, 0}, 40);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->collider->object().tag, c.tag) << c.what;
    }
}

// Records what it falls into.
struct TriggerLog : Component {
    // Stays empty until the first trigger is entered, which is what the drop loop below waits for;
    // a later entry would overwrite it.
    std::string entered;
    void onTriggerEnter(Collider& other) override { entered = other.object().tag; }
};

TEST_F(FreshCityTest, WaterIsATriggerThatABodyFallsInto) {
    ASSERT_TRUE(city.water);
    SceneObject& water = *city.water;
    EXPECT_EQ(water.tag, "Water");
    EXPECT_EQ(water.layer, Layers::kWater);
    auto* volume = water.component<BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger());

    // Off the quay the surface is only a trigger: solid rays go on to the bed.
    const Vec3 offQuay(CityBuilder::kQuayX + 30, 5, 100);
    auto trigger = PhysicsWorld::get().raycast(offQuay, {0, -1, 0}, 30, Layers::kEverything, true);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->collider, volume);
    auto solid = PhysicsWorld::get().raycast(offQuay, {0, -1, 0}, 30);
    ASSERT_TRUE(solid);
    EXPECT_LT(solid->point.y, -7);

    SceneObject& ball = createObject("Ball");
    ball.transform().setPosition(offQuay);
    ball.addComponent<SphereCollider>();
    ball.addComponent<Rigidbody>().setMass(50);
    auto& log = ball.addComponent<TriggerLog>();
    for (int i = 0; i < 120 && log.entered.empty(); ++i) engine.advanceFrame(1 / 60.0f);
    EXPECT_EQ(log.entered, "Water");
}

TEST_F(FreshCityTest, SceneRootsStuntsSceneryAndEffectTemplates) {
    for (const char* name : {"Stunts", "CareerModeMissions", "ParkingLevelsParent", "ImpossibleTracksParent"})
        EXPECT_NE(engine.find(name), nullptr) << name;
    EXPECT_EQ(city.careerModeMissions.get(), engine.find("CareerModeMissions"));

    SceneObject* stunts = engine.find("Stunts");
    ASSERT_GE(city.stunts.size(), 8u);
    for (const auto& prop : city.stunts) {
        ASSERT_TRUE(prop);
        EXPECT_EQ(prop->parent(), stunts);
        EXPECT_NE(prop->component<MeshRenderer>(), nullptr);
        EXPECT_NE(prop->component<MeshCollider>(), nullptr);
    }
    ASSERT_FALSE(city.smallObjects.empty());
    for (const auto& o : city.smallObjects) {
        ASSERT_TRUE(o);
        EXPECT_NE(o->component<MeshRenderer>(), nullptr);
        EXPECT_NE(o->component<MeshCollider>(), nullptr);
    }

    const std::pair<const Template*, const char*> effects[] = {
        {&city.rewardCollectParticle, "RewardCollectParticle"},
        {&city.speedCheckParticle, "SpeedCheckParticle"},
        {&city.waterParticle, "WaterParticle"},
        {&city.imposibleStuntDeathParticle, "ImposibleStuntDeathParticle"},
        {&city.parkCheckParticle, "ParkCheckParticle"},
    };
    for (const auto& [tmpl, name] : effects) {
        ASSERT_TRUE(*tmpl) << name;
        SceneObject& fx = instantiate(*tmpl, nullptr, {1, 2, 3}, Quat(1, 0, 0, 0));
        EXPECT_EQ(fx.name, name);
        auto* particles = fx.componentInChildren<ParticleSystem>();
        ASSERT_NE(particles, nullptr) << name;
        EXPECT_TRUE(particles->isPlaying()) << name;
        auto* audio = fx.component<AudioSource>();
        ASSERT_NE(audio, nullptr) << name;
        EXPECT_TRUE(audio->clip()) << name;
        EXPECT_FALSE(audio->isPlaying()) << name;  // the spawner plays it
    }
    // Spent effects clear themselves away.
    for (int i = 0; i < 60 * 8; ++i) engine.advanceFrame(1 / 60.0f);
    for (const auto& [tmpl, name] : effects) EXPECT_EQ(engine.find(name), nullptr) << name;

    ASSERT_EQ(city.sirens.size(), 2u);
    EXPECT_NE(city.sirens[0], city.sirens[1]);
    ASSERT_TRUE(city.sirenSpriteSimple.image && city.sirenSpriteSelected.image);
    EXPECT_NE(city.sirenSpriteSimple.image->rgba, city.sirenSpriteSelected.image->rgba);
}

TEST_F(CityTest, LitByASunFoggedAndLeanEnoughToStepFast) {
    auto* renderer = engine.module<Renderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->settings().fog);
    ASSERT_TRUE(renderer->settings().sun);
    // The light the renderer uses as its sun must be a component of the object the city hands out
    // as sun, or moving that object would not change the lighting.
    EXPECT_EQ(&renderer->settings().sun->object(), city.sun.get());
    // For a unit direction, y below -0.5 means the light falls at more than 30 degrees to the
    // horizontal.
    EXPECT_LT(renderer->settings().sun->direction().y, -0.5f);  // from above

    // Static geometry is merged per tile: a bounded number of objects and renderers.
    int objects = 0, renderers = 0;
    // The callback returns true to go on to the next object, so the whole scene is counted.
    engine.forEachObject(false, [&](SceneObject& o) {
        ++objects;
        renderers += int(o.components<MeshRenderer>().size());
        return true;
    });
    EXPECT_LT(objects, 400);
    EXPECT_LT(renderers, 250);
}

TEST_F(CityTest, HillsStandInPiecesTheViewCanDropAndCastNoShadow) {
    SceneObject* edge = engine.find("Boundary");
    ASSERT_NE(edge, nullptr);
    int pieces = 0;
    size_t triangles = 0;
    for (Transform* t : edge->transform().children()) {
        if (t->object().name != "Hills") continue;
        ++pieces;
        for (MeshRenderer* r : t->object().components<MeshRenderer>()) {
            EXPECT_FALSE(r->material.castShadows) << r->mesh->name;
            // A piece spans a few mounds, not a side of the city.
            EXPECT_LT(r->mesh->boundingRadius(), 260.0f) << r->mesh->name;
            // The index list has three entries per triangle. The sum runs over all pieces, so the
            // limit below is for the hills as a whole.
            triangles += r->mesh->triangles().size() / 3;
        }
    }
    EXPECT_GE(pieces, 12);
    EXPECT_LT(triangles, 20000u);
}

TEST_F(CityTest, TileSceneryHasAPlainerFarMeshForTheBlocksAcross) {
    int tiles = 0;
    engine.forEachObject(false, [&](SceneObject& o) {
        // Only "Scenery" directly under a "CityTile" counts; objects of that name elsewhere are
        // passed over.
        if (o.name != "Scenery" || !o.transform().parent() || o.transform().parent()->object().name != "CityTile") return true;
        const MeshRenderer* r = o.component<MeshRenderer>();
        ++tiles;
        EXPECT_TRUE(r->farMesh);
        // The expectation above has already recorded a missing far mesh; returning here avoids
        // dereferencing it and still lets the other tiles be checked.
        if (!r->farMesh) return true;
        // Both sides are index counts, so the factor of three cancels: the far mesh must have less
        // than half the triangles.
        EXPECT_LT(r->farMesh->triangles().size() * 2, r->mesh->triangles().size());
        // The same things in the same places: the far mesh fills the near one's bounds.
        const Bounds nb = r->mesh->bounds(), fb = r->farMesh->bounds();
        // Adds the gaps between the two lower corners and the two upper corners, so a far mesh
        // that lost a tall or outlying thing shows up here.
        EXPECT_LT(glm::length(nb.min - fb.min) + glm::length(nb.max - fb.max), 1.0f);
        // Nothing of the tile is near the camera when the far mesh shows: a tile is
        // about 130 m across, so its middle must be well over half a diagonal away.
        EXPECT_GT(r->farDistance, 92 + 50.0f);
        return true;
    });
    // Without this count the test would pass if no tile matched the name filter.
    EXPECT_GT(tiles, 20);
}

// A plain TEST, since the fixture's SetUp would already have built a city with the default detail.
TEST(CityDetailTest, SceneryStartsSwitchedOffWithoutDetail) {
    Engine engine;
    content::CityOptions options;
    options.detail = false;
    options.traffic = false;
    auto city = CityBuilder::build(createObject("City"), options);
    ASSERT_FALSE(city.smallObjects.empty());
    for (const auto& o : city.smallObjects) {
        // Without detail the objects are still built and listed but have both components disabled,
        // so they can be switched on later without a rebuild.
        EXPECT_FALSE(o->component<MeshRenderer>()->enabled());
        EXPECT_FALSE(o->component<MeshCollider>()->enabled());
    }
    EXPECT_EQ(engine.find("Traffic"), nullptr);
}

}  // namespace
