#include "models/BikeBuilder.h"

#include <cmath>
#include <memory>
#include <string>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "bike/MeshHelperScript.h"
#include "bike/PoliceLights.h"
#include "bike/TyreForcePoint.h"
#include "models/BikeBodywork.h"
#include "models/RiderBuilder.h"
#include "world/ShapeKit.h"
#include "models/SpeedCaptureRig.h"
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

Material glow(Color c, float strength) {
    Material m = Material::colored(c);
    m.emission = Color(c.r * strength, c.g * strength, c.b * strength, 1);
    return m;
}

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
    Vec3 scale = size;
    // Unit cylinders and capsules are 1 across and 2 long along y.
    if (shape == Shape::Cylinder || shape == Shape::Capsule) scale.y = size.y / 2;
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(shape == Shape::Cylinder ? ShapeKit::tube() : Mesh::shared(shape), mat);
    return o;
}

// A round lamp glass or beacon, low-poly.
SceneObject& lens(SceneObject& parent, const std::string& name, Vec3 pos, Vec3 size, const Material& mat) {
    SceneObject& o = node(parent, name, pos);
    o.transform().setLocalScale(size);
    o.addComponent<MeshRenderer>(ShapeKit::bead(), mat);
    return o;
}

void tagAsBike(SceneObject& o) {
    o.tag = "Bike";
    o.layer = BikeBuilder::kBikeLayer;
}

AudioSource& sound(SceneObject& parent, const std::string& name, const char* clip, bool loop, float volume) {
    SceneObject& o = node(parent, name, Vec3(0.0f));
    AudioSource& s = o.addComponent<AudioSource>();
    s.setClip(ClipLibrary::get(clip));
    s.setLoop(loop);
    s.setPlayOnWake(loop);
    s.setVolume(volume);
    return s;
}

// The visible wheel the controller spins (the bodywork dresses it); its own sphere
// collider takes over from the wheel collider in a crash.
SceneObject& wheel(SceneObject& axle, const std::string& name, float radius) {
    SceneObject& w = node(axle, name, Vec3(0.0f));
    tagAsBike(w);
    auto& c = w.addComponent<SphereCollider>();
    c.setRadius(radius);
    c.setEnabled(false);
    return w;
}

// The dust and smoke object each wheel gets on its first ground contact.
Template wheelParticle() {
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
        p.gravityModifier = -0.05f;
        p.maxParticles = 200;
        p.playOnAwake = false;
        return o;
    };
}

