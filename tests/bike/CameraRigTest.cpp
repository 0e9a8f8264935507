/*
 * Runs BikeCamera inside a real engine and checks where it puts the camera, what it writes to the
 * gauges and what its operations do to the bike. Each test builds its own Rig, sets fields on the
 * controller or the camera, steps whole frames and reads the result. Tests of the view and gauges
 * freeze the bike first, so that the values they write are still there when the camera reads them.
 * Most reset tests leave the bike simulated, because they look at its velocity, its constraints or
 * where it came to rest.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bike/BikeCamera.h"
#include "bike/BikeCameraHooks.h"
#include "gameplay/GameManager.h"
#include "gameplay/ResetCheckPointScript.h"
#include "gameplay/ResetCheckPointsParentScript.h"
#include "bike/BikeControl.h"
#include "bike/PoliceLights.h"
#include "models/BikeBuilder.h"
#include "data/BikeCatalog.h"
#include "scenes/RideTestScene.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

using namespace qf;
using content::BikeBuilder;
using content::BikeCatalog;

constexpr float kFrame = 1.0f / 50;  // one physics step per frame
constexpr int kWallLayer = 10;

// Members are initialised in declaration order, so engine has to stay first: the references below
// are made from it. It is also destroyed last, after everything that refers to its objects. The
// two pointers stay null until the constructor body has built the bike.
struct Rig {
    Engine engine;
    SceneObject* bike = nullptr;
    BikeControl* control = nullptr;
    SceneObject& camObj = engine.createObject("Main Camera");
    Camera& camera = camObj.addComponent<Camera>();
    BikeCamera& cam = camObj.addComponent<BikeCamera>();
    Text& speedText = engine.createObject("Speed").addComponent<Text>();
    Text& gearText = engine.createObject("Gear").addComponent<Text>();
    UiImage& needle = engine.createObject("Needle").addComponent<UiImage>();
    UiImage& bar = engine.createObject("Nitro").addComponent<UiImage>();

    explicit Rig(size_t bikeIndex = 0) {
        engine.addModule(std::make_unique<PhysicsWorld>());
        content::buildGround("Ground", "street", Vec3(-200, -1, -200), Vec3(200, 0, 200), Color(0.2f, 0.2f, 0.2f));
        bike = &engine.instantiate(BikeBuilder::bikeTemplate(bikeIndex));
        control = bike->component<BikeControl>();
        camObj.tag = "MainCamera";
        cam.target = bike;
        cam.vehicleRoot = bike;
        cam.bikeScript = control;
        cam.BikeUI = {needle, bar, speedText, gearText};
        // The link goes both ways: the camera reads the controller, and the controller is told
        // which object is its camera.
        control->mainCam = camObj;
    }
    Rigidbody& body() { return *bike->component<Rigidbody>(); }
    // The controller stops writing its fields and the bike stands where it is.
    void freeze() {
        // A running controller would work out speed, gear and the like again each frame and
        // overwrite what a test has just set.
        control->setEnabled(false);
        // Disabling the controller does not stop gravity or contacts from moving the body. Once it
        // is kinematic, a test can place the bike through its transform and it stays there.
        body().setKinematic(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.advanceFrame(kFrame);
    }
    // One frame with the key down and one with it up, so a press counts once and the next call
    // starts from a released key. Callers can rely on two frames having run.
    void press(Key k) {
        engine.input().setKey(k, true);
        frames(1);
        engine.input().setKey(k, false);
        frames(1);
    }
    // In degrees from 0 to 360, so a heading of -60 reads as 300.
    float camYaw() const { return camObj.transform().eulerAngles().y; }
};

TEST(CameraRig, FieldOfViewWidensWithSpeed) {
    Rig rig;
    rig.freeze();
    // The expected values follow 60 + speed / 10, held between 60 and 90: 150 gives 75, 600 would
    // give 120 but stops at 90, and -20 stays at 60.
    for (auto [speed, fov] : {std::pair{0.0f, 60.0f}, {150.0f, 75.0f}, {300.0f, 90.0f}, {600.0f, 90.0f}, {-20.0f, 60.0f}}) {
        rig.control->speed = speed;
        // One frame must be enough; a field of view that eased towards its goal would fail here.
        rig.frames(1);
        EXPECT_NEAR(rig.camera.fieldOfView, fov, 1e-4f) << "speed " << speed;
    }
}

struct GaugeCase {
    bool automatic;
    bool neutral;
    int gear;
    float speed;
    const char* text;
    Color color;
};

TEST(CameraRig, GearSpeedTachometerAndNitroGauges) {
    const Color white{1, 1, 1, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1};
    // With automatic gears the letter also depends on speed: gear 0 reads R at 20 but N at 0.5,
    // and so does gear 1 at 0.5. With manual gears NeutralGear wins over the gear number; without
    // it the gear shows at any speed, so gear 5 at rest is a green 5.
    const GaugeCase cases[] = {
        {true, false, 3, 50, "3", white},  {true, false, 0, 20, "R", red},   {true, false, 1, 0.5f, "N", white},
        {true, false, 0, 0.5f, "N", white}, {false, true, 0, 80, "N", white}, {false, true, 2, 80, "N", white},
        {false, false, 0, 5, "R", red},     {false, false, 2, 40, "2", green}, {false, false, 5, 0, "5", green},
    };
    Rig rig;
    rig.freeze();
    for (const GaugeCase& c : cases) {
        rig.control->bikeSetting.automaticGear = c.automatic;
        rig.control->NeutralGear = c.neutral;
        rig.control->currentGear = c.gear;
        rig.control->speed = c.speed;
        rig.frames(1);
        EXPECT_EQ(rig.gearText.text, c.text) << c.automatic << c.neutral << c.gear << " " << c.speed;
        EXPECT_EQ(rig.gearText.color, c.color) << c.text;
        // The raw gear is kept even where the text differs: neutral with gear 2 shows N, yet
        // gearst is 2.
        EXPECT_EQ(rig.cam.gearst, c.gear);
    }

    // Speed is shown truncated; the needle runs from +45 to -223 degrees at 160.
    for (auto [speed, text, roll] : {std::tuple{0.0f, "0", 45.0f}, {79.9f, "79", 360 - 88.8f},
                                     {80.0f, "80", 271.0f}, {160.0f, "160", 137.0f}, {250.0f, "250", 137.0f}}) {
        // Each unit of speed turns the needle by 268 / 160 = 1.675 degrees, so 80 gives 45 - 134 =
        // -89, which reads back as 271. Past 160 the needle stops at 137 while the number goes on
        // to 250.
        rig.control->speed = speed;
        rig.frames(1);
        EXPECT_EQ(rig.speedText.text, text);
        EXPECT_NEAR(rig.needle.transform().eulerAngles().z, roll, 0.2f) << speed;
    }
    // The bar's x scale is the power shift divided by 100.
    rig.control->powerShift = 35;
    rig.frames(1);
    EXPECT_NEAR(rig.bar.transform().localScale().x, 0.35f, 1e-5f);
}

TEST(CameraRig, ChaseViewSitsBehindAndAboveAndPullsInBeforeAWall) {
    Rig rig;
    rig.freeze();
    rig.frames(2);
    // The view is measured from a point one unit above the bike's origin, not from the origin
    // itself.
    const Vec3 pivot = rig.bike->transform().position() + Vec3(0, 1, 0);
    Vec3 offset = rig.camObj.transform().position() - pivot;
    // A distance of 5 at a pitch of 20 degrees puts the camera 5 cos 20 = 4.70 back and 5 sin 20 =
    // 1.71 up, which is where the bounds below come from.
    EXPECT_NEAR(glm::length(offset), 5, 1e-3f);
    EXPECT_NEAR(rig.camObj.transform().eulerAngles().x, 20, 1e-2f);
    EXPECT_LT(offset.z, -4.5f);  // behind the bike, which faces +z
    EXPECT_GT(offset.y, 1.5f);

    // A wall 2 units back along the view: only a mask with its layer pulls the camera in.
    const float c = std::cos(20 * math::kDeg2Rad);
    SceneObject& wall = rig.engine.createObject("Wall");
    wall.layer = kWallLayer;
    // The cosine turns 2 units along the tilted view into 1.88 along z. The extra 0.5 is half the
    // box's thickness, so that its near face, not its centre, lies there.
    wall.transform().setPosition(pivot + Vec3(0, 0, -2 * c - 0.5f));
    wall.addComponent<BoxCollider>(Vec3(10, 20, 1));
    rig.frames(1);
    EXPECT_NEAR(glm::length(rig.camObj.transform().position() - pivot), 5, 1e-3f);
    rig.cam.lineOfSightMask = Layers::bit(kWallLayer);
    rig.frames(1);
    // The camera stops at the wall's face itself; a gap kept in front of it would break this
    // tolerance.
    EXPECT_NEAR(glm::length(rig.camObj.transform().position() - pivot), 2, 1e-3f);
}

TEST(CameraRig, HeadingFollowsTheBikeAlongTheShorterArcWithoutOvershoot) {
    Rig rig;
    rig.freeze();
    rig.frames(2);
    ASSERT_NEAR(rig.camYaw(), 0, 1e-3f);
    rig.bike->transform().setRotation(math::euler(0, 80, 0));
    float last = 0;
    for (int i = 0; i < 150; ++i) {
        rig.frames(1);
        float y = rig.camYaw();
        // Checked on every frame, so swinging back or passing 80 fails even if the camera settles
        // correctly in the end.
        EXPECT_GE(y, last - 1e-3f);
        EXPECT_LE(y, 80 + 1e-3f);
        last = y;
    }
    EXPECT_NEAR(last, 80, 0.5f);
    // From 80 to 300 the short way is down through 0, never across 180.
    rig.bike->transform().setRotation(math::euler(0, 300, 0));
    for (int i = 0; i < 200; ++i) {
        rig.frames(1);
        float y = rig.camYaw();
        // Going down, the yaw reads 80 to 0 and then 360 to 300. A reading between 80 and 300
        // means the camera took the 220 degree way round instead of the 140 degree one.
        EXPECT_TRUE(y <= 80.01f || y >= 299.99f) << y;
    }
    EXPECT_NEAR(rig.camYaw(), 300, 0.5f);
}

TEST(CameraRig, ViewpointsCycleAndAnEmptyListStaysOnTheChase) {
    Rig rig;
    rig.freeze();
    SceneObject& a = rig.engine.createObject("A");
    a.transform().setPosition(Vec3(3, 1, 0));
    a.transform().setRotation(math::euler(0, -90, 0));
    SceneObject& b = rig.engine.createObject("B");
    b.transform().setPosition(Vec3(0, 2, 6));
    // Switch 0 is the chase view and Switch n is entry n - 1 of this list, so two entries make
    // three stops.
    rig.cam.cameraSwitchView = {a, b};
    rig.press(Key::C);
    EXPECT_EQ(rig.cam.Switch, 1);
    EXPECT_EQ(rig.camObj.transform().position(), a.transform().position());
    // The position is taken over exactly, but the rotation gets 60 frames to come round.
    rig.frames(60);
    EXPECT_LT(math::angle(rig.camObj.transform().rotation(), a.transform().rotation()), 0.5f);
    // The direct calls take the same step through the list as the C key.
    rig.cam.SwitchCam();
    rig.frames(1);
    EXPECT_EQ(rig.cam.Switch, 2);
    EXPECT_EQ(rig.camObj.transform().position(), b.transform().position());
    // From the last entry the step wraps back to the chase view.
    rig.cam.CameraSwitch();
    rig.frames(1);
    EXPECT_EQ(rig.cam.Switch, 0);
    EXPECT_NEAR(glm::length(rig.camObj.transform().position() - (rig.bike->transform().position() + Vec3(0, 1, 0))), 5, 1e-3f);

    // With no entries the chase is the only stop; moving on to 1 would index an empty list.
    rig.cam.cameraSwitchView.clear();
    rig.press(Key::C);
    EXPECT_EQ(rig.cam.Switch, 0);
}

TEST(CameraRig, CrashLooksAtTheRiderAndPauseOrNoTargetFreezesEverything) {
    Rig rig;
    rig.freeze();
    SceneObject& rider = rig.engine.createObject("Thrown rider");
    rider.transform().setPosition(Vec3(6, 0.3f, 9));
    rig.cam.BikerMan = rider;
    rig.frames(2);
    Vec3 before = rig.camObj.transform().position();
    rig.control->crash = true;
    rig.frames(1);
    EXPECT_EQ(rig.camObj.transform().position(), before);  // turns where it stands
    Vec3 toRider = math::normalized(rider.transform().position() - before);
    // The turn is complete within one frame: a dot product of 0.9999 allows less than one degree
    // of error.
    EXPECT_GT(glm::dot(rig.camObj.transform().forward(), toRider), 0.9999f);
    rig.control->crash = false;

    rig.frames(1);
    // Set before time stops, so the gauge still showing 0 proves that no update ran during the
    // pause.
    rig.control->speed = 123;
    rig.engine.time().timeScale = 0;
    Vec3 paused = rig.camObj.transform().position();
    rig.frames(3);
    EXPECT_EQ(rig.speedText.text, "0");
    EXPECT_EQ(rig.camObj.transform().position(), paused);
    rig.engine.time().timeScale = 1;
    rig.frames(1);
    EXPECT_EQ(rig.speedText.text, "123");

    // This clears the camera's handle only; the bike stays in the scene. It is then moved and
    // given a new speed, so a camera still following would change its position or its text.
    rig.cam.target.reset();
    rig.control->speed = 50;
    rig.bike->transform().setPosition(Vec3(30, 0, 30));
    Vec3 frozen = rig.camObj.transform().position();
    rig.frames(3);
    EXPECT_EQ(rig.speedText.text, "123");
    EXPECT_EQ(rig.camObj.transform().position(), frozen);
}

TEST(CameraRig, ControlOperationsWriteTheControllerInputs) {
    Rig rig;
    // No frame runs in this test, so the calls must write the fields directly, with sign and size
    // unchanged, and the live controller gets no chance to overwrite them.
    rig.cam.BikeAccelForward(0.7f);
    rig.cam.BikeAccelBack(-0.4f);
    rig.cam.BikeSteer(-0.25f);
    rig.cam.BikeHandBrake(true);
    rig.cam.BikeShift(true);
    EXPECT_EQ(rig.control->accelFwd, 0.7f);
    EXPECT_EQ(rig.control->accelBack, -0.4f);
    EXPECT_EQ(rig.control->steerAmount, -0.25f);
    EXPECT_TRUE(rig.control->brake);
    EXPECT_TRUE(rig.control->shift);
    rig.cam.BikeHandBrake(false);
    rig.cam.BikeShift(false);
    EXPECT_FALSE(rig.control->brake);
    EXPECT_FALSE(rig.control->shift);
}

TEST(CameraRig, ResetLiftsTheBikeUprightOnceAndIgnoresPressesDuringTheCooldown) {
    Rig rig;
    rig.frames(100);  // settle on the wheels
    // The reset takes its heading from the camera: the yaw of 35 set here is what the bike must
    // face afterwards.
    rig.camObj.transform().setRotation(math::euler(20, 35, 0));
    rig.cam.RestBike();
    EXPECT_FLOAT_EQ(rig.cam.restTime, 2);
    rig.frames(1);
    // The push is a force of 1000000 acting for one step, so the speed gained is force times step
    // over mass. The 10% margin leaves room for the other forces in that step.
    const float lift = 1000000.0f * kFrame / rig.body().mass();
    float vy = rig.body().velocity().y;
    EXPECT_NEAR(vy, lift, lift * 0.1f);
    EXPECT_NEAR(rig.bike->transform().eulerAngles().y, 35, 0.5f);

    rig.cam.RestBike();  // during the cool-down: no second push
    rig.frames(1);
    // Without a second push the bike only slows down; another one would have raised the speed
    // again.
    EXPECT_LT(rig.body().velocity().y, vy);
    rig.frames(int(2.1f / kFrame));
    // Slightly more than the two seconds have passed, and the timer rests at exactly 0 instead of
    // running below it.
    EXPECT_EQ(rig.cam.restTime, 0);
    rig.cam.RestBike();
    EXPECT_FLOAT_EQ(rig.cam.restTime, 2);
}

TEST(CameraRig, ResetInCheckpointMissionsGoesBackToTheCheckpoint) {
    struct Case {
        int mission;
        bool inProgress;
        bool resetList;  // the mission has reset checkpoints
    };
    // Missions 8 to 13 with 12 as the exception, then mission 9 once after it has ended and once
    // without reset checkpoints.
    const Case cases[] = {{8, true, true},  {9, true, true},  {10, true, true}, {11, true, true},
                          {12, true, true}, {13, true, true}, {9, false, true}, {9, true, false}};
    for (const Case& c : cases) {
        const int mission = c.mission;
        Rig rig;
        rig.frames(50);
        const Vec3 before = rig.bike->transform().position();
        SceneObject& root = rig.engine.createObject("Mission");
        auto& list = root.addComponent<ResetCheckPointsParentScript>();
        if (c.resetList) {
            SceneObject& checkpoint = rig.engine.createObject("ResetCheckpoint", &root);
            checkpoint.transform().setPosition(Vec3(40, 0.1f, 60));
            list.ResetCheckPoints.push_back(checkpoint.addComponent<ResetCheckPointScript>());
        }
        SceneObject* blinked = nullptr;
        GameManager& gm = rig.engine.createObject("GameManager").addComponent<GameManager>();
        gm.setEnabled(false);
        // Slots are indexed by the mission number itself, so there must be more than 13.
        gm.allMissions.resize(16);
        gm.allMissions[size_t(mission)].mission = root;
        gm.randomMission = mission;
        gm.missionInProgress = c.inProgress;
        // The hook outlives this loop body but captures a local by reference, so it has to be
        // cleared before the body ends.
        BikeCameraHooks::blink = [&blinked](SceneObject& o) { blinked = &o; };
        rig.cam.RestBike();
        // After the mission ended, reset stands the bike up where it is.
        const bool respawn = mission != 12 && c.inProgress;
        // Respawning and moving are separate: without a checkpoint to go to, the bike still blinks
        // and is frozen, but where it stands.
        const bool moved = respawn && c.resetList;
        EXPECT_EQ(blinked == rig.bike, respawn) << mission;
        EXPECT_EQ(rig.body().constraints() == RigidbodyConstraints::FreezeAll, respawn) << mission;
        Vec3 p = rig.bike->transform().position();
        EXPECT_EQ(glm::length(Vec2(p.x - 40, p.z - 60)) < 0.01f, moved) << mission;
        if (!moved) {
            EXPECT_LT(glm::length(Vec2(p.x - before.x, p.z - before.z)), 0.01f) << mission;
        }
        // This groups as (moved || !respawn) ? 2 : 0. A checkpoint respawn and a plain stand-up
        // both start the cool-down; a respawn with no checkpoint leaves it at 0.
        EXPECT_FLOAT_EQ(rig.cam.restTime, moved || !respawn ? 2 : 0) << mission;
        EXPECT_EQ(rig.cam.lastPosition.get() != nullptr, respawn && c.resetList) << mission;
        BikeCameraHooks::blink = nullptr;
    }
}

TEST(CameraRig, ScatterResetMovesWithinTheOffsetAndHasNoCooldown) {
    Rig rig;
    rig.frames(50);
    for (int i = 0; i < 5; ++i) {
        Vec3 before = rig.bike->transform().position();
        // Called five times with no frame between, so a cool-down would show as a call that moves
        // nothing.
        rig.cam.ResetBikePos();
        Vec3 d = rig.bike->transform().position() - before;
        EXPECT_LE(std::abs(d.x), 0.5f);
        EXPECT_LE(std::abs(d.z), 0.5f);
        EXPECT_EQ(d.y, 0);
        EXPECT_GT(std::abs(d.x) + std::abs(d.z), 0);
        EXPECT_EQ(rig.cam.restTime, 0);
    }
}

TEST(CameraRig, PoliceLightSwitchTogglesOnlyAPoliceBike) {
    {
        // The inner block destroys this rig and its engine before the second one is built.
        Rig police(size_t(BikeCatalog::standard().policeBike()));
        PoliceLights* lights = police.bike->component<PoliceLights>();
        ASSERT_NE(lights, nullptr);
        police.cam.PoliceLightSwitch();
        EXPECT_EQ(police.cam.PLValue, 1);
        EXPECT_TRUE(lights->activeLight);
        police.cam.PoliceLightSwitch();
        EXPECT_EQ(police.cam.PLValue, 0);
        EXPECT_FALSE(lights->activeLight);
    }
    Rig plain(0);
    // Makes sure bike 0 really has no lights, or the check below would prove nothing.
    ASSERT_EQ(plain.bike->component<PoliceLights>(), nullptr);
    plain.cam.PoliceLightSwitch();
    EXPECT_EQ(plain.cam.PLValue, 0);
}


// A fixed viewpoint with a wall between it and the bike comes in front of the
// wall on the line to the bike, as the chase view does.
TEST(CameraRig, ViewpointBehindAWallPullsInFrontOfIt) {
    Rig rig;
    rig.freeze();
    rig.cam.lineOfSightMask = Layers::bit(kWallLayer);
    const Vec3 pivot = rig.bike->transform().position() + Vec3(0, 1, 0);
    SceneObject& view = rig.engine.createObject("View");
    view.transform().setPosition(pivot + Vec3(6, 0, 0));
    rig.cam.cameraSwitchView = {view};
    SceneObject& wall = rig.engine.createObject("Wall");
    wall.layer = kWallLayer;
    wall.transform().setPosition(pivot + Vec3(3.5f, 0, 0));
    wall.addComponent<BoxCollider>(Vec3(1, 20, 20));  // its near face 3 units from the pivot
    rig.press(Key::C);
    ASSERT_EQ(rig.cam.Switch, 1);
    EXPECT_NEAR(glm::length(rig.camObj.transform().position() - pivot), 3, 1e-2f);
    EXPECT_NEAR(rig.camObj.transform().position().z, pivot.z, 1e-3f) << "on the line to the bike";
    // Without the wall the viewpoint is where it stands.
    wall.setActive(false);
    rig.frames(2);
    // The wall's effect is worked out afresh each frame, and the viewpoint object itself has not
    // been moved by it.
    EXPECT_NEAR(glm::length(rig.camObj.transform().position() - view.transform().position()), 0, 1e-3f);
}

// A reset while the rider lies thrown (the camera looking at him from wherever
// it was, here inside him) puts the chase view behind the bike at once.
TEST(CameraRig, ResetPutsTheChaseViewBehindTheBikeAtOnce) {
    Rig rig;
    rig.frames(100);
    const Vec3 pivot = rig.bike->transform().position() + Vec3(0, 1, 0);
    rig.control->crash = true;
    // The yaw of 0 matters: the reset turns the bike to the camera's heading, so the bike ends up
    // facing +z and behind it is -z.
    rig.camObj.transform().setPositionAndRotation(pivot, math::euler(0, 0, 0));
    rig.frames(1);
    ASSERT_LT(glm::length(rig.camObj.transform().position() - pivot), 0.1f) << "a crash holds the camera";
    rig.cam.RestBike();
    // Read again after the reset, which may have moved the bike. No frame runs before the checks,
    // so the reset call itself must have placed the camera.
    const Vec3 now = rig.bike->transform().position() + Vec3(0, 1, 0);
    const Vec3 offset = rig.camObj.transform().position() - now;
    EXPECT_NEAR(glm::length(offset), 5, 1e-2f);
    EXPECT_LT(offset.z, -4.5f) << "behind the bike";
    EXPECT_GT(offset.y, 1.5f) << "and above it";
}
}  // namespace
