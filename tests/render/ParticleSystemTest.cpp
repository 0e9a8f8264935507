/*
 * Drives a particle system through engine frames and checks its count, state and motion. The
 * fixture stops the emission that begins when the component is added, then steps time evenly, so
 * counts follow from rate times seconds. Tests that need an exact number of particles call emit
 * directly, while those about timing use play and run.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

namespace qf {
namespace {

struct Rig {
    Engine engine;
    ParticleSystem* ps;
    Rig() {
        ps = &createObject("Fx").addComponent<ParticleSystem>();
        ps->stop(true);  // it woke, and so started, when added
        // Longer than any run below, so particles die only in the test that shortens it.
        ps->startLifetime = 10;
    }
    void run(float seconds, float step = 0.05f) {
        // The small margin keeps rounding in the summed steps from adding a frame: 0.5 s is ten
        // steps of 0.05.
        for (float t = 0; t < seconds - 1e-4f; t += step) engine.advanceFrame(step);
    }
};

TEST(ParticleSystem, EmitsAtItsRateWhilePlaying) {
    Rig r;
    r.run(0.5f);
    EXPECT_EQ(r.ps->particleCount(), 0);
    EXPECT_FALSE(r.ps->isPlaying());
    r.ps->emissionRate = 20;
    r.ps->play();
    EXPECT_TRUE(r.ps->isEmitting());
    r.run(1.0f);
    EXPECT_NEAR(r.ps->particleCount(), 20, 1);
    r.ps->emissionRate = 60;  // a rate change applies from the next frame
    r.run(0.5f);
    // The 20 from before plus 60 per second for half a second.
    EXPECT_NEAR(r.ps->particleCount(), 50, 1);
}

TEST(ParticleSystem, StopEndsEmissionButLetsParticlesLiveOut) {
    Rig r;
    r.ps->startLifetime = 1;
    r.ps->emissionRate = 10;
    r.ps->play();
    r.run(0.5f);
    int alive = r.ps->particleCount();
    ASSERT_GT(alive, 0);
    r.ps->stop();
    EXPECT_FALSE(r.ps->isEmitting());
    EXPECT_TRUE(r.ps->isPlaying());
    r.run(0.3f);
    // The oldest is about 0.8 s old, under its lifetime of 1; the next full second outlives them
    // all.
    EXPECT_EQ(r.ps->particleCount(), alive);
    r.run(1.0f);
    EXPECT_EQ(r.ps->particleCount(), 0);
    EXPECT_FALSE(r.ps->isPlaying());
    r.ps->play();
    r.run(0.2f);
    r.ps->stop(true);
    EXPECT_EQ(r.ps->particleCount(), 0);
    EXPECT_FALSE(r.ps->isPlaying());
}

TEST(ParticleSystem, StartColourAppliesToParticlesBornAfterTheChange) {
    Rig r;
    r.ps->startColor = Color(1, 0, 0);
    r.ps->emit(3);
    r.ps->startColor = Color(0, 0, 1);
    r.ps->emit(2);
    ASSERT_EQ(r.ps->particleCount(), 5);
    // Particles are listed in order of birth, and each keeps the colour it was born with.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.ps->particles()[size_t(i)].color, i < 3 ? Color(1, 0, 0) : Color(0, 0, 1));
}

TEST(ParticleSystem, ParticlesFlyInsideTheConeAndFallWithGravity) {
    Rig r;
    r.ps->transform().setEulerAngles({-90, 0, 0});  // pointing up
    r.ps->coneAngle = 10;
    r.ps->startSpeed = 5;
    r.ps->speedVariation = 0;
    r.ps->emit(50);
    for (const Particle& p : r.ps->particles())
        EXPECT_LE(math::angle(p.velocity, Vec3(0, 1, 0)), 10.01f);
    r.ps->gravityModifier = 1;
    r.run(1.0f);
    // A second of gravity takes about 9.8 off an upward speed of at most 5.
    for (const Particle& p : r.ps->particles()) EXPECT_LT(p.velocity.y, 5 - 9.0f);
}

TEST(ParticleSystem, CapsAtMaxParticlesAndStopsEmittingAfterItsDurationWhenNotLooping) {
    Rig r;
    r.ps->maxParticles = 7;
    r.ps->emit(20);
    EXPECT_EQ(r.ps->particleCount(), 7);
    r.ps->clear();
    r.ps->maxParticles = 1000;
    r.ps->looping = false;
    r.ps->duration = 1;
    r.ps->emissionRate = 10;
    r.ps->play();
    r.run(3.0f);
    EXPECT_FALSE(r.ps->isEmitting());
    // Emission fills only the first of three seconds: 10 particles.
    EXPECT_NEAR(r.ps->particleCount(), 10, 1);
}

TEST(ParticleSystem, PausedTimeFreezesTheSimulation) {
    Rig r;
    r.ps->emissionRate = 10;
    r.ps->play();
    r.run(0.5f);
    int n = r.ps->particleCount();
    r.engine.time().timeScale = 0;
    r.run(1.0f);
    EXPECT_EQ(r.ps->particleCount(), n);
}

}  // namespace
}  // namespace qf
