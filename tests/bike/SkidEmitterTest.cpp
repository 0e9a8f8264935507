/*
 * Rides a one-wheeled cart over a flat box and checks what the emitter on its wheel adds to the
 * skid-mark builder. A test calls makeCart, which fills the cart, body and wheel pointers, and
 * then ride, which imposes a velocity frame by frame. Sections then arrive in marks, the fixture's
 * plain builder, and lastSkidmark tells whether the emitter has a strip open. makeCart has to come
 * first, because ride dereferences body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bike/Skidmarks.h"
#include "bike/Skidmarkss.h"
#include "bike/WheelSkidmarks.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/DynamicMesh.h"

using namespace qf;

namespace {

// A cart on one wheel that cannot tip, on flat ground; the test holds its velocity.
class SkidEmitterTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in this order: the engine exists before the
    // objects below are created and is destroyed after the members that refer to them.
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::get();
    SceneObject& ground = makeGround();
    SceneObject& builderObject = createObject("Skidmarks");
    DynamicMesh& holder = builderObject.addComponent<DynamicMesh>();
    Skidmarks& marks = builderObject.addComponent<Skidmarks>();
    SceneObject* cart = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheel = nullptr;

    static SceneObject& makeGround() {
        SceneObject& g = createObject("Ground");
        g.transform().setPosition(Vec3(0, -0.5f, 0));
        g.addComponent<BoxCollider>(Vec3(500, 1, 500));
        return g;
    }

    // The cart; `emitter` puts a skid-mark emitter on its wheel.
    WheelSkidmarks* makeCart(bool emitter = true) {
        cart = &engine.instantiate([&]() -> SceneObject& {
            SceneObject& c = createObject("Cart");
            c.transform().setPosition(Vec3(0, 0.3f, 0));
            Rigidbody& rb = c.addComponent<Rigidbody>();
            rb.setMass(200);
            rb.setConstraints(RigidbodyConstraints::FreezeRotation);
            c.addComponent<BoxCollider>(Vec3(0.4f, 0.2f, 1.0f)).setCenter(Vec3(0, 0.6f, 0));
            SceneObject& w = createObject("Wheel", &c);
            // Puts the wheel 0.3 + 0.2 = 0.5 above the ground, equal to radius 0.3 plus suspension
            // distance 0.2.
            w.transform().setLocalPosition(Vec3(0, 0.2f, 0));
            WheelCollider& wc = w.addComponent<WheelCollider>();
            wc.radius = 0.3f;
            wc.suspensionDistance = 0.2f;
            if (emitter) w.addComponent<WheelSkidmarks>();
            return c;
        });
        body = cart->component<Rigidbody>();
        wheel = cart->componentInChildren<WheelCollider>();
        // Null after makeCart(false), as the wheel then carries no emitter.
        return wheel->object().component<WheelSkidmarks>();
    }

    void ride(Vec3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Set again before each frame, since gravity and tyre forces change the velocity
            // during a step.
            body->setVelocity(velocity);
            engine.advanceFrame(0.02f);
        }
    }
};

TEST_F(SkidEmitterTest, LaysOneSectionPerStepOnlyWhileTheWheelSlidesSideways) {
    WheelSkidmarks* emitter = makeCart();
    ride(Vec3(0.0f), 20);  // settle on the suspension
    ASSERT_TRUE(wheel->isGrounded());
    ride(Vec3(0, 0, 6), 20);  // rolling straight
    EXPECT_EQ(marks.numMarks, 0);
    EXPECT_EQ(emitter->lastSkidmark, -1);

    ride(Vec3(1.2f, 0, 0), 5);  // sliding at slip about 1.2
    const int laid = marks.numMarks;
    ASSERT_GT(laid, 0);
    for (int k = 0; k < 10; ++k) {
        // The emitter works from the ground hit of the step before.
        WheelHit hit;
        ASSERT_TRUE(wheel->getGroundHit(hit));
        ride(Vec3(1.2f, 0, 0), 1);
        ASSERT_EQ(marks.numMarks, laid + k + 1);  // one section per physics step
        // Sections are numbered from 0, so the newest is numMarks - 1; no wrap is needed while the
        // count stays below the builder's 1024 slots.
        const MarkSection& s = marks.skidmarks[size_t(marks.numMarks - 1)];
        EXPECT_EQ(s.lastIndex, marks.numMarks - 2);  // one strip
        // Two steps of the body's velocity ahead of the contact, lifted off the ground.
        const Vec3 expected = hit.point + Vec3(1.2f, 0, 0) * 0.04f + hit.normal * 0.02f;
        EXPECT_LT(glm::distance(s.pos, expected), 1e-4f);
        EXPECT_EQ(s.normal, hit.normal);
        // Slip 1.2 gives 1.2 * 0.5 = 0.6; the looser check after it allows slips from 1.1 to 1.3.
        EXPECT_FLOAT_EQ(s.intensity, std::fabs(hit.sidewaysSlip) * 0.5f);
        EXPECT_NEAR(s.intensity, 0.6f, 0.05f);
    }
    EXPECT_EQ(emitter->lastSkidmark, marks.numMarks - 1);
    EXPECT_GT(marks.drawnSegments(), 0);

    ride(Vec3(0.3f, 0, 0), 5);  // slip below 0.4: the strip ends
    EXPECT_EQ(emitter->lastSkidmark, -1);
    // Counted only after five slow frames: the first of them still works from the fast step's hit
    // and may add a section.
    const int ended = marks.numMarks;
    ride(Vec3(0.3f, 0, 0), 5);
    EXPECT_EQ(marks.numMarks, ended);
}

TEST_F(SkidEmitterTest, HardSlideIsCappedAtFullDarkness) {
    makeCart();
    ride(Vec3(0.0f), 20);
    // A slip near 4 would give 4 * 0.5 = 2, so the cap at 1 has to act.
    ride(Vec3(4, 0, 0), 5);
    ASSERT_GT(marks.numMarks, 0);
    EXPECT_FLOAT_EQ(marks.skidmarks[size_t(marks.numMarks - 1)].intensity, 1.0f);
}

TEST_F(SkidEmitterTest, DisabledEmitterKeepsItsStripAndJoinsItWhenBackOn) {
    WheelSkidmarks* emitter = makeCart();
    ride(Vec3(0.0f), 20);
    ride(Vec3(2, 0, 0), 5);
    const int before = emitter->lastSkidmark;
    ASSERT_GE(before, 0);
    // Disabling must not reset lastSkidmark to -1, or the next section would start a new strip.
    emitter->setEnabled(false);
    ride(Vec3(2, 0, 0), 5);
    // Numbering starts at 0, so a last section of before means before + 1 laid in all, and none is
    // added while disabled.
    EXPECT_EQ(marks.numMarks, before + 1);
    EXPECT_EQ(emitter->lastSkidmark, before);
    emitter->setEnabled(true);
    ride(Vec3(2, 0, 0), 1);
    EXPECT_EQ(marks.skidmarks[size_t(before + 1)].lastIndex, before);
}

TEST_F(SkidEmitterTest, VariantGivesEmittersToTheWheelsPresentAtItsFirstLateUpdate) {
    makeCart(false);
    // A wheel that already has an emitter must not get a second one.
    SceneObject& equipped = createObject("Equipped Wheel");
    equipped.transform().setPosition(Vec3(20, 5, 0));
    equipped.addComponent<WheelCollider>();
    equipped.addComponent<WheelSkidmarks>();
    SceneObject& variantObject = createObject("Skidmarkss");
    auto& variant = variantObject.addComponent<Skidmarkss>();
    engine.advanceFrame(0.02f);
    WheelSkidmarks* emitter = wheel->object().component<WheelSkidmarks>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(equipped.components<WheelSkidmarks>().size(), 1u);

    SceneObject& late = createObject("Late Wheel");
    late.addComponent<WheelCollider>();
    engine.advanceFrame(0.02f);
    EXPECT_EQ(late.component<WheelSkidmarks>(), nullptr);

    // The emitters feed the plain builder; the variant's own mesh stays empty.
    ride(Vec3(0.0f), 20);
    ride(Vec3(2, 0, 0), 5);
    EXPECT_EQ(emitter->skidmarks.get(), &marks);
    EXPECT_GT(marks.numMarks, 0);
    EXPECT_EQ(variant.numMarks, 0);
    EXPECT_TRUE(variant.mesh().vertices().empty());
}

}  // namespace
