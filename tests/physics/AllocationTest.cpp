#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/physics/WheelCollider.h"
#include "tests/physics/PhysicsScene.h"

// Counts the program's own heap allocations (Bullet keeps pools of its own) while a
// test asks for it.
namespace {
bool gCounting = false;
long gAllocations = 0;

void* countedAlloc(std::size_t n) {
    if (gCounting) ++gAllocations;
    return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = countedAlloc(n)) return p;
    throw std::bad_alloc();
}
// The library's temporary buffers (std::stable_sort) come from the nothrow form and go
// back through the sized delete above: both must be ours, or the sanitizer sees a
// mismatched pair.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace qf;
using namespace qf::test;

namespace {

TEST(AllocationTest, SteadyStepsAndRaysAllocateNothing) {
    {
        PhysicsScene s;
        s.ground();
        for (int i = 0; i < 5; ++i) s.box({float(i) * 2 - 4, 0.5f, 5});  // resting contacts
        SceneObject& zone = createObject("Zone");
        zone.transform().setPosition({0, 0.5f, 12});
        zone.addComponent<BoxCollider>(Vec3(4, 2, 4)).setTrigger(true);
        SceneObject& cart = createObject("Cart");
        cart.transform().setPosition({0, 1, 0});
        cart.addComponent<BoxCollider>(Vec3(0.6f, 0.2f, 1.6f));
        Rigidbody& rb = cart.addComponent<Rigidbody>();
        rb.setMass(200);
        rb.setConstraints(RigidbodyConstraints::FreezeRotationZ);
        WheelCollider* rear = nullptr;
        for (float z : {0.8f, -0.8f}) {
            SceneObject& w = createObject("Wheel", &cart);
            w.transform().setLocalPosition({0, 0, z});
            rear = &w.addComponent<WheelCollider>();
            rear->radius = 0.3f;
        }
        s.run(1.0f);
        rear->motorTorque = 100;
        // One drive through the zone grows every buffer to its size; the second may not allocate.
        auto drive = [&] {
            cart.transform().setPosition({0, 0.45f, 0});
            rb.setVelocity(Vec3(0.0f));
            for (int i = 0; i < 200; ++i) {
                s.world.physicsStep(kStep);
                s.world.raycast({0, 5, 0}, {0, -1, 0});
            }
        };
        drive();
        gCounting = true;
        drive();
        gCounting = false;
        EXPECT_EQ(gAllocations, 0);
        EXPECT_GT(cart.transform().position().z, 12.0f);  // it drove through the zone meanwhile
    }
}

}  // namespace
