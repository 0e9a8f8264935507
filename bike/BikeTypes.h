#pragma once
// The records a BikeControl carries: wheels, lights, sounds, particles, surfaces
// and tuning. Plain data, filled in by the bike templates.
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qf {

class SceneObject;
class WheelCollider;
class Light;
class AudioSource;
class ParticleSystem;

// Where input comes from. There is no 0.
enum class ControlMode { simple = 1, touch = 2 };

// One simulated wheel: the visible wheel and axle and the collider made for them.
struct WheelComponent {
    Ref<SceneObject> wheel;
    Ref<SceneObject> axle;
    Ref<WheelCollider> collider;
    Vec3 startPos{0.0f};  // the axle's local position when made
    float rotation = 0;   // spin of the visible wheel, 0 to 360
    float maxSteer = 0;
    bool drive = false;
    float pos_y = 0;      // local height of the collider object when made
};

struct ConnectWheel {
    Ref<SceneObject> wheelFront;
    Ref<SceneObject> wheelBack;
    Ref<SceneObject> AxleFront;
    Ref<SceneObject> AxleBack;
};

struct WheelSetting {
    float FrontRadius = 0.3f;
    float BackRadius = 0.3f;
    float Weight = 1000;
    float Distance = 0.2f;  // suspension travel
};

struct BikeWheels {
    ConnectWheel wheels;
    WheelSetting setting;
};

struct BikeLights {
    std::vector<Ref<Light>> brakeLights;
};

struct BikeSounds {
    Ref<AudioSource> IdleEngine;
    Ref<AudioSource> LowEngine;
    Ref<AudioSource> HighEngine;
    Ref<AudioSource> lowCrash;
    Ref<AudioSource> nitro;
    Ref<AudioSource> switchGear;
};

struct BikeParticles {
    Template brakeParticleTemplate;  // the per-wheel dust and smoke object
    Ref<ParticleSystem> shiftParticle1;
    Ref<ParticleSystem> shiftParticle2;
};

// One kind of ground under a tyre.
struct HitGround {
    std::string tag = "street";
    bool grounded = false;  // rolling on it throws dust
    AudioClipPtr brakeSound;
    AudioClipPtr groundSound;
    Color brakeColor;
};

struct BikeSetting {
    std::vector<HitGround> hitGround;
    Ref<SceneObject> bikerMan;
    std::vector<Ref<SceneObject>> cameraSwitchView;
    Ref<SceneObject> MainBody;   // the visible body: leans, wheelies, carries the rider
    Ref<SceneObject> bikeSteer;  // the handlebar, optional
    float maxWheelie = 40;
    float speedWheelie = 30;
    float slipBrake = 3;
    float springs = 35000;
    float dampers = 4000;
    float bikePower = 120;
    float shiftPower = 150;
    float brakePower = 8000;
    Vec3 shiftCentre{0, -0.6f, 0};
    float maxSteerAngle = 30;
    float maxTurn = 1.5f;
    float shiftDownRPM = 1500;
    float shiftUpRPM = 4000;
    float idleRPM = 700;
    float stiffness = 1;
    bool automaticGear = true;
    std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};  // index 0 is reverse
    float LimitBackwardSpeed = 60;
    float LimitForwardSpeed = 220;
};

}  // namespace qf
