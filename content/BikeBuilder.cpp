/*
 * Assembles a complete motorcycle from a catalogue entry: physics body, drawn pieces, wheels,
 * lights, sounds, camera viewpoints, controller and rider. The order of building matters, since
 * later parts take references to earlier ones: the controller needs wheels, lamps and sounds, the
 * rider needs grips and pegs, and the blink lists need the rider's renderers. Positions are in the
 * bike's own space, with z forward, y up, the ground at 0 and the origin midway between the axles.
 * A display bike is a full build stripped down to what is drawn, and templates wrap the build so
 * that it can be run later and repeatedly.
 */
#include "content/BikeBuilder.h"

#include <cmath>
#include <memory>
#include <string>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "bike/MeshHelperScript.h"
#include "bike/PoliceLights.h"
#include "bike/TyreForcePoint.h"
#include "content/RiderBuilder.h"
#include "content/SpeedCaptureRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace qf::content {
namespace {

using Shape = Mesh::Shape;

// Rake of the steering head: the handlebar turns about this tilted axis.
constexpr float kRake = 25;

Material paintOf(Color c) {
    Material m = Material::colored(c);
    return m;
}
// Strength scales only the emitted colour, not the base one. Above 1 it emits more than the base
// colour, as the headlight lens does with 1.2.
Material glow(Color c, float strength) {
    Material m = Material::colored(c);
    m.emission = Color(c.r * strength, c.g * strength, c.b * strength, 1);
    return m;
}

// Angles are in degrees. A node carries no scale of its own, so children hung on it keep their
// real sizes; scaling is left to the drawn pieces.
SceneObject& node(SceneObject& parent, const std::string& name, Vec3 pos, Vec3 euler = Vec3(0.0f)) {
    SceneObject& o = createObject(name, &parent);
    o.transform().setLocalPosition(pos);
    o.transform().setLocalRotation(math::euler(euler));
    return o;
}

// A drawn piece made of one of the shared unit shapes, sized by its scale.
SceneObject& piece(SceneObject& parent, const std::string& name, Shape shape, Vec3 pos, Vec3 euler, Vec3 size,
                   const Material& mat) {
    SceneObject& o = node(parent, name, pos, euler);
    // A pole asked to be 0.28 long therefore gets a y scale of 0.14, while its thickness is used
    // as given.
    Vec3 scale = size;
    // Unit cylinders and capsules are 1 across and 2 long along y.
    if (shape == Shape::Cylinder || shape == Shape::Capsule) scale.y = size.y / 2;
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(Mesh::shared(shape), mat);
    return o;
}

// A bar from a to b (in parent space) of the given thickness.
SceneObject& beam(SceneObject& parent, const std::string& name, Vec3 a, Vec3 b, float thick, const Material& mat,
                  Shape shape = Shape::Box) {
    // The two ends must differ, because the length and the rotation both come from this
    // difference.
    Vec3 d = b - a;
    float len = glm::length(d);
    SceneObject& o = createObject(name, &parent);
    // The unit shapes are centred on their origin, so the bar sits at the midpoint and reaches
    // half its length each way.
    o.transform().setLocalPosition((a + b) * 0.5f);
    // Cylinders run along y, boxes are laid along z.
    Quat r = shape == Shape::Box ? math::lookRotation(d) : math::fromToRotation(Vec3(0, 1, 0), d);
    o.transform().setLocalRotation(r);
    // The length goes on the axis the rotation has just aligned: z in full for a box, y by half
    // for the other shapes, which are 2 long.
    o.transform().setLocalScale(shape == Shape::Box ? Vec3(thick, thick, len) : Vec3(thick, len / 2, thick));
    o.addComponent<MeshRenderer>(Mesh::shared(shape), mat);
    return o;
}

// Used on the root, the hull and the wheels, which carry the rigid body and the colliders made
// here. Drawn pieces stay untagged.
void tagAsBike(SceneObject& o) {
    o.tag = "Bike";
    o.layer = BikeBuilder::kBikeLayer;
}

AudioSource& sound(SceneObject& parent, const std::string& name, const char* clip, bool loop, float volume) {
    SceneObject& o = node(parent, name, Vec3(0.0f));
    AudioSource& s = o.addComponent<AudioSource>();
    s.setClip(ClipLibrary::get(clip));
    s.setLoop(loop);
    // Loops start on waking and one-shot sounds wait to be played. A loop that must stay quiet
    // needs either volume 0 or this switched off again by the caller.
    s.setPlayOnWake(loop);
    s.setVolume(volume);
    return s;
}

// The visible wheel: tyre, rim and spokes that show its spin; its own sphere
// collider takes over from the wheel collider in a crash.
SceneObject& wheel(SceneObject& axle, const std::string& name, float radius, float width, const BikeEntry& bike) {
    SceneObject& w = node(axle, name, Vec3(0.0f));
    tagAsBike(w);
    Material tyre = Material::colored(Color(0.07f, 0.07f, 0.08f));
    Material rim = Material::colored(bike.trim);
    // A cylinder runs along y, so a quarter turn about z lays it along the axle. Its size is then
    // diameter, width, diameter.
    piece(w, "Tyre", Shape::Cylinder, Vec3(0.0f), Vec3(0, 0, 90), Vec3(radius * 2, width, radius * 2), tyre);
    // The rim is 1 cm wider than the tyre, and the spokes 2 cm, so each shows on both sides
    // instead of sharing a surface with the piece behind it.
    piece(w, "Rim", Shape::Cylinder, Vec3(0.0f), Vec3(0, 0, 90), Vec3(radius * 1.35f, width + 0.01f, radius * 1.35f), rim);
    Material spoke = Material::colored(Color(0.75f, 0.75f, 0.78f));
    // Each bar crosses the whole wheel, so three of them at 0, 60 and 120 degrees look like six
    // spokes.
    for (int i = 0; i < 3; ++i)
        piece(w, "Spoke", Shape::Box, Vec3(0.0f), Vec3(float(i) * 60, 0, 0), Vec3(width + 0.02f, radius * 1.3f, 0.03f), spoke);
    auto& c = w.addComponent<SphereCollider>();
    c.setRadius(radius);
    c.setEnabled(false);
    return w;
}

// The dust and smoke object each wheel gets on its first ground contact.
Template wheelParticle() {
    // Each call makes a new object, so the wheels do not share one particle system.
    return []() -> SceneObject& {
        SceneObject& o = createObject("WheelParticle");
        o.transform().setRotation(math::euler(-70, 0, 0));  // up and a little back
        auto& p = o.addComponent<ParticleSystem>();
        p.emissionRate = 40;
        p.startLifetime = 0.9f;
        p.startSpeed = 1.6f;
        p.startSize = 0.35f;
        p.endSize = 3;
        p.coneAngle = 35;
        p.shapeRadius = 0.12f;
        // Negative gravity lets the smoke drift upwards.
        p.gravityModifier = -0.05f;
        p.maxParticles = 200;
        p.playOnAwake = false;
        return o;
    };
}

ParticleSystem& nitroFlame(SceneObject& parent, const std::string& name, Vec3 pos) {
    // Half a turn about y points the node's forward axis to the rear.
    SceneObject& o = node(parent, name, pos, Vec3(0, 180, 0));
    auto& p = o.addComponent<ParticleSystem>();
    // With no emission the flame stays unseen until something raises the rate.
    p.emissionRate = 0;
    p.startLifetime = 0.18f;
    p.startSpeed = 5;
    p.startSize = 0.16f;
    p.endSize = 0.2f;
    p.coneAngle = 6;
    p.startColor = Color(0.45f, 0.65f, 1.0f, 1);
    p.material.blend = BlendMode::Additive;
    p.maxParticles = 100;
    return p;
}

Light& lamp(SceneObject& parent, const std::string& name, Vec3 pos, Color c, float intensity, float range) {
    SceneObject& o = node(parent, name, pos);
    // The lens is a child of its own, so its small scale does not touch the light's node. It glows
    // by its material, even while the light is at intensity 0.
    piece(o, "Lens", Shape::Sphere, Vec3(0.0f), Vec3(0.0f), Vec3(0.09f), glow(c, 0.8f));
    Light& l = o.addComponent<Light>();
    l.type = LightType::Point;
    l.color = c;
    l.intensity = intensity;
    l.range = range;
    return l;
}

}  // namespace

