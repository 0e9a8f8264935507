/*
 * Checks what the rider sees and hears: brake light, engine layers, nitro sound and flames, and
 * dust and noise at the wheels. Most values ease from frame to frame, so tests either check a
 * single step against its exact fraction or run long enough for the easing to finish. Speed and
 * hand brake are written again before each frame to hold a steady state. The last test calls the
 * surface effects directly with a made-up wheel contact, because a controlled slide is hard to
 * produce by riding.
 */
#include <gtest/gtest.h>

#include "bike/BikeEffects.h"
#include "tests/bike/BikeControlTestRig.h"

using namespace qf;
using namespace qf::test;

namespace {

// Gear 0 is reverse unless `neutral` is set. The ground tag selects the surface entry that decides
// dust and wheel sounds.
BikeRigOptions manualIn(int gear, bool neutral = false, std::string groundTag = "street") {
    BikeRigOptions o;
    o.automaticGear = false;
    o.groundTag = std::move(groundTag);
    o.configure = [gear, neutral](BikeControl& c) {
        c.currentGear = gear;
        c.NeutralGear = neutral;
    };
    return o;
}

}  // namespace

TEST(BikeEffects, BrakeLightsEaseToEightWhenBrakingOrStanding) {
    struct Case {
        const char* name;
        float speed;
        float pedal;  // back pedal
        float want;
    };
    const Case cases[] = {
        {"standing, no input", 0, 0, 8},
        {"rolling at 30", 30, 0, 0},
        {"rolling at 30 on the back pedal", 30, -1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        BikeRig rig(engine);
        // Starting halfway between dark and 8 makes both directions visible: one step gives 4.4
        // when brightening and 3.6 when fading.
        rig.brakeLight->intensity = 4;
        rig.bike->accelBack = c.pedal;
        rig.frames(1, [&] { rig.holdSpeed(c.speed); });
        EXPECT_NEAR(rig.brakeLight->intensity, 4 + (c.want - 4) * 0.1f, 1e-4f) << "a tenth of the way each step";
        // After 81 steps 0.9^81 of the starting gap of 4 is left, under 0.001 and well within the
        // tolerance.
        rig.frames(80, [&] { rig.holdSpeed(c.speed); });
        EXPECT_NEAR(rig.brakeLight->intensity, c.want, 0.01f);
    }
}

TEST(BikeEffects, EngineLayersFollowGearAndRevs) {
    struct Case {
        const char* name;
        int gear;
        bool neutral;
        bool brake;
        float idle, low, high;
    };
    const Case cases[] = {
        // Gear 0 keeps the idle blend however high the revs.
        {"revving in neutral", 0, true, false, 1, 0.5f, 0},
        // Revs near the limiter: the high layer takes over and the idle layer is gone.
        {"revving braked in first", 1, false, true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        BikeRig rig(engine, manualIn(c.gear, c.neutral));
        BikeControl& bike = *rig.bike;
        bike.accelFwd = 1;
        // The hand brake holds the bike while the throttle raises the revs, so first gear reaches
        // the limiter without any road speed.
        rig.frames(150, [&] { bike.brake = c.brake; });
        // The expected volumes hold only near the limiter, so the case stops here if the revs
        // never got there.
        ASSERT_GT(bike.motorRPM, 5000.0f);
        EXPECT_GT(bike.Pitch, 2.4f);
        EXPECT_NEAR(rig.idle->volume(), c.idle, 0.01f);
        EXPECT_NEAR(rig.low->volume(), c.low, 0.01f);
        EXPECT_NEAR(rig.high->volume(), c.high, 0.01f);
        if (c.gear != 0) {
            EXPECT_FLOAT_EQ(rig.high->pitch(), bike.Pitch);
            EXPECT_FLOAT_EQ(rig.low->pitch(), bike.Pitch);
        } else {
            EXPECT_FLOAT_EQ(rig.high->pitch(), 1.0f) << "gear 0 leaves the pitches alone";
        }
    }
}

TEST(BikeEffects, LowLayerHoldsForTenStepsAfterAnUpShift) {
    Engine engine;
    BikeRig rig(engine, manualIn(1));
    BikeControl& bike = *rig.bike;
    bike.accelFwd = 1;
    rig.frames(100, [&] { bike.brake = true; });
    ASSERT_NEAR(rig.high->volume(), 1.0f, 0.01f);
    // The shift starts a short hold that favours the low layer although the revs are still high.
    // Nine frames stay inside its ten steps; twelve more leave about eleven for the high layer to
    // return.
    bike.ShiftUp();
    rig.frames(9, [&] { bike.brake = true; });
    EXPECT_LT(rig.high->volume(), 0.2f);
    EXPECT_GT(rig.low->volume(), 0.8f);
    rig.frames(12, [&] { bike.brake = true; });
    EXPECT_GT(rig.high->volume(), 0.8f);
}

TEST(BikeEffects, NitroSoundAndFlamesFollowTheButton) {
    Engine engine;
    BikeRig rig(engine, manualIn(3));
    BikeControl& bike = *rig.bike;
    rig.settle();
    EXPECT_FALSE(rig.nitro->isPlaying());
    bike.shift = true;
    // Two seconds of nitro, well inside the five that a full reserve lasts, so sound and flames
    // can reach full strength.
    rig.frames(100, [&] { rig.holdSpeed(80); });
    EXPECT_TRUE(rig.nitro->isPlaying());
    EXPECT_FLOAT_EQ(rig.nitro->volume(), 1.0f);
    EXPECT_NEAR(rig.flame->emissionRate, 50.0f, 0.01f);

    // Two calls a step, each 2 x dt lower: silent after a quarter of a second.
    bike.shift = false;
    int steps = 0;
    // The limit of 100 ends the loop even if the sound never stops, and the count below then
    // fails.
    while (rig.nitro->isPlaying() && steps < 100) {
        rig.frames(1, [&] { rig.holdSpeed(80); });
        ++steps;
    }
    // Volume falls by 2 x 2 x 0.02 = 0.08 a frame. Twelve frames leave 0.04 of the full 1, and the
    // thirteenth silences it.
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(rig.nitro->volume(), 0.0f);
    rig.frames(50, [&] { rig.holdSpeed(80); });
    EXPECT_NEAR(rig.flame->emissionRate, 0.0f, 0.01f);
}

TEST(BikeEffects, WheelDustAndSoundBySurface) {
    struct Case {
        const char* name;
        const char* ground;
        bool brake;
        bool emits;
        const char* clip;  // the rear wheel's clip; empty for none set
        float volume;
    };
    // Rolling on dirt has a fixed volume of 0.5, while a skid is as loud as speed / 60, here 6.5 /
    // 60 = 0.108. Braking replaces the rolling clip with the skid clip of the same surface.
    const Case cases[] = {
        {"rolling on dirt", "dirt", false, true, "rollingDirt", 0.5f},
        {"braking on dirt", "dirt", true, true, "skidDirt", 6.5f / 60},
        {"braking on the street", "street", true, true, "skidStreet", 6.5f / 60},
        {"rolling on the street", "street", false, false, "rollingStreet", 0},
        {"rolling on an unknown surface", "ice", false, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        BikeRig rig(engine, manualIn(2, false, c.ground));
        BikeControl& bike = *rig.bike;
        rig.frames(60, [&] {
            bike.brake = c.brake;
            rig.holdSpeed(6.5f);
        });
        ASSERT_TRUE(bike.Particle[1]);
        SceneObject& rear = *bike.Particle[1];
        EXPECT_EQ(rear.name, "WheelParticle");
        EXPECT_EQ(rear.parent(), rig.root);
        ParticleSystem* dust = rear.component<ParticleSystem>();
        AudioSource* sound = rear.component<AudioSource>();
        ASSERT_NE(dust, nullptr);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(dust->isEmitting(), c.emits);
        // An empty name in the table stands for no clip: on a surface without an entry the source
        // must still hold null.
        EXPECT_EQ(sound->clip(), c.clip[0] ? ClipLibrary::get(c.clip) : nullptr);
        EXPECT_NEAR(sound->volume(), c.volume, 0.01f);
        if (c.emits) {
            EXPECT_TRUE(sound->isPlaying());
        }
        EXPECT_NE(bike.Particle[0], bike.Particle[1]) << "one object per wheel";
    }
}

TEST(BikeEffects, SlidingFrontWheelUnderThrottleLeavesItsEffectsAlone) {
    Engine engine;
    BikeRig rig(engine, manualIn(2));
    BikeControl& bike = *rig.bike;
    rig.settle();
    ASSERT_TRUE(bike.Particle[0]);
    ParticleSystem& dust = *bike.Particle[0]->component<ParticleSystem>();
    AudioSource& sound = *bike.Particle[0]->component<AudioSource>();
    Collider* street = rig.ground->component<Collider>();

    // A hand-made contact with a sideways slip of 0.8. No frame runs from here on, so the speed,
    // throttle and brake set below reach the call unchanged.
    WheelHit slide;
    slide.collider = street;
    slide.sidewaysSlip = 0.8f;
    bike.speed = 40;
    bike.accel = 0.5f;
    bike.brake = false;
    // Both starting states are tried, because leaving the dust alone looks the same as starting or
    // stopping it when only one is tested.
    for (bool emitting : {true, false}) {
        SCOPED_TRACE(emitting);
        if (emitting)
            dust.play();
        else
            dust.stop();
        // 0.7 differs from the 40 / 60 = 0.667 a skid would set, so an unwanted write to the
        // volume would show.
        sound.setVolume(0.7f);
        BikeEffects::surfaceEffects(bike, 0, slide, kStep);
        EXPECT_EQ(dust.isEmitting(), emitting);
        EXPECT_FLOAT_EQ(sound.volume(), 0.7f);
    }
    // The rear wheel sliding the same way skids.
    dust.stop();
    // Same slip, speed and throttle, with only the wheel index changed: the exception for sliding
    // under throttle belongs to the front wheel alone.
    BikeEffects::surfaceEffects(bike, 1, slide, kStep);
    ASSERT_TRUE(bike.Particle[1]);
    EXPECT_TRUE(bike.Particle[1]->component<ParticleSystem>()->isEmitting());
    EXPECT_NEAR(bike.Particle[1]->component<AudioSource>()->volume(), 40.0f / 60, 1e-5f);
}
