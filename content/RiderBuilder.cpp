/*
 * Seats a rider on a bike: a humanoid figure hung from the seat, dressed in simple meshes, given
 * an Animator and a Ragdoll, and handed to the bike's BikeAnimation. The order in build() matters:
 * the figure is placed by its hips, its animation states are set up, reachShift() poses it to
 * measure the lean towards the grips, and then the final place is set and the ragdoll built. The
 * same shift moves the collider of the seated rider, so body and collider stay together. The
 * returned Rider points at what was made on the way.
 */
#include "content/RiderBuilder.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeAnimation.h"
#include "bike/Ragdoll.h"
#include "bike/RootMotionOff.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"

namespace qf::content {
namespace {

using Shape = Mesh::Shape;
using B = HumanBone;

// A drawn part hanging on a bone; it has no collider, so it only rides along.
void dress(HumanoidRig& rig, B bone, Shape shape, Vec3 at, Vec3 size, const Material& mat, Vec3 euler = Vec3(0.0f)) {
    Transform* t = rig.bone(bone);
    // A rig without this bone goes without the part.
    if (!t) return;
    SceneObject& o = createObject(std::string(HumanoidRig::boneName(bone)) + " Mesh", &t->object());
    const float h = rig.height();
    o.transform().setLocalPosition(at * h);
    o.transform().setLocalRotation(math::euler(euler));
    // Places and sizes are fractions of the rig's height, so one table fits every rider. At height
    // 1.8 a thigh of 0.25 is 0.45 long, and its y scale is halved to 0.225.
    Vec3 scale = size * h;
    if (shape == Shape::Cylinder || shape == Shape::Capsule) scale.y *= 0.5f;  // unit ones are 2 long
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(Mesh::shared(shape), mat);
}

// Leather suit, boots, gloves and a helmet with a dark visor.
void dressRider(HumanoidRig& rig, const RiderBuilder::Options& opt) {
    const Material suit = Material::colored(opt.suit);
    const Material trim = Material::colored(opt.trim);
    const Material glove = Material::colored(Color(0.08f, 0.08f, 0.09f));
    const Material helmet = Material::colored(opt.helmet);
    Material visor = Material::colored(Color(0.05f, 0.06f, 0.09f));
    visor.emission = Color(0.02f, 0.03f, 0.06f);

    dress(rig, B::Hips, Shape::Box, {0, 0.02f, 0}, {0.2f, 0.09f, 0.12f}, suit);
    dress(rig, B::Spine, Shape::Box, {0, 0.06f, 0}, {0.19f, 0.12f, 0.11f}, suit);
    dress(rig, B::Chest, Shape::Box, {0, 0.07f, 0}, {0.23f, 0.15f, 0.13f}, suit);
    // The chest box ends at z 0.065. The stripe runs from 0.0635 to 0.0685, so it stands just
    // proud of the suit.
    dress(rig, B::Chest, Shape::Box, {0, 0.07f, 0.066f}, {0.06f, 0.13f, 0.005f}, trim);  // stripe down the front
    dress(rig, B::Neck, Shape::Cylinder, {0, 0.02f, 0}, {0.06f, 0.05f, 0.06f}, suit);
    dress(rig, B::Head, Shape::Sphere, {0, 0.07f, 0}, {0.15f, 0.15f, 0.16f}, helmet);
    dress(rig, B::Head, Shape::Box, {0, 0.065f, 0.068f}, {0.11f, 0.045f, 0.02f}, visor);
    for (B upper : {B::LeftUpperArm, B::RightUpperArm})
        dress(rig, upper, Shape::Capsule, {0, -0.085f, 0}, {0.06f, 0.19f, 0.06f}, suit);
    for (B lower : {B::LeftLowerArm, B::RightLowerArm})
        dress(rig, lower, Shape::Capsule, {0, -0.075f, 0}, {0.05f, 0.17f, 0.05f}, suit);
    for (B hand : {B::LeftHand, B::RightHand})
        dress(rig, hand, Shape::Box, {0, -0.03f, 0}, {0.045f, 0.06f, 0.03f}, glove);
    // Limb parts hang down from their joint. The thigh, 0.25 long and centred at -0.115, runs from
    // 0.01 above the joint to 0.24 below it, and this small overlap covers the joint when it
    // bends.
    for (B thigh : {B::LeftUpperLeg, B::RightUpperLeg})
        dress(rig, thigh, Shape::Capsule, {0, -0.115f, 0}, {0.085f, 0.25f, 0.085f}, suit);
    for (B shin : {B::LeftLowerLeg, B::RightLowerLeg}) {
        dress(rig, shin, Shape::Capsule, {0, -0.115f, 0}, {0.07f, 0.24f, 0.07f}, suit);
        dress(rig, shin, Shape::Box, {0, -0.07f, 0.03f}, {0.05f, 0.08f, 0.02f}, trim);  // knee slider
    }
    for (B foot : {B::LeftFoot, B::RightFoot})
        dress(rig, foot, Shape::Box, {0, -0.015f, 0.035f}, {0.06f, 0.04f, 0.13f}, glove);
}

// Riding, airborne and reversing states; the bike carries the rider, so none of
// them moves him by root motion.
void riderStates(Animator& a) {
    // Parameters start as a bike standing on its wheels; reachShift() relies on speed being 0
    // here.
    a.setFloat("speed", 0);
    a.setFloat("right", 0);
    a.setBool("grounded", true);
    AnimatorState& ride = a.addState("Ride");
    AnimatorState& air = a.addState("Air");
    AnimatorState& reverse = a.addState("Reverse");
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
    // The usable arm is a little shorter than the full one, which leaves the slack: 0.546 for a
    // height of 1.8.
    const float arm = rig.height() * 0.32f - 0.03f;
    auto shiftFor = [&](B shoulder, const SceneObject* grip) {
        if (!grip) return 0.0f;
        const Vec3 d = seat.transform().inverseTransformPoint(grip->transform().position()) -
                       seat.transform().inverseTransformPoint(rig.bone(shoulder)->position());
        // Pythagoras in the seat's frame: what the arm has left for z once the x and y offsets are
        // spent. With arm 0.546 and a grip 0.3 aside, 0.2 below and 0.6 ahead, 0.168 is left, its
        // root is 0.41, and the hips need 0.19. If nothing is left, the shoulder is brought level
        // with the grip in z, which is the nearest it can get by sliding.
        const float across = arm * arm - d.x * d.x - d.y * d.y;
        const float need = across > 0 ? d.z - std::sqrt(across) : d.z;
        return std::max(0.0f, need);
    };
    float shift = 0;
    // Airborne comes first so that the loop ends with "grounded" true, the value riderStates()
    // set. The larger need of both poses and both hands wins.
    for (bool grounded : {false, true}) {
        a.setBool("grounded", grounded);
        rig.applyPose(a, 100.0f);  // settles the blend at once
        shift = std::max({shift, shiftFor(B::RightUpperArm, m.rightHand), shiftFor(B::LeftUpperArm, m.leftHand)});
    }
    // The cap keeps a distant grip from pulling the rider off the seat; beyond it the arms may
    // fall short.
    return std::min(shift, 0.35f);
}

// Reaches only the children present at the time of the call, so build() calls it after the meshes
// and the ragdoll are in place.
void setLayer(SceneObject& o, int layer) {
    o.layer = layer;
    for (Transform* c : o.transform().children()) setLayer(c->object(), layer);
}

}  // namespace

RiderBuilder::Rider RiderBuilder::build(SceneObject& bikeRoot, const Mounts& mounts, const Options& opt) {
    Rider r;
    // Without a seat the bike's root takes its place, and hipPoint is then read in the root's
    // frame.
    SceneObject* seat = mounts.seat ? mounts.seat : &bikeRoot;
    Layers::setName(kRiderLayer, "Rider");
    // The ragdoll sits right on the bike, so the two layers must not collide. A negative bikeLayer
    // means none was given, and the pair is left alone.
    if (opt.bikeLayer >= 0) PhysicsWorld::get().ignoreLayerCollision(kRiderLayer, opt.bikeLayer);

    // The figure stands with its feet at its origin; seat it by its hips.
    SceneObject& player = createObject("BikerMan", seat);
    r.player = &player;
    r.rig = &HumanoidRig::build(player, opt.height);
    // Read before any pose is applied, because the second placement below needs the same rest
    // offset. With hips 0.95 above the feet and hipPoint.y at 0.1, the figure's origin goes to
    // -0.85.
    const Vec3 hips = r.rig->bone(B::Hips)->localPosition();
    player.transform().setLocalPosition(mounts.hipPoint - hips);
    dressRider(*r.rig, opt);

    r.animator = &player.addComponent<Animator>();
    riderStates(*r.animator);
    // Measured from the unshifted place set above; moving the figure before this call would change
    // the result.
    const float shift = reachShift(*r.rig, *r.animator, *seat, mounts);
    player.transform().setLocalPosition(mounts.hipPoint + Vec3(0, 0, shift) - hips);
    r.ragdoll = &Ragdoll::build(*r.rig, opt.mass, kRiderLayer);
    setLayer(player, kRiderLayer);

    // The seated rider's bulk as part of the bike's own body.
    SceneObject& capsuleObject = createObject("BikerManCollider", seat);
    capsuleObject.tag = "Bike";
    // On the bike's layer the capsule ignores the rider's layer too, so it does not push against
    // the ragdoll it encloses.
    if (opt.bikeLayer >= 0) capsuleObject.layer = opt.bikeLayer;
    // Follows the shift so that it stays around the torso. At height 1.8 it sits 0.36 above the
    // hip point.
    capsuleObject.transform().setLocalPosition(mounts.hipPoint + Vec3(0, 0.2f * opt.height, 0.05f + shift));
    r.capsule = &capsuleObject.addComponent<CapsuleCollider>(0.1f * opt.height, 0.42f * opt.height,
                                                             CapsuleCollider::Y);

    // Hangs on the bike's root and not on the seat, so probePoint is in the root's frame, unlike
    // hipPoint.
    SceneObject& probe = createObject("EventPoint", &bikeRoot);
    probe.transform().setLocalPosition(mounts.probePoint);
    r.eventPoint = &probe;

    SceneObject& cry = createObject("CrashSound", &player);
    auto& crash = cry.addComponent<AudioSource>();
    crash.setClip(ClipLibrary::get("crash"));
    // Silent until asked: the source is handed to BikeAnimation below, and playing on wake would
    // sound a crash as soon as the rider appears.
    crash.setPlayOnWake(false);
    crash.setLoop(false);

    BikeAnimation& anim = bikeRoot.addComponent<BikeAnimation>();
    anim.myBike = bikeRoot;
    anim.player = player;
    anim.eventPoint = probe;
    anim.crashSound = crash;
    anim.ikActive = opt.ikActive;
    anim.IKPoints.rightHand = mounts.rightHand;
    anim.IKPoints.leftHand = mounts.leftHand;
    anim.IKPoints.rightFoot = mounts.rightFoot;
    anim.IKPoints.leftFoot = mounts.leftFoot;
    anim.Mask = Layers::bit(Layers::kIgnoreRaycast) | Layers::bit(kRiderLayer) | Layers::bit(opt.bikeLayer);
    r.animation = &anim;
    return r;
}

}  // namespace qf::content