ParticleSystem& nitroFlame(SceneObject& parent, const std::string& name, Vec3 pos) {
    SceneObject& o = node(parent, name, pos, Vec3(0, 180, 0));
    auto& p = o.addComponent<ParticleSystem>();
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
    lens(o, "Lens", Vec3(0.0f), Vec3(0.09f), glow(c, 0.8f));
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
    const float zF = W / 2, zB = -W / 2;
    const bool dirt = bike.style == "dirt";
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
    hullBox.setCenter(Vec3(0, 0.74f, (rF - rB) / 2));
    hullBox.setSize(Vec3(0.38f, 0.52f, W + rF + rB));

    SceneObject& mainBody = node(root, "MainBody", Vec3(0.0f));
    Material dark = Material::colored(Color(0.12f, 0.12f, 0.13f));
    Material chrome = Material::colored(Color(0.82f, 0.83f, 0.86f));
    Material seat = Material::colored(Color(0.06f, 0.05f, 0.05f));
    const Vec3 head(0, 1.0f, zF - 0.33f);
    const Vec3 pivot(0, 0.52f, -0.18f);

    // Handlebar on the raked steering head, with the headlight and the hand grips.
    SceneObject& steer = node(mainBody, "Handlebar", head, Vec3(-kRake, 0, 0));
    float barY = cruiser ? 0.26f : (sport ? 0.04f : 0.14f);
    float barHalf = dirt ? 0.4f : 0.34f;
    piece(steer, "Bar", Shape::Box, Vec3(0, barY, -0.06f), Vec3(0.0f), Vec3(barHalf * 2, 0.035f, 0.035f), dark);
    piece(steer, "Dash", Shape::Box, Vec3(0, barY + 0.04f, 0.0f), Vec3(0.0f), Vec3(0.16f, 0.08f, 0.06f), dark);
    SceneObject& gripR = node(steer, "Grip R", Vec3(barHalf, barY, -0.06f));
    SceneObject& gripL = node(steer, "Grip L", Vec3(-barHalf, barY, -0.06f));
    piece(gripR, "Rubber", Shape::Cylinder, Vec3(0.0f), Vec3(0, 0, 90), Vec3(0.045f, 0.12f, 0.045f), seat);
    piece(gripL, "Rubber", Shape::Cylinder, Vec3(0.0f), Vec3(0, 0, 90), Vec3(0.045f, 0.12f, 0.045f), seat);
    SceneObject& headLamp = node(steer, "HeadLight", Vec3(0, -0.08f, 0.16f), Vec3(kRake + 6, 0, 0));
    lens(headLamp, "Lens", Vec3(0.0f), Vec3(0.17f), glow(Color(1, 0.97f, 0.85f), 1.2f));
    Light& headLight = headLamp.addComponent<Light>();
    headLight.type = LightType::Spot;
    headLight.color = Color(1, 0.96f, 0.85f);
    headLight.intensity = 3;
    headLight.range = 35;
    headLight.spotAngle = 55;
    headLight.daylightFade = 1;  // a pool of light at dusk and in tunnels, none at noon

    // Foot pegs for the rider's feet.
    SceneObject& pegR = node(mainBody, "Peg R", Vec3(0.22f, 0.4f, cruiser ? 0.1f : -0.12f));
    SceneObject& pegL = node(mainBody, "Peg L", Vec3(-0.22f, 0.4f, cruiser ? 0.1f : -0.12f));
    piece(pegR, "Peg", Shape::Box, Vec3(0.0f), Vec3(0.0f), Vec3(0.1f, 0.03f, 0.05f), chrome);
    piece(pegL, "Peg", Shape::Box, Vec3(0.0f), Vec3(0.0f), Vec3(0.1f, 0.03f, 0.05f), chrome);

    // What turns with the bars: fork, front fender and the front wheel on its axle.
    // Its frame is the visible body's while the bars are straight, so its parts are
    // placed in body coordinates and swing round the raked steering axis.
    SceneObject& frontEnd = node(steer, "Front End", glm::inverse(math::euler(-kRake, 0, 0)) * -head, Vec3(kRake, 0, 0));

    // Axles and wheels, the visible ones the controller spins and springs.
    SceneObject& axleF = node(frontEnd, "AxleFront", Vec3(0, rF, zF));
    SceneObject& axleB = node(mainBody, "AxleBack", Vec3(0, rB, zB));
    SceneObject& wheelF = wheel(axleF, "WheelFront", rF);
    SceneObject& wheelB = wheel(axleB, "WheelBack", rB);

    // Frame, engine, bodywork, exhausts and wheels in the bike's livery; the nitro
    // flames come out of the exhaust tips.
    const float hipZ = cruiser ? -0.36f : -0.28f;
    BikeBodywork::Mounts parts{&mainBody, &steer, &frontEnd, &axleF, &axleB, &wheelF, &wheelB, head, pivot, seatY, hipZ};
    const BikeBodywork::Result dressed = BikeBodywork::build(bike, parts);
    ParticleSystem& flame1 = nitroFlame(mainBody, "Nitro Flame R", dressed.exhaustTips[0]);
    ParticleSystem& flame2 = nitroFlame(mainBody, "Nitro Flame L", dressed.exhaustTips[1]);

    // Brake light at the tail: its lens glows (BikeEffects), its light reaches no
    // farther than the tail itself.
    Light& brakeLight = lamp(mainBody, "BrakeLight", Vec3(0, seatY + 0.02f, -0.88f), Color(1, 0.05f, 0.03f), 0, 0.45f);

    // Siren beacons, shown while the siren sounds: red and blue on a police bike,
    // amber hazard flashers on the others.
    std::vector<Ref<SceneObject>> sirens;
    SceneObject& mast = node(mainBody, "Beacon Mast", Vec3(0, seatY + 0.3f, -0.62f));
    if (bike.police) piece(mast, "Pole", Shape::Cylinder, Vec3(0, -0.14f, 0), Vec3(0.0f), Vec3(0.03f, 0.28f, 0.03f), dark);
    for (float side : {-1.0f, 1.0f}) {
        Color c = bike.police ? (side < 0 ? Color(1, 0.1f, 0.1f) : Color(0.15f, 0.3f, 1)) : Color(1, 0.6f, 0.05f);
        SceneObject& beacon = lens(mast, "PoliceSiren", Vec3(side * (bike.police ? 0.14f : 0.18f), bike.police ? 0 : -0.28f, 0),
                                   Vec3(bike.police ? 0.1f : 0.06f), glow(c, 1.5f));
        beacon.setActive(false);
        sirens.emplace_back(beacon);
    }

    // Camera viewpoints (they do not lean with the body).
    std::vector<Ref<SceneObject>> views;
    auto view = [&](const char* name, Vec3 at, Vec3 lookAt) -> SceneObject& {
        SceneObject& v = node(root, name, at);
        v.transform().setLocalRotation(math::lookRotation(lookAt - at));
        views.emplace_back(v);
        return v;
    };
    view("View Side", Vec3(2.6f, 1.1f, 0.3f), Vec3(0, 0.75f, 0));
    view("View Front", Vec3(0.4f, 1.3f, W / 2 + 3.5f), Vec3(0, 0.8f, 0));
    SceneObject& helmetView = view("View Helmet", Vec3(0, seatY + 1, -1), Vec3(0, seatY + 1, 8));  // placed by the rider's helmet below
    view("View High", Vec3(0, 4.5f, -7), Vec3(0, 0.6f, 1.5f));

    // Engine, gear, crash and nitro sounds.
    SceneObject& sounds = node(root, "Sounds", Vec3(0, 0.5f, 0));
    AudioSource& idle = sound(sounds, "IdleEngine", "engineIdle", true, 1);
    AudioSource& low = sound(sounds, "LowEngine", "engineLow", true, 0);
    AudioSource& high = sound(sounds, "HighEngine", "engineHigh", true, 0);
    AudioSource& crash = sound(sounds, "lowCrash", "crash", false, 1);
    AudioSource& nitro = sound(sounds, "nitro", "nitro", true, 0);
    nitro.setPlayOnWake(false);
    AudioSource& gear = sound(sounds, "switchGear", "gearChange", false, 0.8f);

    SceneObject& shadow = node(root, "ShadowProjector", Vec3(0, 0.5f, 0));
    auto& blob = shadow.addComponent<BlobShadow>();
    blob.size = W + 0.6f;
    shadow.setActive(false);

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
    control.bikeParticles.brakeParticleTemplate = wheelParticle();
    control.bikeParticles.shiftParticle1 = flame1;
    control.bikeParticles.shiftParticle2 = flame2;
    control.PoliceSiren = sirens;

    BikeSetting& s = control.bikeSetting;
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
        SceneObject& bar = node(mast, "Light Bar", Vec3(0, 0.1f, 0));
        police.RedLights.emplace_back(lamp(bar, "Red", Vec3(-0.14f, 0, 0), Color(1, 0.08f, 0.08f), 0, 8));
        police.BlueLights.emplace_back(lamp(bar, "Blue", Vec3(0.14f, 0, 0), Color(0.15f, 0.3f, 1), 0, 8));
        police.RedLights.emplace_back(lamp(mainBody, "Red Front", Vec3(-0.12f, 0.8f, zF - 0.12f), Color(1, 0.08f, 0.08f), 0, 6));
        police.BlueLights.emplace_back(lamp(mainBody, "Blue Front", Vec3(0.12f, 0.8f, zF - 0.12f), Color(0.15f, 0.3f, 1), 0, 6));
        AudioSource& siren = sound(root, "Siren", "sirenWail", true, 0.7f);
        siren.setPlayOnWake(false);
        police.policeAudioSource = siren;
        police.policeAudioClips = {ClipLibrary::get("sirenWail"), ClipLibrary::get("sirenYelp")};
    }

    // The rider, seated on the visible body with hands on the grips and feet on the
    // pegs. His crash probe sits a little behind the nose, so it still sees a wall
    // in the frame the hull meets it.
    RiderBuilder::Mounts mounts;
    mounts.seat = &mainBody;
    mounts.hipPoint = Vec3(0, seatY + 0.04f, hipZ);
    mounts.rightHand = &gripR;
    mounts.leftHand = &gripL;
    mounts.rightFoot = &pegR;
    mounts.leftFoot = &pegL;
    mounts.probePoint = Vec3(0, 0.75f, zF + rF - 0.3f);
    // Where the road is when the bike stands settled on its springs: the body sits
    // lower on small wheels and higher on long travel.
    const float settled = -0.055f + (rF + rB) / 2 - 0.3f + 0.5f * (bike.wheels.Distance - 0.2f);
    mounts.roadBelowHips = mounts.hipPoint.y + settled;
    RiderBuilder::Options look;
    const RiderLook& riderLook = bike.livery.rider;
    look.suit = riderLook.suit;
    look.trim = riderLook.trim;
    look.helmet = riderLook.helmet;
    look.helmetStripe = riderLook.helmetStripe;
    look.bikeLayer = kBikeLayer;
    RiderBuilder::Rider rider = RiderBuilder::build(root, mounts, look);
    s.bikerMan = rider.player;

    // The helmet view looks over the rider's helmet from just behind and above it:
    // the helmet whole in the lower half of the picture, the road ahead above it.
    const Bounds helmet = RiderBuilder::helmetBounds(rider, root.transform());
    const Vec3 top(0, helmet.max.y, helmet.center().z);
    helmetView.transform().setLocalPosition(top + Vec3(0, 0.22f, -1.2f));
    helmetView.transform().setLocalRotation(math::lookRotation(Vec3(0, -0.2f, 1)));
    control.BikerManCollider = rider.capsule;

    // The blink of a bike put back on the road: every renderer of the bike and of
    // its rider.
    auto& blink = root.addComponent<MeshHelperScript>();
    for (MeshRenderer* m : root.componentsInChildren<MeshRenderer>(true))
        (m->transform().isChildOf(rider.player->transform()) ? blink.playerMeshes : blink.bikeMeshes).emplace_back(m);
    addSpeedCaptureRig(root);
    return root;
}