SceneObject& BikeBuilder::build(const BikeEntry& bike, const std::vector<SurfaceEntry>& surfaces) {
    Layers::setName(kBikeLayer, "Bike");
    const float W = bike.body.wheelbase;
    const float rF = bike.wheels.FrontRadius, rB = bike.wheels.BackRadius;
    // Half the wheelbase each way: 1.4 puts the axles at 0.7 and -0.7.
    const float zF = W / 2, zB = -W / 2;
    const bool dirt = bike.style == "dirt";
    // Touring bikes share the cruiser shape. A style that matches none of these names gets the
    // defaults, such as a seat at 0.88.
    const bool cruiser = bike.style == "cruiser" || bike.style == "touring";
    const bool sport = bike.style == "sport";
    const float seatY = cruiser ? 0.78f : (dirt ? 0.98f : 0.88f);

    SceneObject& root = createObject(bike.name);
    tagAsBike(root);

    Rigidbody& body = root.addComponent<Rigidbody>();
    body.setMass(bike.body.mass);
    body.setInertiaTensor(bike.body.inertia);

    // The hull: the whole length of the bike above the wheel centres, so a wall
    // meets it before it meets a wheel.
    SceneObject& hull = node(root, "Hull", Vec3(0.0f));
    tagAsBike(hull);
    auto& hullBox = hull.addComponent<BoxCollider>();
    // The box runs from the rear edge of the back tyre to the front edge of the front one, and
    // unequal wheels shift its middle. With wheelbase 1.4 and radii 0.3 and 0.34 it spans -1.04 to
    // 1.0, so the centre is -0.02 and the length 2.04. In height it covers 0.48 to 1.0.
    hullBox.setCenter(Vec3(0, 0.74f, (rF - rB) / 2));
    hullBox.setSize(Vec3(0.38f, 0.52f, W + rF + rB));

    // What should lean with the bike hangs under this node, wheels included. The hull, viewpoints,
    // sounds and shadow hang on the root and stay out of the lean.
    SceneObject& mainBody = node(root, "MainBody", Vec3(0.0f));
    Material paint = paintOf(bike.paint);
    Material trim = paintOf(bike.trim);
    Material dark = Material::colored(Color(0.12f, 0.12f, 0.13f));
    Material chrome = Material::colored(Color(0.82f, 0.83f, 0.86f));
    Material seat = Material::colored(Color(0.06f, 0.05f, 0.05f));

    // Frame, engine, tank, seat, tail.
    Vec3 head(0, 1.0f, zF - 0.33f);
    Vec3 pivot(0, 0.52f, -0.18f);
    beam(mainBody, "Frame", head + Vec3(0, -0.05f, 0), pivot + Vec3(0, 0.08f, 0), 0.09f, trim);
    beam(mainBody, "Frame Down", head + Vec3(0, -0.15f, 0), Vec3(0, 0.32f, 0.2f), 0.07f, trim);
    piece(mainBody, "Engine", Shape::Box, Vec3(0, 0.46f, 0.02f), Vec3(0.0f), Vec3(0.34f, 0.32f, 0.46f), dark);
    piece(mainBody, "Cylinder Head", Shape::Box, Vec3(0, 0.66f, 0.12f), Vec3(-20, 0, 0), Vec3(0.3f, 0.16f, 0.22f), chrome);
    // Turned a quarter about x, the capsule's y size becomes the tank's length and its z size the
    // height.
    piece(mainBody, "Tank", Shape::Capsule, Vec3(0, seatY + 0.06f, 0.24f), Vec3(90, 0, 0),
          Vec3(cruiser ? 0.4f : 0.34f, 0.56f, 0.24f), paint);
    piece(mainBody, "Seat", Shape::Box, Vec3(0, seatY - 0.02f, -0.3f), Vec3(sport ? -6.0f : 0.0f, 0, 0),
          Vec3(0.3f, 0.08f, cruiser ? 0.5f : 0.62f), seat);
    piece(mainBody, "Tail", Shape::Box, Vec3(0, seatY + 0.02f, -0.68f), Vec3(sport ? -14.0f : -4.0f, 0, 0),
          Vec3(0.24f, 0.12f, 0.36f), paint);
    if (sport || bike.style == "police")
        piece(mainBody, "Fairing", Shape::Box, Vec3(0, 0.86f, zF - 0.2f), Vec3(-30, 0, 0), Vec3(0.44f, 0.42f, 0.12f), paint);
    if (cruiser)
        piece(mainBody, "Windscreen", Shape::Box, Vec3(0, 1.28f, zF - 0.38f), Vec3(-20, 0, 0), Vec3(0.46f, 0.36f, 0.02f),
              Material::colored(Color(0.7f, 0.8f, 0.9f)));

    // Swingarm, fork and fenders.
    for (float side : {-1.0f, 1.0f}) {
        beam(mainBody, "Swingarm", pivot + Vec3(side * 0.12f, 0, 0), Vec3(side * 0.12f, rB, zB), 0.06f, trim);
        float forkTop = head.y - 0.05f;
        // The length of the slanted fork for a given drop. With a front radius of 0.3 the drop is
        // 0.65, and at 25 degrees the foot comes 0.30 forward of the top. The head sits 0.33
        // behind the axle, so the fork ends about 3 cm short of the axle line.
        float t = (forkTop - rF) / std::cos(kRake * math::kDeg2Rad);
        Vec3 top = head + Vec3(side * 0.1f, -0.05f, 0);
        Vec3 bottom = top + Vec3(0, -(forkTop - rF), t * std::sin(kRake * math::kDeg2Rad));
        beam(mainBody, "Fork", top, bottom, 0.05f, chrome, Shape::Cylinder);
    }
    // A wheel's top is at twice its radius, so the fender clears it by 5 cm whatever the wheel
    // size.
    piece(mainBody, "Front Fender", Shape::Box, Vec3(0, rF * 2 + 0.05f, zF), Vec3(0.0f), Vec3(0.16f, 0.03f, 0.5f), paint);
    piece(mainBody, "Rear Fender", Shape::Box, Vec3(0, rB * 2 + 0.1f, zB - 0.05f), Vec3(-15, 0, 0), Vec3(0.2f, 0.03f, 0.45f),
          dirt ? paint : dark);

    // Dual exhaust; the nitro flames come out of the tips.
    Vec3 tipR(0.2f, 0.45f, -0.86f), tipL(-0.2f, 0.45f, -0.86f);
    beam(mainBody, "Header", Vec3(0.12f, 0.4f, 0.2f), Vec3(0.2f, 0.32f, -0.2f), 0.05f, chrome, Shape::Cylinder);
    beam(mainBody, "Exhaust R", Vec3(0.2f, 0.32f, -0.2f), tipR, 0.1f, chrome, Shape::Cylinder);
    beam(mainBody, "Exhaust L", Vec3(-0.2f, 0.32f, -0.2f), tipL, 0.1f, chrome, Shape::Cylinder);
    ParticleSystem& flame1 = nitroFlame(mainBody, "Nitro Flame R", tipR);
    ParticleSystem& flame2 = nitroFlame(mainBody, "Nitro Flame L", tipL);

    // Handlebar on the raked steering head, with the headlight and the hand grips.
    SceneObject& steer = node(mainBody, "Handlebar", head, Vec3(-kRake, 0, 0));
    float barY = cruiser ? 0.26f : (sport ? 0.04f : 0.14f);
    float barHalf = dirt ? 0.4f : 0.34f;
    piece(steer, "Bar", Shape::Box, Vec3(0, barY, -0.06f), Vec3(0.0f), Vec3(barHalf * 2, 0.035f, 0.035f), dark);
    piece(steer, "Dash", Shape::Box, Vec3(0, barY + 0.04f, 0.0f), Vec3(0.0f), Vec3(0.16f, 0.08f, 0.06f), dark);
    // Each grip is an unscaled node with the rubber as a child, because the rider's hand is
    // mounted on the node.
    SceneObject& gripR = node(steer, "Grip R", Vec3(barHalf, barY, -0.06f));
    SceneObject& gripL = node(steer, "Grip L", Vec3(-barHalf, barY, -0.06f));
    piece(gripR, "Rubber", Shape::Cylinder, Vec3(0.0f), Vec3(0, 0, 90), Vec3(0.045f, 0.12f, 0.045f), seat);
    piece(gripL, "Rubber", Shape::Cylinder, Vec3(0.0f), Vec3(0, 0, 90), Vec3(0.045f, 0.12f, 0.045f), seat);
    // The node undoes the rake it inherits and adds 6 degrees: -25 + 31 leaves the beam pointing
    // slightly down at the road.
    SceneObject& headLamp = node(steer, "HeadLight", Vec3(0, -0.08f, 0.16f), Vec3(kRake + 6, 0, 0));
    piece(headLamp, "Lens", Shape::Sphere, Vec3(0.0f), Vec3(0.0f), Vec3(0.17f), glow(Color(1, 0.97f, 0.85f), 1.2f));
    Light& headLight = headLamp.addComponent<Light>();
    headLight.type = LightType::Spot;
    headLight.color = Color(1, 0.96f, 0.85f);
    headLight.intensity = 3;
    headLight.range = 35;
    headLight.spotAngle = 55;

    // Foot pegs for the rider's feet.
    SceneObject& pegR = node(mainBody, "Peg R", Vec3(0.22f, 0.4f, cruiser ? 0.1f : -0.12f));
    SceneObject& pegL = node(mainBody, "Peg L", Vec3(-0.22f, 0.4f, cruiser ? 0.1f : -0.12f));
    piece(pegR, "Peg", Shape::Box, Vec3(0.0f), Vec3(0.0f), Vec3(0.1f, 0.03f, 0.05f), chrome);
    piece(pegL, "Peg", Shape::Box, Vec3(0.0f), Vec3(0.0f), Vec3(0.1f, 0.03f, 0.05f), chrome);

    // Axles and wheels, the visible ones the controller spins and springs.
    float widthF = dirt ? 0.11f : 0.12f, widthB = cruiser || sport ? 0.18f : 0.14f;
    // The axle nodes sit one wheel radius above the ground, so the tyres touch y = 0. The hubs
    // belong to the axle and the tyres to the wheel node below it, so a spinning wheel does not
    // turn its hub.
    SceneObject& axleF = node(mainBody, "AxleFront", Vec3(0, rF, zF));
    SceneObject& axleB = node(mainBody, "AxleBack", Vec3(0, rB, zB));
    piece(axleF, "Hub", Shape::Cylinder, Vec3(0.0f), Vec3(0, 0, 90), Vec3(0.08f, 0.26f, 0.08f), chrome);
    piece(axleB, "Hub", Shape::Cylinder, Vec3(0.0f), Vec3(0, 0, 90), Vec3(0.1f, 0.3f, 0.1f), chrome);
    SceneObject& wheelF = wheel(axleF, "WheelFront", rF, widthF, bike);
    SceneObject& wheelB = wheel(axleB, "WheelBack", rB, widthB, bike);

    // Brake light at the tail.
    Light& brakeLight = lamp(mainBody, "BrakeLight", Vec3(0, seatY + 0.02f, -0.88f), Color(1, 0.05f, 0.03f), 0, 1.4f);

    // Siren beacons, shown while the siren sounds: red and blue on a police bike,
    // amber hazard flashers on the others.
    std::vector<Ref<SceneObject>> sirens;
    // Each bike has the mast node, since the beacons hang on it, but only a police bike gets a
    // visible pole.
    SceneObject& mast = node(mainBody, "Beacon Mast", Vec3(0, seatY + 0.3f, -0.62f));
    if (bike.police) piece(mast, "Pole", Shape::Cylinder, Vec3(0, -0.14f, 0), Vec3(0.0f), Vec3(0.03f, 0.28f, 0.03f), dark);
    for (float side : {-1.0f, 1.0f}) {
        Color c = bike.police ? (side < 0 ? Color(1, 0.1f, 0.1f) : Color(0.15f, 0.3f, 1)) : Color(1, 0.6f, 0.05f);
        // Without a pole the beacons are lowered by 0.28 from the mast at seat height + 0.3, which
        // brings them to the level of the tail.
        SceneObject& beacon = piece(mast, "PoliceSiren", Shape::Sphere, Vec3(side * (bike.police ? 0.14f : 0.18f), bike.police ? 0 : -0.28f, 0),
                                    Vec3(0.0f), Vec3(bike.police ? 0.1f : 0.06f), glow(c, 1.5f));
        beacon.setActive(false);
        sirens.emplace_back(beacon);
    }

    // Camera viewpoints (they do not lean with the body).
    std::vector<Ref<SceneObject>> views;
    // The order of the calls below is the order of the list given to the controller. The look
    // direction is worked out in the root's space, so it needs a target different from the
    // position.
    auto view = [&](const char* name, Vec3 at, Vec3 lookAt) {
        SceneObject& v = node(root, name, at);
        v.transform().setLocalRotation(math::lookRotation(lookAt - at));
        views.emplace_back(v);
    };
    view("View Side", Vec3(2.6f, 1.1f, 0.3f), Vec3(0, 0.75f, 0));
    view("View Front", Vec3(0.4f, 1.3f, W / 2 + 3.5f), Vec3(0, 0.8f, 0));
    view("View Helmet", Vec3(0, seatY + 0.72f, -0.12f), Vec3(0, seatY + 0.3f, 8));
    view("View High", Vec3(0, 4.5f, -7), Vec3(0, 0.6f, 1.5f));

    // Engine, gear, crash and nitro sounds.
    SceneObject& sounds = node(root, "Sounds", Vec3(0, 0.5f, 0));
    // The three engine loops run from the start, with only the idle one audible, so the others can
    // be brought in by volume alone.
    AudioSource& idle = sound(sounds, "IdleEngine", "engineIdle", true, 1);
    AudioSource& low = sound(sounds, "LowEngine", "engineLow", true, 0);
    AudioSource& high = sound(sounds, "HighEngine", "engineHigh", true, 0);
    AudioSource& crash = sound(sounds, "lowCrash", "crash", false, 1);
    AudioSource& nitro = sound(sounds, "nitro", "nitro", true, 0);
    // It loops, so the helper set it to start on waking; that is taken back here.
    nitro.setPlayOnWake(false);
    AudioSource& gear = sound(sounds, "switchGear", "gearChange", false, 0.8f);

    SceneObject& shadow = node(root, "ShadowProjector", Vec3(0, 0.5f, 0));
    auto& blob = shadow.addComponent<BlobShadow>();
    blob.size = W + 0.6f;
    shadow.setActive(false);

    // The controller comes after the wheels, lamps, flames and sounds because it is handed
    // references to them. A new part of that kind has to be wired up here as well.
    BikeControl& control = root.addComponent<BikeControl>();
    control.controlMode = ControlMode::touch;
    control.activeControl = true;
    control.ShadowProjector = shadow;
    control.bikeWheels.wheels.wheelFront = wheelF;
    control.bikeWheels.wheels.wheelBack = wheelB;
    control.bikeWheels.wheels.AxleFront = axleF;
    control.bikeWheels.wheels.AxleBack = axleB;
    control.bikeWheels.setting.FrontRadius = rF;
    control.bikeWheels.setting.BackRadius = rB;
    control.bikeWheels.setting.Weight = bike.wheels.Weight;
    control.bikeWheels.setting.Distance = bike.wheels.Distance;
    control.bikeLights.brakeLights.emplace_back(brakeLight);
    control.bikeSounds.IdleEngine = idle;
    control.bikeSounds.LowEngine = low;
    control.bikeSounds.HighEngine = high;
    control.bikeSounds.lowCrash = crash;
    control.bikeSounds.nitro = nitro;
    control.bikeSounds.switchGear = gear;
    // A template is passed rather than an object, so that a particle object can be made for each
    // wheel when needed.
    control.bikeParticles.brakeParticleTemplate = wheelParticle();
    control.bikeParticles.shiftParticle1 = flame1;
    control.bikeParticles.shiftParticle2 = flame2;
    control.PoliceSiren = sirens;

    // A reference into the controller, so the assignments below take effect there directly.
    BikeSetting& s = control.bikeSetting;
    // One ground entry for each catalogue surface, in the same order, with the sound names
    // resolved to clips here.
    for (const SurfaceEntry& e : surfaces) {
        HitGround g;
        g.tag = e.tag;
        g.grounded = e.grounded;
        g.brakeSound = ClipLibrary::get(e.brakeSound);
        g.groundSound = ClipLibrary::get(e.groundSound);
        g.brakeColor = e.brakeColor;
        s.hitGround.push_back(g);
    }
    s.cameraSwitchView = views;
    s.MainBody = mainBody;
    s.bikeSteer = steer;
    // The tuning is copied field by field, so a field added to the catalogue has no effect on the
    // bike until it gets a line here.
    const BikeTuning& t = bike.setting;
    s.maxWheelie = t.maxWheelie;
    s.speedWheelie = t.speedWheelie;
    s.slipBrake = t.slipBrake;
    s.springs = t.springs;
    s.dampers = t.dampers;
    s.bikePower = t.bikePower;
    s.shiftPower = t.shiftPower;
    s.brakePower = t.brakePower;
    s.shiftCentre = t.shiftCentre;
    s.maxSteerAngle = t.maxSteerAngle;
    s.maxTurn = t.maxTurn;
    s.shiftDownRPM = t.shiftDownRPM;
    s.shiftUpRPM = t.shiftUpRPM;
    s.idleRPM = t.idleRPM;
    s.stiffness = t.stiffness;
    s.automaticGear = t.automaticGear;
    s.gears = t.gears;
    s.LimitBackwardSpeed = t.LimitBackwardSpeed;
    s.LimitForwardSpeed = t.LimitForwardSpeed;
    root.addComponent<TyreForcePoint>().aboveCentreOfMass = bike.body.tyreForceAboveCentre;

    if (bike.police) {
        auto& police = root.addComponent<PoliceLights>();
        // The bar hangs on the mast above the beacons, with a second pair of lamps near the front
        // of the body. All four start at intensity 0, so only their lenses show until the lights
        // are driven.
        SceneObject& bar = node(mast, "Light Bar", Vec3(0, 0.1f, 0));
        police.RedLights.emplace_back(lamp(bar, "Red", Vec3(-0.14f, 0, 0), Color(1, 0.08f, 0.08f), 0, 8));
        police.BlueLights.emplace_back(lamp(bar, "Blue", Vec3(0.14f, 0, 0), Color(0.15f, 0.3f, 1), 0, 8));
        police.RedLights.emplace_back(lamp(mainBody, "Red Front", Vec3(-0.12f, 0.8f, zF - 0.12f), Color(1, 0.08f, 0.08f), 0, 6));
        police.BlueLights.emplace_back(lamp(mainBody, "Blue Front", Vec3(0.12f, 0.8f, zF - 0.12f), Color(0.15f, 0.3f, 1), 0, 6));
        AudioSource& siren = sound(root, "Siren", "sirenWail", true, 0.7f);
        // A looping sound would start by itself, so a police bike would wail from the moment it
        // appears.
        siren.setPlayOnWake(false);
        police.policeAudioSource = siren;
        police.policeAudioClips = {ClipLibrary::get("sirenWail"), ClipLibrary::get("sirenYelp")};
    }

    // The rider, seated on the visible body with hands on the grips and feet on the
    // pegs. His crash probe sits a little behind the nose, so it still sees a wall
    // in the frame the hull meets it.
    RiderBuilder::Mounts mounts;
    // Seated on the leaning body rather than the root, the rider leans along with the bike.
    mounts.seat = &mainBody;
    mounts.hipPoint = Vec3(0, seatY + 0.04f, cruiser ? -0.36f : -0.28f);
    mounts.rightHand = &gripR;
    mounts.leftHand = &gripL;
    mounts.rightFoot = &pegR;
    mounts.leftFoot = &pegL;
    // The front tyre ends at zF + rF and the probe lies 0.3 behind that: with wheelbase 1.4 and
    // radius 0.3 the edge is at 1.0 and the probe at 0.7. Its height of 0.75 falls within the
    // hull's.
    mounts.probePoint = Vec3(0, 0.75f, zF + rF - 0.3f);
    RiderBuilder::Options look;
    look.suit = bike.police ? Color(0.1f, 0.16f, 0.35f) : Color(0.12f, 0.13f, 0.16f);
    // The rider wears the bike's colours: paint for the trim and, off a police bike, the bike's
    // trim colour for the helmet.
    look.trim = bike.paint;
    look.helmet = bike.police ? Color(0.95f, 0.95f, 0.97f) : bike.trim;
    look.bikeLayer = kBikeLayer;
    RiderBuilder::Rider rider = RiderBuilder::build(root, mounts, look);
    s.bikerMan = rider.player;
    control.BikerManCollider = rider.capsule;

    // The blink of a bike put back on the road: every renderer of the bike and of
    // its rider.
    auto& blink = root.addComponent<MeshHelperScript>();
    // Runs once the rider exists and sorts by ancestry: what hangs below the rider goes to his
    // list, the rest to the bike's. A renderer added after this loop does not blink.
    for (MeshRenderer* m : root.componentsInChildren<MeshRenderer>(true))
        (m->transform().isChildOf(rider.player->transform()) ? blink.playerMeshes : blink.bikeMeshes).emplace_back(m);
    // Placed after the blink lists are filled, so nothing it adds takes part in the blink.
    addSpeedCaptureRig(root);
    return root;
}

