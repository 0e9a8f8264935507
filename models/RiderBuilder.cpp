/*
 * Builds the bike's rider: a humanoid rig dressed in lofted shells, with an animator, a ragdoll, a
 * seat capsule and the BikeAnimation that ties them to the bike. Gear shapes are section lists for
 * a rider 1 tall; slice, turned and flipped cut trim strips from them, shell caches the meshes and
 * wear hangs them on bones at the rider's height. build seats the figure, poses it to find how far
 * forward it must sit, and makes the ragdoll after that. helmetBounds and holdSeatedPose work
 * later on a finished rider, and the first finds its mesh by the name wear gave it.
 */
#include "models/RiderBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bike/BikeAnimation.h"
#include "bike/Ragdoll.h"
#include "bike/RootMotionOff.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "world/ShapeKit.h"
#include "engine/render/MeshRenderer.h"

namespace qf::content {
namespace {

using B = HumanBone;

using S = ShapeKit::Section;
using Sections = std::vector<S>;
constexpr auto kY = ShapeKit::Axis::Y;
constexpr auto kZ = ShapeKit::Axis::Z;

// Shapes of the gear in the bones' frames, for a rider 1 tall (each part is scaled
// by the rider's height). Sections run along the bone: across Y they are (x, z).
S ring(float at, float hx, float hz, float cz = 0, float power = 2) { return {at, {0, cz}, {hx, hz}, power}; }

const Sections kPelvis{ring(-0.075f, 0.1f, 0.075f, -0.005f, 2.5f), ring(-0.045f, 0.135f, 0.095f, -0.01f, 2.5f),
                       ring(0.0f, 0.14f, 0.095f, -0.01f, 2.5f), ring(0.04f, 0.13f, 0.09f, -0.01f, 2.5f),
                       ring(0.07f, 0.12f, 0.085f, -0.01f, 2.5f)};
const Sections kAbdomen{ring(-0.02f, 0.125f, 0.088f, -0.01f, 2.5f), ring(0.06f, 0.13f, 0.09f, -0.005f, 2.5f),
                        ring(0.13f, 0.14f, 0.095f, 0, 2.5f)};
const Sections kTorso{ring(-0.02f, 0.13f, 0.09f, 0, 2.6f), ring(0.04f, 0.142f, 0.098f, 0, 2.6f),
                      ring(0.09f, 0.152f, 0.098f, -0.005f, 2.6f), ring(0.125f, 0.145f, 0.088f, -0.005f, 2.6f),
                      ring(0.15f, 0.1f, 0.07f, -0.005f, 2.4f), ring(0.165f, 0.05f, 0.045f, 0, 2)};
const Sections kNeck{ring(-0.01f, 0.045f, 0.045f), ring(0.06f, 0.042f, 0.042f)};
const Sections kHelmet{ring(-0.065f, 0.07f, 0.085f, 0.015f, 2.2f), ring(-0.035f, 0.09f, 0.105f, 0.01f, 2.2f),
                       ring(0.01f, 0.102f, 0.118f, 0.005f, 2.2f), ring(0.05f, 0.104f, 0.118f, -0.002f, 2.2f),
                       ring(0.09f, 0.09f, 0.105f, -0.006f, 2.2f), ring(0.115f, 0.062f, 0.075f, -0.006f),
                       ring(0.13f, 0.02f, 0.025f, -0.006f)};
// Limb sections start just above the joint and run down the bone, so their stations fall where the
// trunk's rise; slice copes with both. All numbers are fractions of the height: a half width of
// 0.052 is about 0.094 on a rider 1.8 tall.
const Sections kUpperArm{ring(0.04f, 0.02f, 0.02f), ring(0.025f, 0.045f, 0.045f), ring(-0.02f, 0.052f, 0.05f),
                         ring(-0.1f, 0.045f, 0.043f), ring(-0.16f, 0.039f, 0.038f), ring(-0.185f, 0.025f, 0.025f)};
const Sections kLowerArm{ring(0.03f, 0.02f, 0.02f), ring(0.015f, 0.04f, 0.04f), ring(-0.04f, 0.042f, 0.04f),
                         ring(-0.11f, 0.033f, 0.031f), ring(-0.15f, 0.028f, 0.027f), ring(-0.16f, 0.015f, 0.015f)};
// Has to stay wider than the sleeve beneath it or the suit shows through. At its top, -0.085, the
// sleeve is about 0.036 across x and the glove 0.037.
const Sections kGauntlet{ring(-0.085f, 0.037f, 0.035f), ring(-0.12f, 0.041f, 0.039f), ring(-0.155f, 0.034f, 0.032f)};
// A fist round the grip: the wrist sits on the bar.
const Sections kFist{ring(0.02f, 0.03f, 0.024f), ring(-0.005f, 0.036f, 0.03f, 0.004f, 2.5f),
                     ring(-0.04f, 0.037f, 0.032f, 0.01f, 2.5f), ring(-0.06f, 0.028f, 0.025f, 0.014f),
                     ring(-0.07f, 0.012f, 0.012f, 0.016f)};
const Sections kThigh{ring(0.045f, 0.04f, 0.04f), ring(0.025f, 0.068f, 0.072f), ring(-0.04f, 0.075f, 0.08f, 0.005f),
                      ring(-0.14f, 0.062f, 0.064f), ring(-0.215f, 0.052f, 0.054f), ring(-0.245f, 0.03f, 0.03f)};
const Sections kShin{ring(0.03f, 0.035f, 0.035f), ring(0.015f, 0.055f, 0.057f), ring(-0.05f, 0.052f, 0.055f, -0.005f),
                     ring(-0.12f, 0.045f, 0.047f), ring(-0.2f, 0.04f, 0.04f), ring(-0.235f, 0.03f, 0.03f)};
// Drawn over the shin, so it needs the larger half sizes: at -0.2 the shin has 0.04 and the shaft
// a little over 0.047.
const Sections kBootShaft{ring(-0.095f, 0.05f, 0.053f), ring(-0.15f, 0.049f, 0.051f), ring(-0.21f, 0.047f, 0.049f),
                          ring(-0.25f, 0.046f, 0.052f, 0.004f)};
// The boot's foot runs forward along Z; its sections are (x, y).
S foot(float z, float hx, float hy, float cy) { return {z, {0, cy}, {hx, hy}, 2.4f}; }
// Centres sink as the sections flatten, which keeps the underside nearly level: -0.005 - 0.043 and
// -0.012 - 0.036 both give -0.048, and -0.02 - 0.026 gives -0.046.
const Sections kBoot{foot(-0.05f, 0.04f, 0.035f, 0), foot(-0.02f, 0.046f, 0.043f, -0.005f),
                     foot(0.04f, 0.046f, 0.036f, -0.012f), foot(0.1f, 0.04f, 0.026f, -0.02f),
                     foot(0.13f, 0.03f, 0.018f, -0.024f), foot(0.142f, 0.014f, 0.01f, -0.025f)};

// The part of a shell between two stations along it, grown a little so it lies on
// top: a panel, stripe or slider cut from the shape it covers.
Sections slice(const Sections& shape, float from, float to, float grow) {
    const float lo = std::min(from, to), hi = std::max(from, to);
    // The section at station x, blended between its two neighbours. On the boot, x = 0.05 lies a
    // sixth of the way from 0.04 to 0.1, so the half width is 0.046 - 0.006 / 6 = 0.045.
    auto at = [&](float x) {
        for (size_t i = 0; i + 1 < shape.size(); ++i) {
            const S& a = shape[i];
            const S& b = shape[i + 1];
            const float l = std::min(a.at, b.at), h = std::max(a.at, b.at);
            if (x < l || x > h) continue;
            // Two sections at one station would divide by zero; the first of them is taken
            // instead.
            const float t = h > l ? (x - a.at) / (b.at - a.at) : 0;
            return S{x, a.centre + (b.centre - a.centre) * t, a.half + (b.half - a.half) * t, a.power + (b.power - a.power) * t};
        }
        // Beyond either end the end section is returned with its own station, so a cut never
        // reaches past the shape.
        return x <= std::min(shape.front().at, shape.back().at) ? shape.front() : shape.back();
    };
    Sections out{at(lo)};
    // The shape's own sections are kept strictly inside the cut, so none doubles the two end
    // sections. A boot cut from 0.05 to 0.125 gets three: both ends and the one at 0.1.
    for (const S& s : shape)
        if (s.at > lo && s.at < hi) out.push_back(s);
    out.push_back(at(hi));
    // Shapes listed downwards leave their middle sections in falling order between the two ends;
    // sorting makes the stations rise.
    std::sort(out.begin(), out.end(), [](const S& a, const S& b) { return a.at < b.at; });
    // Widens the section about its own centre; stations and centres stay, so the strip lies over
    // the same stretch. A factor of 1.08 takes 0.045 to 0.0486.
    for (S& s : out) s.half *= grow;
    return out;
}

// The same sections for a strip turned a quarter round to face the rider's side
// (out = +1 right, -1 left): the two half sizes trade places.
Sections turned(Sections shape, float out) {
    // The caller's quarter turn undoes this swap, so the strip ends up round the shape it was cut
    // from. A right fist section with half sizes (0.037, 0.032) and centre (0, 0.01) becomes
    // (0.032, 0.037) and (-0.01, 0), and the turn brings the centre back to (0, 0.01).
    for (S& s : shape) {
        s.half = Vec2(s.half.y, s.half.x);
        s.centre = Vec2(-out * s.centre.y, s.centre.x);
    }
    return shape;
}
// For a strip turned half round (to the back or the underside).
Sections flipped(Sections shape) {
    // The half turn brings the centre back: a boot section centred at y = -0.02 is built at +0.02,
    // and turning it face down returns it to -0.02.
    for (S& s : shape) s.centre = -s.centre;
    return shape;
}

// The key stands for the finished mesh, so different sections, segments or arcs need different
// keys. Height is not part of it: meshes are made for a rider 1 tall and wear scales them, which
// lets riders of different heights share them.
MeshPtr shell(const std::string& key, ShapeKit::Axis axis, const Sections& s, int segments = 12, float arc = 1) {
    return ShapeKit::cached("rider." + key, [&] { return ShapeKit::loft(key, axis, s, segments, arc); });
}

// A drawn part hanging on a bone, turned by `euler`; it has no collider, so it only rides along.
SceneObject* wear(HumanoidRig& rig, B bone, const char* part, const MeshPtr& mesh, const Material& mat,
                  Vec3 euler = Vec3(0.0f), Vec3 at = Vec3(0.0f), Vec3 size = Vec3(1.0f)) {
    // A rig without this bone goes without the part; the callers here do not use the result.
    Transform* t = rig.bone(bone);
    if (!t) return nullptr;
    SceneObject& o = createObject(std::string(HumanoidRig::boneName(bone)) + " " + part, &t->object());
    const float h = rig.height();
    // Offset and size are both fractions of the height: the hump's 0.12 above the chest bone is
    // 0.216 on a rider 1.8 tall. The size applies along the part's own axes, before its turn.
    o.transform().setLocalPosition(at * h);
    o.transform().setLocalRotation(math::euler(euler));
    o.transform().setLocalScale(size * h);
    o.addComponent<MeshRenderer>(mesh, mat);
    return &o;
}

// One-piece leathers with side panels, a back hump and armour, gauntlet gloves with
// knuckle guards, boots with toe sliders, and a helmet with a stripe and a visor.
void dressRider(HumanoidRig& rig, const RiderBuilder::Options& opt) {
    const Material suit = Material::colored(opt.suit).withShine(0.12f, 0.3f);
    const Material trim = Material::colored(opt.trim).withShine(0.12f, 0.3f);
    const Material glove = Material::colored(opt.gloves);
    const Material boot = Material::colored(opt.boots).withShine(0.25f, 0.5f);
    const Material sole = Material::colored(Color(0.04f, 0.04f, 0.045f));
    const Material helmet = Material::colored(opt.helmet).withShine(0.6f, 0.8f);
    const Material stripe = Material::colored(opt.helmetStripe).withShine(0.6f, 0.8f);
    Material visor = Material::colored(Color(0.05f, 0.06f, 0.09f)).withShine(0.9f, 0.92f);
    visor.emission = Color(0.04f, 0.07f, 0.13f);
    visor.doubleSided = true;

    wear(rig, B::Hips, "Pelvis", shell("pelvis", kY, kPelvis), suit);
    wear(rig, B::Spine, "Abdomen", shell("abdomen", kY, kAbdomen), suit);
    wear(rig, B::Chest, "Torso", shell("torso", kY, kTorso, 14), suit);
    // Side panels in the trim colour: a strip of the torso's flank, turned to each side.
    for (float side : {-1.0f, 1.0f})
        wear(rig, B::Chest, "Panel",
             shell(side < 0 ? "flankL" : "flankR", kY, turned(slice(kTorso, -0.02f, 0.13f, 1.03f), side), 12, 0.3f), trim,
             Vec3(0, 90 * side, 0));
    // The small arc leaves a thin strip. It needs no turn, as an unturned strip already faces
    // forward.
    wear(rig, B::Chest, "Zip", shell("zip", kY, slice(kTorso, -0.02f, 0.15f, 1.02f), 12, 0.05f), trim);
    // Stretched from a shared bead rather than lofted, so its three sizes are set here and not by
    // a section list.
    wear(rig, B::Chest, "Hump", ShapeKit::bead(), suit, Vec3(-15, 0, 0), Vec3(0, 0.12f, -0.085f),
         Vec3(0.12f, 0.11f, 0.08f));
    wear(rig, B::Neck, "Collar", shell("neck", kY, kNeck, 10), suit);

    wear(rig, B::Head, "Helmet", shell("helmet", kY, kHelmet, 16), helmet);
    // A scaled copy of the shell, narrow across: a stripe from brow to nape.
    wear(rig, B::Head, "Helmet Stripe", shell("helmet", kY, kHelmet, 16), stripe, Vec3(0.0f), Vec3(0.0f),
         Vec3(0.3f, 1.012f, 1.012f));
    wear(rig, B::Head, "Visor", shell("visor", kY, slice(kHelmet, -0.005f, 0.06f, 1.04f), 12, 0.36f), visor);

    struct Side {
        B upperArm, lowerArm, hand, upperLeg, lowerLeg, foot;
        float out;  // the way out from the body: +1 on the right
    };
    const Side sides[] = {
        {B::LeftUpperArm, B::LeftLowerArm, B::LeftHand, B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot, -1},
        {B::RightUpperArm, B::RightLowerArm, B::RightHand, B::RightUpperLeg, B::RightLowerLeg, B::RightFoot, 1},
    };
    for (const Side& s : sides) {
        // The same yaw for every side strip on an arm or leg; it must go with turned() and the
        // same sign, or the strip would not line up with its limb.
        const Vec3 outward(0, 90 * s.out, 0);
        // Left and right strips differ in the sign of their centres, so each needs a cache key of
        // its own, "shoulderL" and "shoulderR" for instance. Parts without a turn to the side
        // share one mesh.
        auto key = [&](const char* part) { return std::string(part) + (s.out > 0 ? "R" : "L"); };
        wear(rig, s.upperArm, "Sleeve", shell("upperArm", kY, kUpperArm, 10), suit);
        wear(rig, s.upperArm, "Shoulder", shell(key("shoulder"), kY, turned(slice(kUpperArm, -0.06f, 0.03f, 1.14f), s.out), 10, 0.45f), trim,
             outward);
        wear(rig, s.upperArm, "Stripe", shell(key("armStripe"), kY, turned(slice(kUpperArm, -0.17f, 0.0f, 1.05f), s.out), 10, 0.1f), trim,
             outward);
        wear(rig, s.lowerArm, "Sleeve", shell("lowerArm", kY, kLowerArm, 10), suit);
        wear(rig, s.lowerArm, "Elbow", shell("elbow", kY, flipped(slice(kLowerArm, -0.04f, 0.02f, 1.12f)), 10, 0.4f), trim,
             Vec3(0, 180, 0));
        wear(rig, s.lowerArm, "Gauntlet", shell("gauntlet", kY, kGauntlet, 10), glove);
        wear(rig, s.hand, "Glove", shell("fist", kY, kFist, 10), glove);
        wear(rig, s.hand, "Knuckles", shell(key("knuckles"), kY, turned(slice(kFist, -0.05f, -0.005f, 1.12f), s.out), 10, 0.4f), trim,
             outward);

        wear(rig, s.upperLeg, "Leg", shell("thigh", kY, kThigh), suit);
        wear(rig, s.upperLeg, "Stripe", shell(key("legStripe"), kY, turned(slice(kThigh, -0.22f, 0.02f, 1.04f), s.out), 12, 0.1f), trim,
             outward);
        wear(rig, s.lowerLeg, "Leg", shell("shin", kY, kShin), suit);
        wear(rig, s.lowerLeg, "Knee", shell("knee", kY, slice(kShin, -0.07f, 0.03f, 1.1f), 12, 0.35f), trim);
        wear(rig, s.lowerLeg, "Boot", shell("bootShaft", kY, kBootShaft), boot);
        wear(rig, s.foot, "Boot", shell("boot", kZ, kBoot), boot);
        // The sole: the underside strip of the boot, turned face down.
        wear(rig, s.foot, "Sole", shell("sole", kZ, flipped(slice(kBoot, -0.05f, 0.142f, 1.04f)), 12, 0.32f), sole,
             Vec3(0, 0, 180));
        // The boot runs along Z, so its side strip is rolled about Z instead of yawed like the
        // others.
        wear(rig, s.foot, "Toe Slider", shell(key("toe"), kZ, turned(slice(kBoot, 0.05f, 0.125f, 1.08f), s.out), 12, 0.3f), trim,
             Vec3(0, 0, -90 * s.out));
    }
}

// Riding, airborne and reversing states; the bike carries the rider, so none of
// them moves him by root motion.
void riderStates(Animator& a) {
    // Starting values that keep the rider in Ride: with grounded false, the first transition below
    // would take him to Air.
    a.setFloat("speed", 0);
    a.setFloat("right", 0);
    a.setBool("grounded", true);
    AnimatorState& ride = a.addState("Ride");
    AnimatorState& air = a.addState("Air");
    AnimatorState& reverse = a.addState("Reverse");
    // Ride and Reverse part at a speed of -1, not 0, so a small roll back does not change the
    // pose: -0.5 stays in Ride, -1.5 goes to Reverse.
    ride.addTransition("Air", {AnimatorCondition::isFalse("grounded")})
        .addTransition("Reverse", {AnimatorCondition::less("speed", -1)});
    air.addTransition("Ride", {AnimatorCondition::isTrue("grounded")});
    reverse.addTransition("Ride", {AnimatorCondition::greater("speed", -1)})
        .addTransition("Air", {AnimatorCondition::isFalse("grounded")});
    for (AnimatorState* s : {&ride, &air, &reverse}) RootMotionOff::attachTo(*s);
}

// How far forward of `hipPoint` the hips must sit for the seated shoulders to reach
// both grips with a little slack, in the seat's frame. Checked in the upright pose
// at a standstill and risen on the pegs, where the grips are farthest.
float reachShift(HumanoidRig& rig, Animator& a, const SceneObject& seat, const RiderBuilder::Mounts& m) {
    // The usable arm length, kept 0.03 short of 0.32 of the height so the elbow never has to lock:
    // 0.53 for a rider 1.75 tall.
    const float arm = rig.height() * 0.32f - 0.03f;
    auto shiftFor = [&](B shoulder, const SceneObject* grip) {
        if (!grip) return 0.0f;
        // From shoulder to grip in the seat's frame, so the lean or heading of the bike does not
        // alter the result.
        const Vec3 d = seat.transform().inverseTransformPoint(grip->transform().position()) -
                       seat.transform().inverseTransformPoint(rig.bone(shoulder)->position());
        // What is left of the arm for the forward direction once the sideways and vertical gaps
        // are paid. With an arm of 0.53, gaps of 0.2 and 0.2 and a grip 0.5 ahead, the square root
        // is about 0.448 and the shift 0.052. If those gaps alone exceed the arm, the shoulder is
        // brought level with the grip, the nearest it can get.
        const float across = arm * arm - d.x * d.x - d.y * d.y;
        const float need = across > 0 ? d.z - std::sqrt(across) : d.z;
        return std::max(0.0f, need);
    };
    float shift = 0;
    // The larger need of both poses and both arms wins. True comes last, which leaves the animator
    // grounded again as riderStates set it.
    for (bool grounded : {false, true}) {
        a.setBool("grounded", grounded);
        rig.applyPose(a, 100.0f);  // settles the blend at once
        shift = std::max({shift, shiftFor(B::RightUpperArm, m.rightHand), shiftFor(B::LeftUpperArm, m.leftHand)});
    }
    // A cap, so that distant grips cannot pull the rider far off the seat; beyond it the hands may
    // fall short.
    return std::min(shift, 0.35f);
}

void setLayer(SceneObject& o, int layer) {
    o.layer = layer;
    for (Transform* c : o.transform().children()) setLayer(c->object(), layer);
}

}  // namespace

RiderBuilder::Rider RiderBuilder::build(SceneObject& bikeRoot, const Mounts& mounts, const Options& opt) {
    Rider r;
    // Hip point, grips and the forward shift are all used in this object's frame; without a seat
    // the bike's root stands in.
    SceneObject* seat = mounts.seat ? mounts.seat : &bikeRoot;
    Layers::setName(kRiderLayer, "Rider");
    // A negative bike layer means none was given, so there is no pair to exclude.
    if (opt.bikeLayer >= 0) PhysicsWorld::get().ignoreLayerCollision(kRiderLayer, opt.bikeLayer);

    // The figure stands with its feet at its origin; seat it by its hips.
    SceneObject& player = createObject("BikerMan", seat);
    r.player = &player;
    r.rig = &HumanoidRig::build(player, opt.height);
    // Read before the rig is posed: both placements below subtract this standing offset.
    const Vec3 hips = r.rig->bone(B::Hips)->localPosition();
    // Needed before reachShift, which measures from where the shoulders are now.
    player.transform().setLocalPosition(mounts.hipPoint - hips);
    dressRider(*r.rig, opt);

    if (mounts.roadBelowHips > 0) {
        // Below the speed where the pegs take the left foot again; the ankle stands a
        // boot's heel above the road.
        r.rig->footDownSpeed = 25;
        // For example, hips 0.9 above the road and a height of 1.8 give 0.9 - 0.09 = 0.81. With no
        // road distance given, the rig keeps its own foot-down values.
        r.rig->footDownDrop = mounts.roadBelowHips - 0.05f * opt.height;
    }
    r.animator = &player.addComponent<Animator>();
    riderStates(*r.animator);
    // Needs the animator with its states and parameters, as it poses the rig through them.
    const float shift = reachShift(*r.rig, *r.animator, *seat, mounts);
    // Replaces the first placement with the same one moved forward, so the shift is not added
    // twice.
    player.transform().setLocalPosition(mounts.hipPoint + Vec3(0, 0, shift) - hips);
    // Built after the final placement, so the ragdoll starts from where the rider really sits.
    r.ragdoll = &Ragdoll::build(*r.rig, opt.mass, kRiderLayer);
    // Runs after the rig, gear and ragdoll are made, so whatever they put under the player takes
    // the rider's layer as well.
    setLayer(player, kRiderLayer);

    // The seated rider's bulk as part of the bike's own body.
    SceneObject& capsuleObject = createObject("BikerManCollider", seat);
    capsuleObject.tag = "Bike";
    if (opt.bikeLayer >= 0) capsuleObject.layer = opt.bikeLayer;
    // Moves forward by the same shift as the figure, or the capsule would be left behind the body
    // it stands for.
    capsuleObject.transform().setLocalPosition(mounts.hipPoint + Vec3(0, 0.2f * opt.height, 0.05f + shift));
    r.capsule = &capsuleObject.addComponent<CapsuleCollider>(0.1f * opt.height, 0.42f * opt.height,
                                                             CapsuleCollider::Y);

    SceneObject& probe = createObject("EventPoint", &bikeRoot);
    // Given in the bike root's frame, unlike the hip point, which is in the seat's.
    probe.transform().setLocalPosition(mounts.probePoint);
    r.eventPoint = &probe;

    SceneObject& cry = createObject("CrashSound", &player);
    auto& crash = cry.addComponent<AudioSource>();
    crash.setClip(ClipLibrary::get("crash"));
    // Together with no looping, this keeps the clip silent until something plays it, and then it
    // sounds once.
    crash.setPlayOnWake(false);
    crash.setLoop(false);

    BikeAnimation& anim = bikeRoot.addComponent<BikeAnimation>();
    anim.myBike = bikeRoot;
    anim.player = player;
    anim.eventPoint = probe;
    anim.crashSound = crash;
    anim.ikActive = opt.ikActive;
    // These may be null, as reachShift and holdSeatedPose allow for; a limb without a target is
    // left in its animated pose by holdSeatedPose.
    anim.IKPoints.rightHand = mounts.rightHand;
    anim.IKPoints.leftHand = mounts.leftHand;
    anim.IKPoints.rightFoot = mounts.rightFoot;
    anim.IKPoints.leftFoot = mounts.leftFoot;
    anim.Mask = Layers::bit(Layers::kIgnoreRaycast) | Layers::bit(kRiderLayer) | Layers::bit(opt.bikeLayer);
    r.animation = &anim;
    return r;
}

Bounds RiderBuilder::helmetBounds(const Rider& rider, const Transform& frame) {
    Bounds out;
    HumanoidRig* rig = rider.rig;
    Animator* animator = rider.animator;
    Transform* head = rig ? rig->bone(B::Head) : nullptr;
    if (!head || !animator) return out;
    // Found by the exact name that wear composes, bone name plus " Helmet", so the stripe is not
    // taken for it. Renaming the part in dressRider would make this return the default bounds.
    const MeshRenderer* shell = nullptr;
    for (Transform* c : head->children())
        if (c->object().name == std::string(HumanoidRig::boneName(B::Head)) + " Helmet") shell = c->object().component<MeshRenderer>();
    if (!shell || !shell->mesh) return out;

    // The rig is posed for real to measure it, so bone rotations and the speed are kept here and
    // put back at the end.
    std::array<Quat, size_t(kHumanBoneCount)> kept{};
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (Transform* t = rig->bone(HumanBone(i))) kept[size_t(i)] = t->localRotation();
    const float speed = animator->getFloat(rig->speedParameter);
    bool first = true;
    // The deepest crouch and the standstill, two ends of the lean; the result is one box round
    // both.
    for (float pose : {rig->fullCrouchSpeed, 0.0f}) {
        animator->setFloat(rig->speedParameter, pose);
        rig->applyPose(*animator, 100.0f);  // settles the blend at once
        const Bounds local = shell->mesh->bounds();
        // The three bits of the counter pick max or min for x, y and z: corner 5 takes max x, min
        // y and max z. All eight are needed because a turned box can have its extremes at any
        // corner.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p((corner & 1 ? local.max : local.min).x, (corner & 2 ? local.max : local.min).y,
                         (corner & 4 ? local.max : local.min).z);
            const Vec3 at = frame.inverseTransformPoint(shell->transform().transformPoint(p));
            // The first corner replaces the default bounds, which would otherwise be merged into
            // the result.
            out.min = first ? at : glm::min(out.min, at);
            out.max = first ? at : glm::max(out.max, at);
            first = false;
        }
    }
    // Restores the parameter, then the rotations, without posing again, so the rig looks as it did
    // before the call.
    animator->setFloat(rig->speedParameter, speed);
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (Transform* t = rig->bone(HumanBone(i))) t->setLocalRotation(kept[size_t(i)]);
    return out;
}