SceneObject& BikeBuilder::buildDisplay(const BikeEntry& entry, const std::vector<SurfaceEntry>& surfaces) {
    SceneObject& bike = build(entry, surfaces);
    if (BikeAnimation* anim = bike.component<BikeAnimation>()) RiderBuilder::holdSeatedPose(*anim);
    Engine& engine = Engine::current();
    std::vector<SceneObject*> all{&bike};
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* t : all[i]->transform().children()) all.push_back(&t->object());
    for (SceneObject* o : all)
        for (Component* c : o->components<Component>())
            if (!dynamic_cast<MeshRenderer*>(c) && !dynamic_cast<Light*>(c)) engine.destroy(*c);
    return bike;
}

Template BikeBuilder::bikeTemplate(const BikeEntry& bike, const std::vector<SurfaceEntry>& surfaces) {
    return [bike, surfaces]() -> SceneObject& { return build(bike, surfaces); };
}

Template BikeBuilder::bikeTemplate(size_t index) {
    const BikeCatalog& cat = BikeCatalog::standard();
    return bikeTemplate(cat.bike(index), cat.surfaces());
}

std::vector<Template> BikeBuilder::templates(const BikeCatalog& catalog) {
    std::vector<Template> out;
    for (const BikeEntry& b : catalog.bikes()) out.push_back(bikeTemplate(b, catalog.surfaces()));
    return out;
}

}  // namespace qf::content
