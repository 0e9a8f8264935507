#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"
#include "engine/physics/Layers.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
struct btBroadphaseProxy;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;
struct btOverlapFilterCallback;

namespace qf {

class Collider;
class ContactTracker;
class Joint;
class Rigidbody;
class WheelCollider;

// The physics scene: a Bullet world that the rigid bodies, colliders, joints and
// wheel colliders of the running engine join while they are enabled.
//
// One fixed step (physicsStep): structural changes are applied, moved transforms,
// kinematic targets and queued forces go into Bullet, the wheel colliders push on
// their bodies, bodies fast enough to sink deep into an obstacle within the step are
// slowed to arrive touching it, Bullet steps once by exactly the fixed step, body
// poses come back into the transforms, and trigger and collision reactions are
// delivered. Add the world at start-up (or let the first physics component add it),
// not from inside another module's callback.
class PhysicsWorld : public EngineModule {
public:
    using DebugLines = std::function<void(Vec3 a, Vec3 b, Color c)>;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's world, added to it on first use.
    static PhysicsWorld& get();
    // The running engine's world, or null when it has none (or no engine runs).
    static PhysicsWorld* find();

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    void physicsStep(float dt) override;

    // Nearest hit along the ray within maxDistance on a layer of layerMask.
    // Trigger colliders count only with hitTriggers; a ray that starts inside a
    // collider does not hit that collider.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      uint32_t layerMask = Layers::kDefaultRaycastLayers, bool hitTriggers = false);

    // Layer pairs that neither collide nor raise reactions. Symmetric.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layersCollide(int a, int b) const;
    uint32_t collisionMask(int layer) const;

    // Called after every step with the wheel rays and the contact normals, when set.
    void setDebugLines(DebugLines fn) { debugLines_ = std::move(fn); }

    // Wall-clock seconds spent so far in the wheel rays and tyres, the fast-body
    // sweeps and Bullet's own step: what the benchmarks weigh a whole frame against.
    double simulationSeconds() const { return simulationSeconds_; }

    int bodyCount() const { return int(bodies_.size()); }
    int colliderCount() const { return int(colliders_.size()); }
    btDiscreteDynamicsWorld& bullet() { return *world_; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;
    friend class Joint;
    friend class ContactTracker;

    // ---- registration (components call these when enabled and disabled)
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    // Its shape, centre or body changed: it is filed again at the next flush.
    void refileLater(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void markDirty() { dirty_ = true; }

    // ---- the step
    void flush();
    void syncTransforms(float dt);
    void simulateWheels(float dt);
    void sweepFastBodies(float dt);
    void writeBack();
    void drawDebug();
    void resolveCollider(Collider& c);
    Rigidbody* bodyFor(const Collider& c) const;
    void attachStandalone(Collider& c);
    void detachStandalone(Collider& c);
    void placeStandalone(Collider& c, bool force);
    void markSubtreeColliders(Rigidbody& b);
    // The object is now on `layer` (or the layer matrix changed): its broadphase pairs
    // are filtered again in place.
    void refile(btCollisionObject& o, int layer);
    void dropRefusedPairs(const btBroadphaseProxy* only);  // null: every pair
    void addAllowedPairs(btCollisionObject& o);
    // o was moved by hand between steps, by `motion` since its last move: its broadphase
    // box follows at once (rays and queries before the next step look for it there).
    void reboxMoved(btCollisionObject& o, const Vec3& motion);
    // Wakes the sleeping bodies whose boxes overlap o's.
    void wakeOverlapping(const btCollisionObject& o);

    // Closest solid hit from a to b skipping `skip`, on layers of mask; false if none.
    bool castRay(const Vec3& from, const Vec3& to, uint32_t mask, bool hitTriggers, const btCollisionObject* skip,
                 RaycastHit& out, float& fraction) const;
    // The collider behind a Bullet object and the child index Bullet reported.
    static Collider* colliderOf(const btCollisionObject* o, int childIndex);
    static Rigidbody* bodyOf(const btCollisionObject* o);

    // How many steps of its last move a hand-moved object's filed box reaches ahead.
    static constexpr float kReboxAheadSteps = 8;

    struct PairFilter;
    struct RayFilter;
    struct SweepFilter;

    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;  // outlives the world that calls it
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<ContactTracker> contacts_;

    std::vector<Rigidbody*> bodies_;        // parents before children
    std::vector<Collider*> colliders_;
    std::vector<Collider*> standalone_;     // static colliders and triggers, own Bullet objects
    std::vector<WheelCollider*> wheels_;
    std::vector<Joint*> joints_;
    std::vector<std::unique_ptr<btCollisionShape>> retired_;  // shapes freed after a flush
    bool dirty_ = false;
    long syncedFrame_ = -1;
    uint64_t depthsAt_ = ~uint64_t(0);  // the hierarchy version the bodies' depths are of

    Vec3 gravity_{0, -9.81f, 0};
    std::array<uint32_t, Layers::kCount> layerMatrix_;
    DebugLines debugLines_;
    double simulationSeconds_ = 0;
};

}  // namespace qf
