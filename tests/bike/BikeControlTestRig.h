/*
 * Builds the scene in the BikeRig constructor and then lets a test step it. build() runs inside
 * Engine::instantiate, wires the controller to its parts and calls the configure hook last, so a
 * test can override what was set there before the bike wakes. Afterwards a test writes inputs into
 * `bike`, calls settle() or frames(), and reads results through the public pointers. The rig holds
 * a plain reference and raw pointers and frees nothing, so the Engine must outlive it.
 */
#pragma once
// A minimal bike for the controller's tests: a box hull on a rigid body, two
// visible wheels on axles under the visible body, brake light, engine sounds,
// nitro flames and a dust template, standing on a flat ground of a chosen tag.
#include <functional>
#include <memory>
#include <string>

#include "bike/BikeControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/KeyValueStore.h"

namespace qf::test {

// Seconds per frame: 50 frames make one second, and frame counts in the tests convert to time by
// this factor.
inline constexpr float kStep = 0.02f;
// Game speed per unit of body velocity: a speed of 60 is a velocity of 60 / 2.7 = 22.2.
inline constexpr float kSpeedUnit = 2.7f;

struct BikeRigOptions {
    std::string groundTag = "street";
    bool automaticGear = true;
    ControlMode mode = ControlMode::touch;
    float height = 0.05f;  // root above the ground
    std::function<void(BikeControl&)> configure;  // before the bike wakes
};

class BikeRig {
public:
    Engine& engine;
    SceneObject* ground = nullptr;
    SceneObject* root = nullptr;
    SceneObject* mainBody = nullptr;
    BikeControl* bike = nullptr;
    Rigidbody* body = nullptr;
    Light* brakeLight = nullptr;
    AudioSource* idle = nullptr;
    AudioSource* low = nullptr;
    AudioSource* high = nullptr;
    AudioSource* nitro = nullptr;
    AudioSource* gear = nullptr;
    AudioSource* crash = nullptr;
    ParticleSystem* flame = nullptr;

    explicit BikeRig(Engine& e, BikeRigOptions options = {}) : engine(e) {
        PhysicsWorld::get();
        ground = &engine.createObject("Ground");
        ground->tag = options.groundTag;
        // The box is 1 high, so a centre at -0.5 puts its top at y = 0, the level from which
        // `height` is measured.
        ground->transform().setPosition(Vec3(0, -0.5f, 0));
        ground->addComponent<BoxCollider>(Vec3(400, 1, 400));

        // `options` is captured by reference, which works because build() has finished when this
        // call returns the root.
        root = &engine.instantiate([&]() -> SceneObject& { return build(options); });
        bike = root->component<BikeControl>();
        body = root->component<Rigidbody>();
    }

    // These are the controller's own colliders. Index 0 is the front wheel and 1 the rear,
    // matching the order in which build() lists the wheels.
    WheelCollider& front() const { return *bike->wheels[0].collider; }
    WheelCollider& rear() const { return *bike->wheels[1].collider; }

    // `before` runs ahead of its frame: inputs written there act in that frame, while values read
    // there come from the one before.
    void frames(int n, const std::function<void()>& before = {}) {
        for (int i = 0; i < n; ++i) {
            if (before) before();
            engine.advanceFrame(kStep);
        }
    }
    // Holds the bike's velocity at `speed` (game units) along its forward.
    void holdSpeed(float speed) {
        // Replaces the whole velocity, so sideways and vertical motion from the last frame is
        // dropped too.
        body->setVelocity(root->transform().forward() * (speed / kSpeedUnit));
        // Stops the rotation as well; otherwise the bike could turn or tip between frames and its
        // forward direction would drift.
        body->setAngularVelocity(Vec3(0.0f));
    }
    // One second for the bike to drop the small gap to the ground and come to rest on its
    // suspension.
    void settle() { frames(50); }

private:
    static SceneObject& node(SceneObject& parent, const char* name, Vec3 at) {
        SceneObject& o = createObject(name, &parent);
        o.transform().setLocalPosition(at);
        return o;
    }
    // Looping sounds start when the bike wakes, with the volume deciding what is heard; one-shot
    // sounds wait until they are played.
    static AudioSource& sound(SceneObject& parent, const char* name, const char* clip, bool loop, float volume) {
        SceneObject& o = node(parent, name, Vec3(0.0f));
        AudioSource& s = o.addComponent<AudioSource>();
        s.setClip(ClipLibrary::get(clip));
        s.setLoop(loop);
        s.setVolume(volume);
        s.setPlayOnWake(loop);
        return s;
    }