void RiderBuilder::holdSeatedPose(BikeAnimation& anim) {
    SceneObject* player = anim.player.get();
    HumanoidRig* rig = player ? player->component<HumanoidRig>() : nullptr;
    Animator* animator = player ? player->component<Animator>() : nullptr;
    if (!rig || !animator) return;
    // Unlike in helmetBounds, these values are not put back: the rider is left seated at a
    // standstill.
    animator->setFloat("speed", 0);
    animator->setBool("grounded", true);
    // Must come before the limbs are solved, since posing the rig again would overwrite them. For
    // the same reason the hold lasts only until the next pose is applied.
    rig->applyPose(*animator, 100.0f);
    const std::pair<AvatarIKGoal, SceneObject*> goals[] = {{AvatarIKGoal::RightHand, anim.IKPoints.rightHand.get()},
                                                           {AvatarIKGoal::LeftHand, anim.IKPoints.leftHand.get()},
                                                           {AvatarIKGoal::RightFoot, anim.IKPoints.rightFoot.get()},
                                                           {AvatarIKGoal::LeftFoot, anim.IKPoints.leftFoot.get()}};
    for (const auto& [goal, target] : goals) {
        if (!target) continue;
        const HumanoidRig::Limb limb = HumanoidRig::limbOf(goal);
        Transform *upper = rig->bone(limb.upper), *lower = rig->bone(limb.lower), *end = rig->bone(limb.end);
        if (!upper || !lower || !end) continue;
        // Bends the upper and lower bones so that the end reaches the target, with the rig's hint
        // choosing which way the elbow or knee points.
        TwoBoneIK::solve(*upper, *lower, *end, target->transform().position(), rig->bendHint(goal));
        // Set after the solve, because turning the bones above also turns the hand or foot.
        end->setRotation(target->transform().rotation());
    }
}

}  // namespace qf::content
