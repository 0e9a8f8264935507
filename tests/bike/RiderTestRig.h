#pragma once
// A bike reduced to what the rider reads: a floating body (no gravity, so it stays
// where a test puts it) with a hull on the bike layer, a visible body with grips and
// pegs, and a BikeControl that is switched off so a test writes its speed, steering
// and ground contact itself. The rider comes from RiderBuilder.
#include <memory>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "bike/Ragdoll.h"
#include "models/RiderBuilder.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace qf::test {

inline constexpr int kTestBikeLayer = 8;

class RiderRig {
public:
    Engine& engine;
    SceneObject* root = nullptr;
    SceneObject* mainBody = nullptr;
    SceneObject* gripR = nullptr;
    SceneObject* gripL = nullptr;
    SceneObject* pegR = nullptr;
    SceneObject* pegL = nullptr;
    Rigidbody* body = nullptr;
    BikeControl* bike = nullptr;
    content::RiderBuilder::Rider rider;

    explicit RiderRig(Engine& e, Vec3 at = Vec3(0, 2, 0)) : engine(e) {
        PhysicsWorld::get();
        engine.addModule(std::make_unique<AnimationSystem>());
        root = &engine.instantiate([&]() -> SceneObject& { return build(at); });
        body = root->component<Rigidbody>();
        bike = root->component<BikeControl>();
        // The controller made its wheel colliders when it woke; this bike floats.
        for (WheelComponent& w : bike->wheels)
            if (WheelCollider* c = w.collider.get()) c->setEnabled(false);
    }

    SceneObject& player() const { return *rider.player; }
    Animator& animator() const { return *rider.animator; }
    BikeAnimation& animation() const { return *rider.animation; }
    Transform& bone(HumanBone b) const { return *rider.rig->bone(b); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.advanceFrame(0.02f);
    }
    // Past the limp start: seated, ragdoll inert.
    void seat() { frames(130); }

    bool ragdollLive() const {
        for (const Ragdoll::Part& p : rider.ragdoll->parts())
            if (p.body->isKinematic()) return false;
        for (Collider* c : rider.player->componentsInChildren<Collider>(true))
            if (!c->enabled()) return false;
        return true;
    }
    bool ragdollInert() const {
        for (const Ragdoll::Part& p : rider.ragdoll->parts())
            if (!p.body->isKinematic()) return false;
        for (Collider* c : rider.player->componentsInChildren<Collider>(true))
            if (c->enabled()) return false;
        return true;
    }

    // World position of the crash probe.
    Vec3 probe() const { return rider.eventPoint->transform().position(); }

private:
    static SceneObject& node(SceneObject& parent, const char* name, Vec3 at) {
        SceneObject& o = createObject(name, &parent);
        o.transform().setLocalPosition(at);
        return o;
    }

    SceneObject& build(Vec3 at) {
        SceneObject& r = createObject("RiderTestBike");
        r.tag = "Bike";
        r.layer = kTestBikeLayer;
        r.transform().setPosition(at);
        Rigidbody& rb = r.addComponent<Rigidbody>();
        rb.setMass(250);
        rb.setUseGravity(false);
        SceneObject& hull = node(r, "Hull", Vec3(0.0f));
        hull.layer = kTestBikeLayer;
        hull.addComponent<BoxCollider>(Vec3(0.36f, 0.5f, 1.9f)).setCenter(Vec3(0, 0.7f, 0));

        mainBody = &node(r, "MainBody", Vec3(0.0f));
        gripR = &node(*mainBody, "Grip R", Vec3(0.3f, 1.1f, 0.25f));
        gripL = &node(*mainBody, "Grip L", Vec3(-0.3f, 1.1f, 0.25f));
        pegR = &node(*mainBody, "Peg R", Vec3(0.22f, 0.4f, -0.12f));
        pegL = &node(*mainBody, "Peg L", Vec3(-0.22f, 0.4f, -0.12f));

        BikeControl& control = r.addComponent<BikeControl>();
        control.bikeSetting.MainBody = *mainBody;
        control.setEnabled(false);

        content::RiderBuilder::Mounts m;
        m.seat = mainBody;
        m.hipPoint = Vec3(0, 0.95f, -0.2f);
        m.rightHand = gripR;
        m.leftHand = gripL;
        m.rightFoot = pegR;
        m.leftFoot = pegL;
        m.probePoint = Vec3(0, 0.75f, 1.2f);
        content::RiderBuilder::Options o;
        o.bikeLayer = kTestBikeLayer;
        rider = content::RiderBuilder::build(r, m, o);
        return r;
    }
};

}  // namespace qf::test