    SceneObject& build(const BikeRigOptions& options) {
        SceneObject& r = createObject("TestBike");
        r.tag = "Bike";
        r.transform().setPosition(Vec3(0, options.height, 0));
        Rigidbody& rb = r.addComponent<Rigidbody>();
        rb.setMass(250);
        BoxCollider& hull = r.addComponent<BoxCollider>(Vec3(0.35f, 0.45f, 1.3f));
        // The hull's underside lies at 0.75 - 0.225 = 0.525 above the root, so the wheels carry
        // the bike and not the box.
        hull.setCenter(Vec3(0, 0.75f, 0));

        SceneObject& visible = node(r, "Body", Vec3(0.0f));
        mainBody = &visible;
        // Wheel centres at 0.3 with a radius of 0.3 put the bottom of the visible wheels level
        // with the root.
        SceneObject& axleF = node(visible, "AxleFront", Vec3(0, 0.3f, 0.7f));
        SceneObject& axleB = node(visible, "AxleBack", Vec3(0, 0.3f, -0.7f));
        SceneObject& wheelF = node(axleF, "WheelFront", Vec3(0.0f));
        SceneObject& wheelB = node(axleB, "WheelBack", Vec3(0.0f));
        // The disabled spheres give the visible wheels a radius of 0.3 without touching the ground
        // themselves.
        for (SceneObject* w : {&wheelF, &wheelB}) w->addComponent<SphereCollider>(0.3f).setEnabled(false);
        SceneObject& bar = node(visible, "Handlebar", Vec3(0, 1.0f, 0.5f));

        SceneObject& lamp = node(visible, "BrakeLight", Vec3(0, 0.8f, -0.7f));
        brakeLight = &lamp.addComponent<Light>();
        brakeLight->intensity = 0;

        SceneObject& sounds = node(r, "Sounds", Vec3(0.0f));
        idle = &sound(sounds, "IdleEngine", "engineIdle", true, 1);
        low = &sound(sounds, "LowEngine", "engineLow", true, 0);
        high = &sound(sounds, "HighEngine", "engineHigh", true, 0);
        crash = &sound(sounds, "lowCrash", "crash", false, 1);
        nitro = &sound(sounds, "nitro", "nitro", true, 0);
        // The one loop that must stay silent on wake, since a test checks that it starts with the
        // nitro button.
        nitro->setPlayOnWake(false);
        gear = &sound(sounds, "switchGear", "gearChange", false, 1);

        SceneObject& exhaust = node(visible, "Flame", Vec3(0, 0.4f, -0.8f));
        flame = &exhaust.addComponent<ParticleSystem>();
        flame->emissionRate = 0;

        BikeControl& c = r.addComponent<BikeControl>();
        c.controlMode = options.mode;
        c.activeControl = true;
        // The order matters: front before rear, in wheels and in axles, is what front() and rear()
        // rely on.
        c.bikeWheels.wheels = {wheelF, wheelB, axleF, axleB};
        c.bikeLights.brakeLights = {*brakeLight};
        c.bikeSounds = {*idle, *low, *high, *crash, *nitro, *gear};
        c.bikeParticles.shiftParticle1 = *flame;
        // A factory and not a finished object: a call creates a fresh emitter, which lets the
        // wheels have separate ones. It does not play on waking, so emission has to be started by
        // the controller.
        c.bikeParticles.brakeParticleTemplate = []() -> SceneObject& {
            SceneObject& o = createObject("Dust");
            ParticleSystem& p = o.addComponent<ParticleSystem>();
            p.playOnAwake = false;
            return o;
        };
        c.bikeSetting.MainBody = visible;
        c.bikeSetting.bikeSteer = bar;
        c.bikeSetting.automaticGear = options.automaticGear;
        HitGround street;
        street.tag = "street";
        street.brakeSound = ClipLibrary::skid("street");
        street.groundSound = ClipLibrary::rolling("street");
        street.brakeColor = Color(0.2f, 0.2f, 0.2f);
        HitGround dirt;
        dirt.tag = "dirt";
        // Marks a surface that raises dust while merely rolling; the street entry leaves this
        // unset and emits only under braking or sliding. A ground tag matching neither entry gets
        // no clip.
        dirt.grounded = true;
        dirt.brakeSound = ClipLibrary::skid("dirt");
        dirt.groundSound = ClipLibrary::rolling("dirt");
        dirt.brakeColor = Color(0.6f, 0.45f, 0.3f);
        c.bikeSetting.hitGround = {street, dirt};
        // Last, after the defaults above, so the hook's values win.
        if (options.configure) options.configure(c);
        return r;
    }
};

}  // namespace qf::test
