/*
 * Rides a test bike through short scenes and checks what its controller does to the body: holding
 * it upright, leaning, flipping, crashing, finishing a level and reading the throttle. A test
 * builds an engine and a rig, usually lets the bike settle, changes a field, key or obstacle, then
 * runs frames of 0.02 s and reads the result. The rig's frames() can take a callback, used to hold
 * the speed during the run. The garage menu, HUD and game manager are added disabled, so the bike
 * finds them while they do nothing themselves.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiImage.h"
#include "gameplay/GameManager.h"
#include "tests/bike/BikeControlTestRig.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"

using namespace qf;
using namespace qf::test;

namespace {

// Wrapped to a full circle, so a tiny negative roll reads close to 360. Compare it through
// deltaAngle, never by plain subtraction.
float roll(const BikeRig& rig) { return math::wrapAngle360(rig.root->transform().eulerAngles().z); }

SceneObject& triggerBox(Engine& engine, const char* tag, Vec3 at) {
    SceneObject& o = engine.createObject(tag);
    o.tag = tag;
    o.transform().setPosition(at);
    auto& box = o.addComponent<BoxCollider>(Vec3(3, 3, 3));
    // As a trigger the box reports the bike but does not stop it.
    box.setTrigger(true);
    return o;
}

// Counts the times its object is hidden: the HUD hides its roots on each level end.
class HideCounter : public Component {
public:
    int hidden = 0;
    void onDisable() override { ++hidden; }
};

// A HUD controller that only lends its fuel gauges: disabled, so it neither burns
// nor refills them.
CanvasManager& idleHud(Engine& engine, float fuel, float bonus) {
    SceneObject& o = engine.createObject("HUD");
    CanvasManager& hud = o.addComponent<CanvasManager>();
    hud.setEnabled(false);
    hud.fuelImageScale = engine.createObject("Main", &o).addComponent<UiImage>();
    hud.fuel2xImageScale = engine.createObject("Bonus", &o).addComponent<UiImage>();
    hud.fuelImageScale->setFillAmount(fuel);
    hud.fuel2xImageScale->setFillAmount(bonus);
    return hud;
}

}  // namespace

TEST(BikeControlBody, HeldUprightOrUpsideDownByItsRoll) {
    struct Case {
        float startRoll;
        float heldAt;
    };
    // The nearer pose wins: 80 goes back to 0 and 120 on to 180. On the other side -80 is the same
    // as 280 and goes to 0, while 240 goes to 180.
    const Case cases[] = {{80, 0}, {-80, 0}, {120, 180}, {240, 180}, {10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startRoll);
        Engine engine;
        BikeRig rig(engine);
        rig.settle();
        // Rolled over by hand; the upright hold queued last frame must not undo it.
        rig.body->setRotation(math::euler(0, 0, c.startRoll));
        // Replaces the rotation target still waiting from settle(), which would otherwise turn the
        // bike upright in the next step.
        rig.body->moveRotation(math::euler(0, 0, c.startRoll));
        // One frame is enough to choose the held angle; the 60 that follow give the body time to
        // turn to it.
        rig.frames(1);
        EXPECT_FLOAT_EQ(rig.bike->flipRotate, c.heldAt);
        rig.frames(60);
        EXPECT_NEAR(math::deltaAngle(roll(rig), c.heldAt), 0.0f, 1.0f);
    }
}

TEST(BikeControlBody, VisibleBodyLeansIntoTheTurnWithSpeed) {
    struct Case {
        float speed;
        float lean;  // steer2 x maxTurn x clamp01(speed / 100) at full lock: -30 x 1.5
    };
    // Half speed gives half the lean, -30 x 1.5 x 0.5 = -22.5. At 150 the speed factor stays at 1,
    // so the lean stops at -45.
    const Case cases[] = {{0, 0}, {50, -22.5f}, {100, -45}, {150, -45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Engine engine;
        BikeRig rig(engine);
        rig.settle();
        rig.bike->steerAmount = 1;
        // Steering and lean ease towards their goals, so the run is long enough for both to
        // arrive, with the speed held all the way.
        rig.frames(150, [&] { rig.holdSpeed(c.speed); });
        EXPECT_NEAR(rig.bike->steer2, -30.0f, 0.01f);
        EXPECT_NEAR(rig.bike->MotorRotation, c.lean, 0.05f);
        const float shown = math::wrapAngle180(rig.mainBody->transform().localEulerAngles().z);
        EXPECT_NEAR(shown, c.lean, 0.5f) << "the physical body stays level, the visible one leans";
        EXPECT_NEAR(math::deltaAngle(roll(rig), 0), 0.0f, 0.5f);
    }
}

TEST(BikeControlBody, LevelCompleteIsRaisedOnce) {
    struct Case {
        int quality;
        bool effect;
    };
    // The finish effect belongs to quality levels 2 and 3 only; the level end itself must be
    // raised at all four.
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        Engine engine;
        GarageUI::setGameQualityLevel(c.quality);
        BikeRig rig(engine);
        int made = 0;
        GameManager& gm = engine.createObject("GameManager").addComponent<GameManager>();
        // Disabled, as the bike needs only its fields here.
        gm.setEnabled(false);
        gm.currentBikeControl = rig.bike;
        // Stands in for the effect factory and counts its calls, so a second level end would show
        // up as made == 2.
        gm.ParkCheckParticle = [&]() -> SceneObject& {
            ++made;
            SceneObject& o = createObject("ParkCheck");
            auto& s = o.addComponent<AudioSource>();
            s.setClip(ClipLibrary::get("coinPickup"));
            // With play-on-wake off, the effect can be heard later only if something called play()
            // on it.
            s.setPlayOnWake(false);
            return o;
        };
        CanvasManager& hud = idleHud(engine, 1, 0);
        SceneObject& hudRoot = engine.createObject("HUD Root");
        HideCounter& ends = hudRoot.addComponent<HideCounter>();
        hud.GameplayCanvas = {hudRoot};
        rig.settle();
        // Read before the ride, because the level end raises the drag and the callback has to put
        // the normal value back.
        const float drag = rig.body->drag();
        // Two targets and an untagged box, 5 m apart along the ride: the second target tests that
        // the event is raised once, the third box that the tag matters.
        triggerBox(engine, "LevelComplete", Vec3(0, 1, 4));
        triggerBox(engine, "LevelComplete", Vec3(0, 1, 9));
        triggerBox(engine, "Untagged", Vec3(0, 1, 14));
        rig.frames(150, [&] {
            rig.holdSpeed(20);
            // The level end brakes the bike; it rides on, so the second target is met.
            rig.body->setDrag(drag);
            hudRoot.setActive(true);  // shown again, so a second level end would hide it again
        });
        // Past the centre of the last box at z = 14. Had the bike stopped short, a count of one
        // would prove nothing about the second target.
        ASSERT_GT(rig.root->transform().position().z, 16.0f);
        EXPECT_EQ(ends.hidden, 1);
        EXPECT_TRUE(rig.bike->once);
        EXPECT_EQ(made, c.effect ? 1 : 0);
        // The effect is looked up under the bike's root, so it has to be attached there and not
        // left loose in the scene.
        SceneObject* effect = rig.root->findChild("ParkCheck");
        EXPECT_EQ(effect != nullptr, c.effect);
        if (effect) {
            EXPECT_TRUE(effect->component<AudioSource>()->isPlaying());
        }
    }
}

TEST(BikeControlBody, CrashLetsTheWheelsLooseAndTheBodyFall) {
    Engine engine;
    BikeRig rig(engine);
    BikeControl& bike = *rig.bike;
    rig.settle();
    // Each wheel has two colliders in play here: the wheel collider that carries the bike, and one
    // on the wheel object that is off while riding. A crash swaps them.
    Collider* looseFront = bike.wheels[0].wheel->component<Collider>();
    ASSERT_NE(looseFront, nullptr);
    EXPECT_FALSE(looseFront->enabled());
    EXPECT_EQ(rig.body->constraints(), RigidbodyConstraints::FreezeRotationZ);

    bike.crash = true;
    rig.frames(2);
    EXPECT_FALSE(rig.front().enabled());
    EXPECT_FALSE(rig.rear().enabled());
    EXPECT_TRUE(looseFront->enabled());
    EXPECT_EQ(rig.body->constraints(), RigidbodyConstraints::None);
    // The visible body drops its lean at once: (1, 0, 0, 0) has w first and means no rotation.
    EXPECT_EQ(rig.mainBody->transform().localRotation(), Quat(1, 0, 0, 0));

    // Clearing the flag must undo the swap and put the centre of mass back where the bike's
    // settings want it.
    bike.crash = false;
    rig.frames(2);
    EXPECT_TRUE(rig.front().enabled());
    EXPECT_FALSE(looseFront->enabled());
    EXPECT_EQ(rig.body->centerOfMass(), bike.bikeSetting.shiftCentre);
}

TEST(BikeControlBody, GarageDisplayTakesNoInputAndLocksRotation) {
    Engine engine;
    // The menu's controller stands for the garage showroom.
    engine.createObject("Menu").addComponent<GarageUI>().setEnabled(false);
    // Built after the menu exists: activeControl is already false on the next line, before any
    // frame has run.
    BikeRig rig(engine);
    EXPECT_FALSE(rig.bike->activeControl);
    // Full throttle is asked for, so an accel of 0 after 30 frames shows that the input was
    // ignored.
    rig.bike->accelFwd = 1;
    rig.frames(30);
    EXPECT_EQ(rig.bike->accel, 0.0f);
    EXPECT_EQ(rig.body->constraints(), RigidbodyConstraints::FreezeRotation);
}

TEST(BikeControlBody, EveryCollisionPlaysTheCrashSound) {
    Engine engine;
    BikeRig rig(engine);
    rig.settle();
    // Silences whatever settling on the ground may have set off, so that only a later hit can
    // start the sound again.
    rig.crash->stop();
    SceneObject& wall = engine.createObject("Wall");
    wall.transform().setPosition(Vec3(0, 1, 6));
    wall.addComponent<BoxCollider>(Vec3(6, 2, 0.5f));
    // Still short of the wall after these 20 frames. The check that follows shows that riding
    // alone makes no crash sound.
    rig.frames(20, [&] { rig.holdSpeed(10); });
    EXPECT_FALSE(rig.crash->isPlaying());
    rig.frames(60, [&] { rig.holdSpeed(10); });
    EXPECT_TRUE(rig.crash->isPlaying());
}

TEST(BikeControlBody, SimpleModeReadsThrottleOnlyWithFuel) {
    struct Case {
        const char* name;
        bool hud;
        float fuel, bonus;
        bool throttle;
    };
    // Either tank is enough for the throttle. Without a HUD there are no gauges to read, so the
    // throttle stays shut and the fuel numbers in that row are not used.
    const Case cases[] = {
        {"no HUD", false, 1, 1, false},
        {"main tank", true, 0.5f, 0, true},
        {"bonus tank once the main is empty", true, 0, 0.5f, true},
        {"both empty", true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        BikeRigOptions options;
        options.mode = ControlMode::simple;
        BikeRig rig(engine, options);
        if (c.hud) idleHud(engine, c.fuel, c.bonus);
        // The key stays down for all 20 frames, so the fuel alone decides whether accel rises.
        engine.input().setKey(Key::W, true);
        rig.frames(20);
        EXPECT_EQ(rig.bike->accel > 0, c.throttle);
    }
}

TEST(BikeControlBody, FlipTurnsTheBikeAboutWorldXForItsDuration) {
    Engine engine;
    BikeRig rig(engine);
    rig.settle();
    // No gravity and 6 m of height keep the ground from touching the bike and disturbing the turn.
    rig.body->setUseGravity(false);
    rig.body->setPosition(Vec3(0, 6, 0));
    rig.frames(2);
    const Vec3 startForward = rig.root->transform().forward();
    ASSERT_NEAR(startForward.z, 1.0f, 1e-3f);

    rig.bike->Flip();
    EXPECT_TRUE(rig.bike->isFlipping);
    rig.frames(9);  // 500 degrees a second: 90 degrees after 0.18 s
    const Vec3 forward = rig.root->transform().forward();
    // A frame turns the bike by 500 x 0.02 = 10 degrees, so the tolerance of 12 allows for being
    // one frame early or late.
    EXPECT_NEAR(math::angle(startForward, forward), 90.0f, 12.0f);
    EXPECT_NEAR(forward.x, 0.0f, 1e-2f) << "about the world x axis";

    const float started = rig.bike->flipStartTime;
    rig.frames(5);
    rig.bike->Flip();  // ignored while flipping
    // A second flip that was let in would move the start time and make the flip last longer.
    EXPECT_EQ(rig.bike->flipStartTime, started);
    // 9 + 5 + 25 = 39 frames, or 0.78 s. The 12 after that bring it to 51 frames, 1.02 s, just
    // past the end.
    rig.frames(25);
    EXPECT_TRUE(rig.bike->isFlipping) << "0.8 s in";
    rig.frames(12);
    EXPECT_FALSE(rig.bike->isFlipping) << "over after one second";
}
