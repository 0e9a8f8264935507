/*
 * Moves and emits particles on the CPU. Each frame simulate() ages and moves the living ones,
 * removes the expired, then emits new ones if the system is playing. emitting_ says whether new
 * particles appear, while playing_ stays set until the last one has died.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace qf {

void ParticleSystem::onWake() {
    // Each system draws from its own stream, seeded from the engine's, so systems
    // do not change each other's sequences.
    random_.seed(uint64_t(Random::global().range(0, 1 << 30)));
    if (playOnAwake) play();
}

void ParticleSystem::onFrame() { simulate(Time::deltaTime()); }

void ParticleSystem::play() {
    // Calling this during emission changes nothing; after a stop it restarts the clock, even while
    // old particles are still alive.
    if (!playing_ || !emitting_) {
        playTime_ = 0;
        emitCarry_ = 0;
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) particles_.clear();
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawnOne();
}

void ParticleSystem::spawnOne() {
    // At the limit new particles are dropped, not queued, and living ones are kept.
    if (int(particles_.size()) >= std::max(0, maxParticles)) return;
    const Transform& t = transform();
    float half = math::clamp(coneAngle, 0.0f, 180.0f) * math::kDeg2Rad;
    // Uniform over the cone's cap: cos(theta) uniform in [cos(half), 1].
    float cosT = 1 - random_.value() * (1 - std::cos(half));
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float phi = random_.value() * 2 * math::kPi;
    Vec3 local(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    // The square root spreads points evenly over the disc's area; without it they would crowd the
    // centre. Reusing phi makes particles lean outwards from the side they start on.
    float r = shapeRadius * std::sqrt(random_.value());
    Vec3 offset(r * std::cos(phi), r * std::sin(phi), 0);

    Particle p;
    p.position = t.transformPoint(offset);
    float speed = startSpeed * (1 + speedVariation * (random_.value() * 2 - 1));
    p.velocity = t.rotation() * local * speed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    // With time paused nothing ages and no emission time passes.
    if (dt <= 0) return;
    const Vec3 gravity(0, -9.81f * gravityModifier, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (playing_ && emitting_) {
        playTime_ += dt;
        float window = dt;
        if (!looping && playTime_ > duration) {
            // Only the part of the step before the end emits: with duration 5, a step of 0.02 that
            // reaches 5.015 counts for 0.005.
            window = std::max(0.0f, dt - (playTime_ - duration));
            emitting_ = false;
        }
        // The fraction is carried over, or low rates would never emit: 10 per second at 60 frames
        // adds about 0.17 a frame, one particle every six.
        emitCarry_ += std::max(0.0f, emissionRate) * window;
        int n = int(std::floor(emitCarry_));
        emitCarry_ -= float(n);
        emit(n);
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace qf
