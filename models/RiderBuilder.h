#pragma once
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"

namespace qf {
class Animator;
class BikeAnimation;
class CapsuleCollider;
class HumanoidRig;
class Ragdoll;
}  // namespace qf

namespace qf::content {

// Builds the rider of a bike: a procedural humanoid in riding gear seated on the
// bike's visible body, an animator driven by "speed", "right" and "grounded", a
// ragdoll of bodies and joints on his bones, his crash probe at the front of the
// bike, and the BikeAnimation on the bike root that ties them together, with hands
// and feet pinned to the grips and pegs given.
class RiderBuilder {
public:
    // Layer of the ragdoll's colliders. It does not collide with the bike's layer, so
    // the seated rider's limbs never fight the bike's hull.
    static constexpr int kRiderLayer = 9;

    struct Mounts {
        SceneObject* seat = nullptr;  // the bike's visible body, the rider's parent (required)
        // Where the hips rest, in the seat object's frame; moved forward as far as the
        // rider needs to reach the grips.
        Vec3 hipPoint{0.0f};
        // Grips and pegs on the bike; any may be null and leaves that limb to the animation.
        SceneObject* rightHand = nullptr;
        SceneObject* leftHand = nullptr;
        SceneObject* rightFoot = nullptr;
        SceneObject* leftFoot = nullptr;
        // How far below hipPoint the road lies with the bike standing on it; slow on the
        // road the rider puts his left foot down on it. 0 keeps both feet on the pegs.
        float roadBelowHips = 0;
        // The crash probe's origin in the bike root's frame (the nose of the bike), facing +Z.
        Vec3 probePoint{0, 0.75f, 1.2f};
    };

    // The riding gear: a jacket and trousers in `suit` with contrasting panels,
    // stripes and armour in `trim`, gloves and boots with `trim` knuckles and toe
    // sliders, and a helmet with a `helmetStripe` over it and a dark visor.
    struct Options {
        float height = 1.78f;
        Color suit{0.12f, 0.13f, 0.16f};
        Color trim{0.85f, 0.2f, 0.1f};
        Color helmet{0.9f, 0.9f, 0.92f};
        Color helmetStripe{0.85f, 0.2f, 0.1f};
        Color gloves{0.08f, 0.08f, 0.09f};
        Color boots{0.07f, 0.07f, 0.08f};
        float mass = 72;       // the ragdoll's total, kg
        int bikeLayer = -1;    // the bike's collider layer: the probe ignores it and the rider does not collide with it
        bool ikActive = true;
    };

    struct Rider {
        SceneObject* player = nullptr;           // carries the Animator, HumanoidRig and Ragdoll
        Animator* animator = nullptr;
        HumanoidRig* rig = nullptr;
        Ragdoll* ragdoll = nullptr;
        BikeAnimation* animation = nullptr;      // on the bike root
        SceneObject* eventPoint = nullptr;
        CapsuleCollider* capsule = nullptr;      // the seated rider's capsule, part of the bike's body
    };

    // Builds under `bikeRoot` (which carries the BikeControl and the bike's rigid body).
    // Call while the bike's template is being built, so everything wakes together.
    static Rider build(SceneObject& bikeRoot, const Mounts& mounts, const Options& options);
    static Rider build(SceneObject& bikeRoot, const Mounts& mounts) { return build(bikeRoot, mounts, Options{}); }

    // Where the rider's helmet is, in `frame`'s coordinates, over his riding poses from a
    // standstill to fully tucked; the rider's bones are left as they were.
    static Bounds helmetBounds(const Rider& rider, const Transform& frame);

    // Seats the rider of `animation` at once in his riding pose at a standstill,
    // hands on the grips and feet on the pegs: for a model that is only looked at.
    static void holdSeatedPose(BikeAnimation& animation);
};

}  // namespace qf::content