SceneObject& BikeBuilder::buildDisplay(const BikeEntry& entry, const std::vector<SurfaceEntry>& surfaces) {
    // Starting from the full build keeps the bike on show identical in looks to the one that is
    // ridden.
    SceneObject& bike = build(entry, surfaces);
    // The pose is set while the animation component is still there, as the loop below destroys it.
    if (BikeAnimation* anim = bike.component<BikeAnimation>()) RiderBuilder::holdSeatedPose(*anim);
    Engine& engine = Engine::current();
    std::vector<SceneObject*> all{&bike};
    // The list grows while it is walked, level by level down the tree. An index stays valid when
    // the vector reallocates; an iterator or a range-based loop would not.
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* t : all[i]->transform().children()) all.push_back(&t->object());
    // Runs only after the whole tree is listed, so no component is destroyed while children are
    // still being gathered. The controller, body, colliders, sounds and particle systems go; the
    // objects themselves stay.
    for (SceneObject* o : all)
        for (Component* c : o->components<Component>())
            if (!dynamic_cast<MeshRenderer*>(c) && !dynamic_cast<Light*>(c)) engine.destroy(*c);
    return bike;
}

Template BikeBuilder::bikeTemplate(const BikeEntry& bike, const std::vector<SurfaceEntry>& surfaces) {
    // Entry and surfaces are captured by value, so the template can outlive the catalogue it came
    // from. Each call builds a separate bike.
    return [bike, surfaces]() -> SceneObject& { return build(bike, surfaces); };
}

Template BikeBuilder::bikeTemplate(size_t index) {
    // The entry is looked up now, not when the template is run, so the index must be valid at this
    // point.
    const BikeCatalog& cat = BikeCatalog::standard();
    return bikeTemplate(cat.bike(index), cat.surfaces());
}

std::vector<Template> BikeBuilder::templates(const BikeCatalog& catalog) {
    std::vector<Template> out;
    // Catalogue order is kept, so a template has the same index as its bike.
    for (const BikeEntry& b : catalog.bikes()) out.push_back(bikeTemplate(b, catalog.surfaces()));
    return out;
}

}  // namespace qf::content
