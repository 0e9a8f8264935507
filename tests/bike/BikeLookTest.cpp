#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "models/BikeBodywork.h"
#include "models/BikeBuilder.h"
#include "data/BikeCatalog.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

using namespace qf;
using content::BikeCatalog;
using content::BikeEntry;

namespace {

struct Look {
    std::string shape;
    // What a player sees of the bike itself: each drawn piece's mesh and colour.
    std::vector<std::tuple<const Mesh*, int, int, int>> pieces;
    const Mesh* tank = nullptr;
    size_t bikeTriangles = 0, riderTriangles = 0;
};

Look lookOf(size_t index) {
    const BikeCatalog& cat = BikeCatalog::standard();
    Engine engine;
    PhysicsWorld::get();
    SceneObject& root = content::BikeBuilder::build(cat.bike(index), cat.surfaces());
    const SceneObject& rider = *root.component<BikeAnimation>()->player;
    Look l;
    l.shape = content::BikeBodywork::shapeOf(cat.bike(index).style);
    for (MeshRenderer* m : root.componentsInChildren<MeshRenderer>(true)) {
        const size_t tris = m->mesh ? m->mesh->triangleCount() : 0;
        if (m->transform().isChildOf(rider.transform())) {
            l.riderTriangles += tris;
            continue;
        }
        l.bikeTriangles += tris;
        const Color c = m->material.color;
        l.pieces.emplace_back(m->mesh.get(), int(c.r * 20), int(c.g * 20), int(c.b * 20));
        if (m->object().name == "Tank") l.tank = m->mesh.get();
    }
    std::sort(l.pieces.begin(), l.pieces.end());
    return l;
}

// A player tells every bike from every other by what is drawn of it, and bikes of
// one class draw the same bodywork meshes, in their own colours.
TEST(BikeLookTest, EveryBikeLooksDifferentAndOneClassSharesItsMeshes) {
    const BikeCatalog& cat = BikeCatalog::standard();
    std::vector<Look> looks;
    for (size_t i = 0; i < cat.size(); ++i) looks.push_back(lookOf(i));
    std::set<std::string> shapes;
    for (size_t i = 0; i < looks.size(); ++i) {
        ASSERT_NE(looks[i].tank, nullptr) << cat.bike(i).name;
        shapes.insert(looks[i].shape);
        for (size_t j = i + 1; j < looks.size(); ++j) {
            SCOPED_TRACE(cat.bike(i).name + " and " + cat.bike(j).name);
            EXPECT_NE(looks[i].pieces, looks[j].pieces);
            if (looks[i].shape == looks[j].shape)
                EXPECT_EQ(looks[i].tank, looks[j].tank) << "one class, one tank mesh";
            else
                EXPECT_NE(looks[i].tank, looks[j].tank) << "each class its own tank";
        }
    }
    EXPECT_GE(shapes.size(), 5u);
    // Three sport bikes: each needs its own livery to tell apart.
    EXPECT_GE(std::count_if(looks.begin(), looks.end(), [](const Look& l) { return l.shape == "sport"; }), 2);
}

// Software GL draws every triangle: a bike with its rider stays within a budget.
TEST(BikeLookTest, EveryBikeAndRiderStayWithinTheTriangleBudget) {
    const BikeCatalog& cat = BikeCatalog::standard();
    for (size_t i = 0; i < cat.size(); ++i) {
        SCOPED_TRACE(cat.bike(i).name);
        const Look l = lookOf(i);
        EXPECT_GT(l.riderTriangles, 1000u);
        EXPECT_LE(l.bikeTriangles, 8000u);
        EXPECT_LE(l.riderTriangles, 5000u);
    }
}

// A race number in the data shows on the bike's plates, each number its own
// picture; a bike without one carries no plates.
TEST(BikeLookTest, RaceNumbersFromTheDataShowOnThePlates) {
    const BikeCatalog& cat = BikeCatalog::standard();
    std::map<int, std::vector<uint8_t>> pictures;
    for (size_t i = 0; i < cat.size(); ++i) {
        SCOPED_TRACE(cat.bike(i).name);
        Engine engine;
        PhysicsWorld::get();
        SceneObject& root = content::BikeBuilder::build(cat.bike(i), cat.surfaces());
        std::vector<MeshRenderer*> plates;
        for (MeshRenderer* m : root.componentsInChildren<MeshRenderer>(true))
            if (m->object().name == "Number Plate" || m->object().name == "Front Plate") plates.push_back(m);
        const int number = cat.bike(i).livery.number;
        if (number == 0) {
            EXPECT_TRUE(plates.empty());
            continue;
        }
        ASSERT_GE(plates.size(), 2u) << "one on each side";
        for (MeshRenderer* p : plates) {
            ASSERT_NE(p->material.texture, nullptr);
            EXPECT_EQ(p->material.texture, plates[0]->material.texture);
        }
        pictures[number] = plates[0]->material.texture->rgba;
    }
    ASSERT_GE(pictures.size(), 3u);
    for (auto a = pictures.begin(); a != pictures.end(); ++a)
        for (auto b = std::next(a); b != pictures.end(); ++b) EXPECT_NE(a->second, b->second) << a->first << " and " << b->first;
}

// The garage's copy shows the rider seated, hands on the grips and feet on the
// pegs, and keeps nothing that would ride or fall.
TEST(BikeLookTest, TheGarageCopyHoldsTheRiderInHisSeat) {
    const BikeCatalog& cat = BikeCatalog::standard();
    for (size_t i : {size_t(0), size_t(3)}) {
        SCOPED_TRACE(cat.bike(i).name);
        Engine engine;
        PhysicsWorld::get();
        SceneObject* grips[4] = {};
        const BikeEntry& entry = cat.bike(i);
        SceneObject& shown = engine.instantiate(
            [&]() -> SceneObject& { return content::BikeBuilder::buildDisplay(entry, cat.surfaces()); });
        engine.advanceFrame(0.02f);
        SceneObject* mainBody = shown.findChild("MainBody");
        ASSERT_NE(mainBody, nullptr);
        SceneObject* handlebar = mainBody->findChild("Handlebar");
        ASSERT_NE(handlebar, nullptr);
        grips[0] = handlebar->findChild("Grip R");
        grips[1] = handlebar->findChild("Grip L");
        grips[2] = mainBody->findChild("Peg R");
        grips[3] = mainBody->findChild("Peg L");
        SceneObject* player = mainBody->findChild("BikerMan");
        ASSERT_NE(player, nullptr);
        const char* ends[4] = {"RightHand", "LeftHand", "RightFoot", "LeftFoot"};
        for (int k = 0; k < 4; ++k) {
            ASSERT_NE(grips[k], nullptr) << k;
            SceneObject* end = nullptr;
            std::vector<SceneObject*> open{player};
            while (!open.empty() && !end) {
                SceneObject* o = open.back();
                open.pop_back();
                if (o->name == ends[k]) end = o;
                for (Transform* c : o->transform().children()) open.push_back(&c->object());
            }
            ASSERT_NE(end, nullptr) << ends[k];
            EXPECT_LT(glm::distance(end->transform().position(), grips[k]->transform().position()), 0.01f) << ends[k];
        }
        EXPECT_TRUE(shown.componentsInChildren<Rigidbody>(true).empty());
        EXPECT_TRUE(shown.componentsInChildren<Collider>(true).empty());
        EXPECT_TRUE(shown.componentsInChildren<Animator>(true).empty());
        EXPECT_TRUE(shown.componentsInChildren<BikeControl>(true).empty());
    }
}

}  // namespace

