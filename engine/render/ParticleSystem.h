#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"

namespace qf {

struct Particle {
    Vec3 position{0.0f};  // world space
    Vec3 velocity{0.0f};
    Color color;
    float size = 1;
    float age = 0;
    float lifetime = 1;
};

// Billboard particles thrown out of a cone around the object's +Z. Simulated on the
// CPU every frame in scaled time, so a headless run behaves exactly as a windowed one.
//
// play() starts emitting; stop() ends emission but lets living particles finish
// (isPlaying stays true until the last one dies); stop(true) also removes them.
class ParticleSystem : public Component {
public:
    float emissionRate = 10;       // particles per second while emitting
    float startLifetime = 1.5f;    // seconds
    float startSpeed = 3;          // metres per second
    float startSize = 0.3f;        // metres
    Color startColor = Color::white();
    float speedVariation = 0.2f;   // +- fraction of startSpeed
    float endSize = 1;             // size at death as a multiple of the start size
    bool fadeOut = true;           // alpha falls to 0 over the life
    float gravityModifier = 0;     // times 9.81 m/s^2 downwards
    float coneAngle = 20;          // half angle, degrees
    float shapeRadius = 0;         // emitted from a disc of this radius
    int maxParticles = 500;
    bool looping = true;
    float duration = 5;            // emission time of a system that does not loop
    bool playOnAwake = true;
    Material material = Material::blended(BlendMode::Transparent);

    void play();
    void stop(bool clearParticles = false);
    void emit(int count);
    void clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation by dt seconds (called every frame with the scaled frame time).
    void simulate(float dt);

    void onWake() override;
    void onFrame() override;

    static const std::vector<ParticleSystem*>& all() { return ComponentRegistry<ParticleSystem>::all(); }

private:
    void spawnOne();

    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    bool emitting_ = false;
    float emitCarry_ = 0;
    float playTime_ = 0;
    ComponentRegistry<ParticleSystem> registry_{this};
};

}  // namespace qf
