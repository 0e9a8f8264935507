#pragma once
#include <cstddef>

namespace qf {

class BikeControl;
struct WheelHit;

// The bike's audible and visible feedback: brake lights, engine layers, gear and
// crash sounds, nitro sound and flames, and the per-wheel dust with its surface
// sound. Called from BikeControl's steps; reads its state and never touches the
// physics.
class BikeEffects {
public:
    // Once per physics step, after input.
    static void brakeLights(BikeControl& bike);
    // Once per wheel per physics step, inside the nitro block.
    static void nitroEngaged(BikeControl& bike, float dt);
    static void nitroSoundFade(BikeControl& bike, float dt);
    static void nitroFlamesFade(BikeControl& bike, float dt);
    // Once per touching wheel per physics step.
    static void surfaceEffects(BikeControl& bike, size_t wheel, const WheelHit& hit, float dt);
    // Once per physics step, after the drive torques.
    static void engineSound(BikeControl& bike);
    // On every accepted shift.
    static void gearSound(BikeControl& bike);
    // On every collision the bike enters.
    static void collisionSound(BikeControl& bike);
};

}  // namespace qf