namespace {

// Signed yaw of a wheel, in the bike's frame, from its axle line (which spinning leaves alone).
float visibleYaw(const SceneObject& bike, const SceneObject& wheel) {
    Vec3 axis = bike.transform().inverseTransformDirection(wheel.transform().rotation() * Vec3(1, 0, 0));
    axis.y = 0;
    return std::atan2(-axis.z, axis.x) * math::kRad2Deg;
}

// Where each named part sits in the front wheel's axle frame, leaving out the height
// the suspension slides the axle through.
std::vector<Vec3> onTheAxle(SceneObject& root, const SceneObject& axle, const std::set<std::string>& names) {
    std::vector<Vec3> out;
    for (MeshRenderer* m : root.componentsInChildren<MeshRenderer>(true))
        if (names.count(m->object().name)) {
            Vec3 p = axle.transform().inverseTransformPoint(m->transform().position());
            p.y = 0;
            out.push_back(p);
        }
    return out;
}

// Steering turns the front wheel, the fork and the front fender with the bars, by the
// front wheel collider's angle, on every bike.
TEST(BikeLookTest, FrontWheelAndForkTurnWithTheSteering) {
    const BikeCatalog& cat = BikeCatalog::standard();
    for (size_t i = 0; i < cat.size(); ++i) {
        SCOPED_TRACE(cat.bike(i).name);
        Engine engine;
        PhysicsWorld::get();
        SceneObject& ground = createObject("Ground");
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>(Vec3(200, 1, 200));
        SceneObject& root = engine.instantiate(content::BikeBuilder::bikeTemplate(i));
        BikeControl& bike = *root.component<BikeControl>();
        SceneObject& wheel = *bike.bikeWheels.wheels.wheelFront;
        SceneObject& axle = *bike.bikeWheels.wheels.AxleFront;
        const WheelCollider& collider = *bike.wheels[0].collider;
        const std::set<std::string> front{"Fork", "Yoke", "Front Fender"};
        engine.advanceFrame(0.02f);
        const std::vector<Vec3> straight = onTheAxle(root, axle, front);
        ASSERT_GE(straight.size(), 3u);
        EXPECT_NEAR(visibleYaw(root, wheel), 0, 0.5f);
        for (float turn : {1.0f, -1.0f}) {
            bike.steerAmount = turn;
            for (int f = 0; f < 30; ++f) engine.advanceFrame(0.02f);
            ASSERT_GT(std::fabs(collider.steerAngle), 20.0f);
            EXPECT_NEAR(visibleYaw(root, wheel), collider.steerAngle, 3.5f) << turn;
            const std::vector<Vec3> turned = onTheAxle(root, axle, front);
            ASSERT_EQ(turned.size(), straight.size());
            for (size_t k = 0; k < turned.size(); ++k) EXPECT_LT(glm::distance(turned[k], straight[k]), 0.01f) << k;
        }
    }
}

}  // namespace
