#pragma once
// Small builders shared by the physics tests: an engine with a world, ground, boxes.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace qf::test {

constexpr float kStep = 0.02f;

struct PhysicsScene {
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::get();

    // Runs whole fixed steps.
    void run(float seconds) {
        int steps = int(seconds / kStep + 0.5f);
        for (int i = 0; i < steps; ++i) engine.advanceFrame(kStep);
    }
    void step() { engine.advanceFrame(kStep); }

    // A static slab whose top face is at y = top.
    SceneObject& ground(float top = 0, float size = 200) {
        SceneObject& g = createObject("Ground");
        g.transform().setPosition({0, top - 0.5f, 0});
        g.addComponent<BoxCollider>(Vec3(size, 1, size));
        return g;
    }

    // A dynamic box of the given mass and size at p.
    Rigidbody& box(const Vec3& p, float mass = 1, const Vec3& size = Vec3(1.0f), const char* name = "Box") {
        SceneObject& o = createObject(name);
        o.transform().setPosition(p);
        o.addComponent<BoxCollider>(size);
        Rigidbody& rb = o.addComponent<Rigidbody>();
        rb.setMass(mass);
        return rb;
    }
};

}  // namespace qf::test
