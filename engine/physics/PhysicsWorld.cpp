#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsObjectKind.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace qf {

namespace {

// Looks at the object's root shape, because during a contact the wrapper's own shape is the single
// triangle being tested.
bool isMesh(const btCollisionObjectWrapper* w) {
    int type = w->getCollisionObject()->getCollisionShape()->getShapeType();
    return type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// Bullet asks about every contact with an object flagged for it (our meshes). Seams
// between triangles get Bullet's own correction; a contact that would push the other
// body through to the back of a triangle is turned to push it out of the front.
bool adjustMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                       const btCollisionObjectWrapper* w1, int part1, int index1) {
    const bool meshIsB = isMesh(w1);
    const btCollisionObjectWrapper* mesh = meshIsB ? w1 : (isMesh(w0) ? w0 : nullptr);
    if (!mesh) return false;
    // Bullet's seam correction goes first, so the front test below judges the corrected normal.
    btAdjustInternalEdgeContacts(cp, mesh, meshIsB ? w0 : w1, meshIsB ? part1 : part0, meshIsB ? index1 : index0);
    if (mesh->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return false;
    const auto* tri = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
    btVector3 front = mesh->getWorldTransform().getBasis() *
                      (tri->m_vertices1[1] - tri->m_vertices1[0]).cross(tri->m_vertices1[2] - tri->m_vertices1[0]);
    // A triangle with no area has no front to push towards.
    if (front.length2() < 1e-12f) return false;
    front.normalize();
    // Bullet's normal points from B to A; the other body is pushed along it when it is A.
    const btVector3 pushOther = meshIsB ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    // With the mesh as B, front (0,1,0) and normal (0,-1,0), the dot product is -1: the body would
    // be pushed down through the ground, so the normal is turned to (0,1,0).
    if (pushOther.dot(front) >= 0) return false;
    cp.m_normalWorldOnB = meshIsB ? front : -front;
    // A negative distance means overlap, so the solver pushes the bodies apart along the new
    // normal.
    cp.m_distance1 = -std::abs(cp.m_distance1);
    // Point A is point B plus normal times distance, so it has to follow the new normal. The local
    // copy is renewed too, because Bullet recomputes the world point from it when it refreshes the
    // manifold.
    cp.m_positionWorldOnA = cp.m_positionWorldOnB + cp.m_normalWorldOnB * cp.m_distance1;
    cp.m_localPointA = w0->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    return false;
}

}  // namespace

// For a collider's own object this is the body it rides on, or null when it stands alone.
Rigidbody* PhysicsWorld::bodyOf(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
        case kBodyObject: return static_cast<Rigidbody*>(o->getUserPointer());
        case kColliderObject: return static_cast<Collider*>(o->getUserPointer())->body_;
        default: return nullptr;
    }
}

// Which broadphase pairs Bullet looks at: never parts of one body, never two things
// that cannot move on their own unless one is a trigger on a body, and only layers
// that collide.
struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    const PhysicsWorld& world;
    explicit PairFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (o0->getUserIndex() == 0 || o1->getUserIndex() == 0) return true;  // not ours
        Rigidbody* r0 = bodyOf(o0);
        Rigidbody* r1 = bodyOf(o1);
        // A trigger riding on a body has its own Bullet object, so without this test it would meet
        // the solid parts of that same body.
        if (r0 && r0 == r1) return false;
        bool dynamic0 = r0 && !r0->isKinematic(), dynamic1 = r1 && !r1->isKinematic();
        if (!dynamic0 && !dynamic1) {
            bool sensor = !o0->hasContactResponse() || !o1->hasContactResponse();
            // A trigger standing alone still notices a kinematic body, since one side has a body.
            // Two solids that cannot move, or two colliders without bodies, are refused.
            if (!sensor || (!r0 && !r1)) return false;
        }
        return world.layersCollide(o0->getUserIndex2(), o1->getUserIndex2());
    }
};

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    filter_ = std::make_unique<PairFilter>(*this);
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(bt::vec(gravity_));
    // Installed before any object is added, so no pair gets past the filter.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static objects are re-boxed by hand when they move.
    world_->setForceUpdateAllAabbs(false);
    contacts_ = std::make_unique<ContactTracker>();
    layerMatrix_.fill(Layers::kEverything);
    // This hook is a global of Bullet, shared by all its worlds in the process. It is called for
    // objects with the custom material flag, which attachStandalone sets on one-sided colliders.
    gContactAddedCallback = adjustMeshContact;
}

// Each loop walks a copy because the remove calls erase from the real list. Joints go first, while
// both of their bodies still exist, and bodies go last.
PhysicsWorld::~PhysicsWorld() {
    // Normally empty by now: the engine destroys its objects before its modules.
    for (Joint* j : std::vector<Joint*>(joints_)) removeJoint(*j);
    for (WheelCollider* w : std::vector<WheelCollider*>(wheels_)) removeWheel(*w);
    for (Collider* c : std::vector<Collider*>(colliders_)) removeCollider(*c);
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) removeBody(*b);
}

// Creates the module on first use; find returns null instead and never creates one.
PhysicsWorld& PhysicsWorld::get() {
    Engine& e = Engine::current();
    if (PhysicsWorld* w = e.module<PhysicsWorld>()) return *w;
    return e.addModule(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* PhysicsWorld::find() { return Engine::exists() ? Engine::current().module<PhysicsWorld>() : nullptr; }

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    world_->setGravity(bt::vec(g));
    // Bullet stores gravity per body, so each body gets its mass properties applied again.
    for (Rigidbody* b : bodies_) b->applyMassProps();
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return;
    // Both rows change together, because layersCollide reads just the row of its first argument
    // and must answer the same for (a, b) and (b, a).
    if (ignore) {
        layerMatrix_[a] &= ~Layers::bit(b);
        layerMatrix_[b] &= ~Layers::bit(a);
    } else {
        layerMatrix_[a] |= Layers::bit(b);
        layerMatrix_[b] |= Layers::bit(a);
    }
    if (ignore) {
        // Null means no single proxy: the whole pair cache is checked.
        dropRefusedPairs(nullptr);
        return;
    }
    // Pairs the filter refused before: the objects filed on one of the two layers look again.
    for (Rigidbody* r : bodies_)
        if (r->body_->getUserIndex2() == a) addAllowedPairs(*r->body_);
    for (Collider* c : standalone_)
        if (c->standalone_->getUserIndex2() == a) addAllowedPairs(*c->standalone_);
}

// Bullet drops a pair's contact points when an object leaves the broadphase, and two
// sleeping objects never look for them again: so a changed filter is applied to the
// pairs in place, and the pairs it keeps keep their contacts.
void PhysicsWorld::refile(btCollisionObject& o, int layer) {
    // Set first, because the filter reads the layer from here when the pairs are checked below.
    o.setUserIndex2(layer);
    // Without a broadphase proxy the object has no pairs yet; the filter sees the new layer when
    // it is added.
    if (!o.getBroadphaseHandle()) return;
    dropRefusedPairs(o.getBroadphaseHandle());
    addAllowedPairs(o);
}

void PhysicsWorld::dropRefusedPairs(const btBroadphaseProxy* only) {
    btOverlappingPairCache& cache = *world_->getPairCache();
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    // Gathered first and removed afterwards, since removing a pair reorders the array being
    // walked.
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> refused;
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& p = pairs[i];
        if (only && p.m_pProxy0 != only && p.m_pProxy1 != only) continue;
        if (!cache.needsBroadphaseCollision(p.m_pProxy0, p.m_pProxy1)) refused.emplace_back(p.m_pProxy0, p.m_pProxy1);
    }
    for (auto& [a, b] : refused) cache.removeOverlappingPair(a, b, world_->getDispatcher());
}

// Offers the cache a pair with each proxy whose box overlaps this object's box. It brings back
// pairs the filter had refused, which Bullet would not look for again while the boxes stay put.
void PhysicsWorld::addAllowedPairs(btCollisionObject& o) {
    struct Overlaps : btBroadphaseAabbCallback {
        btBroadphaseProxy* self;
        btOverlappingPairCache* cache;
        bool process(const btBroadphaseProxy* other) override {
            // An existing pair stays as it is; the filter has the last word on new ones.
            if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
            return true;
        }
    } overlaps;
    overlaps.self = o.getBroadphaseHandle();
    overlaps.cache = world_->getPairCache();
    if (!overlaps.self) return;
    world_->getBroadphase()->aabbTest(overlaps.self->m_aabbMin, overlaps.self->m_aabbMax, overlaps);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    // A layer outside 0 to 31 has no row, so it collides with everything; collisionMask answers
    // the same way.
    if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return true;
    return (layerMatrix_[a] & Layers::bit(b)) != 0;
}

uint32_t PhysicsWorld::collisionMask(int layer) const {
    return layer >= 0 && layer < Layers::kCount ? layerMatrix_[layer] : Layers::kEverything;
}

// childIndex matters only for a body, whose compound holds several colliders. Objects made outside
// this layer give null.
Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) {
    switch (o->getUserIndex()) {
        case kColliderObject: return static_cast<Collider*>(o->getUserPointer());
        case kBodyObject: return static_cast<Rigidbody*>(o->getUserPointer())->colliderAt(childIndex);
        default: return nullptr;
    }
}

// ------------------------------------------------------------------ registration

void PhysicsWorld::addCollider(Collider& c) {
    // The collider is just queued here. Its shape and Bullet object, or its place in a body, come
    // with the next flush.
    if (c.inWorld()) return;
    c.world_ = this;
    c.membership_ = Collider::Membership::Pending;
    c.body_ = nullptr;
    colliders_.push_back(&c);
    dirty_ = true;
}

void PhysicsWorld::refileLater(Collider& c) {
    if (!c.inWorld()) return;
    c.membership_ = Collider::Membership::Pending;
    dirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (!c.inWorld() || c.world_ != this) return;
    // Touching pairs are forgotten first, so the tracker keeps no pointer to a collider that may
    // be about to be destroyed.
    contacts_->forget(c);
    if (c.body_) c.body_->detach(c);
    detachStandalone(c);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    c.world_ = nullptr;
    c.body_ = nullptr;
    c.membership_ = Collider::Membership::Out;
}

void PhysicsWorld::addBody(Rigidbody& b) {
    if (b.inWorld_) return;
    if (!b.body_) b.createBody();
    b.world_ = this;
    b.inWorld_ = true;
    // Counts the ancestors, which places the body behind its parents in bodies_.
    b.depth_ = 0;
    for (SceneObject* p = b.object().parent(); p; p = p->parent()) ++b.depth_;
    // Inserts behind bodies of equal depth: with depths 0, 1, 1, 2, a new body of depth 1 goes in
    // at index 3.
    auto at = std::upper_bound(bodies_.begin(), bodies_.end(), b.depth_,
                               [](int d, const Rigidbody* x) { return d < x->depth_; });
    bodies_.insert(at, &b);

    Vec3 p = b.transform().position();
    Quat q = b.transform().rotation();
    btRigidBody& rb = *b.body_;
    rb.setUserIndex(kBodyObject);
    rb.setUserPointer(&b);
    rb.setUserIndex2(b.object().layer);
    b.applyMassProps();
    world_->addRigidBody(&rb);
    b.teleportTo(p, q);
    b.writtenPos_ = p;
    b.writtenRot_ = q;
    // Restores the velocities saved by removeBody, so a body taken out and put back goes on moving
    // as before.
    rb.setLinearVelocity(bt::vec(b.pendingVelocity_));
    rb.setAngularVelocity(bt::vec(b.pendingAngular_));
    b.shapeDirty_ = true;
    // Colliders below this object may have belonged to an outer body or stood alone; they now have
    // to look for their body again.
    markSubtreeColliders(b);
    dirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    if (!b.inWorld_) return;
    // A copy, because tearDown erases the joint from b.joints_. The joints stay registered and
    // pending, and are built again once both bodies are present.
    for (Joint* j : std::vector<Joint*>(b.joints_)) {
        j->tearDown();
        j->pending_ = true;
    }
    btRigidBody& rb = *b.body_;
    // Read before the body leaves, for addBody to restore.
    b.pendingVelocity_ = bt::vec(rb.getLinearVelocity());
    b.pendingAngular_ = bt::vec(rb.getAngularVelocity());
    // Its colliders fall back to an outer body or to standing still.
    for (Collider* c : b.solids_) {
        // The link is cleared by hand instead of through detach, which would work on the list
        // being walked; the lists are emptied after the loops.
        c->body_ = nullptr;
        refileLater(*c);
    }
    for (Collider* c : b.triggers_) {
        // A trigger's own object was set up as riding on this body, so it is removed and made
        // afresh by the next flush.
        detachStandalone(*c);
        c->body_ = nullptr;
        refileLater(*c);
    }
    b.solids_.clear();
    b.triggers_.clear();
    for (WheelCollider* w : b.wheels_) {
        w->body_ = nullptr;
        w->resolvePending_ = true;
        w->grounded_ = false;
    }
    b.wheels_.clear();
    world_->removeRigidBody(&rb);
    // The Bullet body outlives its stay in the world, so it gets an empty shape before its
    // compound is given up. retired_ keeps the compound alive until the end of the next flush.
    rb.setCollisionShape(Rigidbody::emptyShape());
    if (b.compound_) retired_.push_back(std::move(b.compound_));
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());
    b.inWorld_ = false;
    b.world_ = nullptr;
    dirty_ = true;
}

void PhysicsWorld::addWheel(WheelCollider& w) {
    if (w.world_) return;
    w.world_ = this;
    w.resolvePending_ = true;
    wheels_.push_back(&w);
    dirty_ = true;
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
    if (w.world_ != this) return;
    // The body lists its wheels by raw pointer, so the wheel has to be taken out of that list as
    // well.
    if (w.body_) {
        auto& v = w.body_->wheels_;
        v.erase(std::remove(v.begin(), v.end(), &w), v.end());
    }
    wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), &w), wheels_.end());
    w.world_ = nullptr;
    w.body_ = nullptr;
    w.grounded_ = false;
}

void PhysicsWorld::addJoint(Joint& j) {
    if (j.world_) return;
    j.world_ = this;
    j.pending_ = true;
    joints_.push_back(&j);
    dirty_ = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
    if (j.world_ != this) return;
    // Must come before world_ is cleared, since tearDown uses it to take the constraint out of
    // Bullet.
    j.tearDown();
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &j), joints_.end());
    j.world_ = nullptr;
    j.pending_ = false;
}

void PhysicsWorld::markSubtreeColliders(Rigidbody& b) {
    for (Collider* c : b.object().componentsInChildren<Collider>())
        if (c->world_ == this) refileLater(*c);
    // Marks the wheels of the whole world, not just this subtree; flush looks up the body of each
    // one again.
    for (WheelCollider* w : wheels_) w->resolvePending_ = true;
    dirty_ = true;
}

// ------------------------------------------------------------------ structure

Rigidbody* PhysicsWorld::bodyFor(const Collider& c) const {
    for (SceneObject* o = &c.object(); o; o = o->parent())
        for (Rigidbody* b : o->components<Rigidbody>())
            if (b->inWorld_ && b->world_ == this) return b;
    return nullptr;
}

// Files a collider anew: it leaves its old body or standalone object, gets a shape for its current
// scale, and then becomes a part of a body or an object of its own. Colliders that do not join
// bodies, such as meshes, stand alone even below a body.
void PhysicsWorld::resolveCollider(Collider& c) {
    Rigidbody* body = c.joinsBodies() ? bodyFor(c) : nullptr;
    if (c.body_) c.body_->detach(c);
    c.body_ = nullptr;
    detachStandalone(c);
    Vec3 scale = c.object().transform().lossyScale();
    if (!c.shape_ || scale != c.shapeScale_) {
        // The old shape may still sit in a body's compound until that body is rebuilt later in the
        // flush, so it is retired rather than freed here.
        if (c.shape_) retired_.push_back(std::move(c.shape_));
        c.shape_ = c.makeShape(scale);
        c.shape_->setUserPointer(&c);
        c.shapeScale_ = scale;
    }
    c.body_ = body;
    // Solids have no Bullet object of their own: the body's compound takes them in at its next
    // rebuild.
    if (body && !c.trigger_) {
        body->solids_.push_back(&c);
        body->shapeDirty_ = true;
        c.membership_ = Collider::Membership::Part;
        return;
    }
    // A trigger is listed with its body but keeps a separate object, because Bullet switches
    // contact response per object and not per child shape.
    if (body) body->triggers_.push_back(&c);
    attachStandalone(c);
    c.membership_ = Collider::Membership::Standalone;
}

void PhysicsWorld::attachStandalone(Collider& c) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c.shape_.get());
    o->setUserIndex(kColliderObject);
    o->setUserPointer(&c);
    o->setUserIndex2(c.object().layer);
    o->setFriction(Rigidbody::kFriction);
    // A trigger on a body moves with it without being simulated, hence kinematic; what stands
    // alone is static.
    int flags = c.body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Without this flag Bullet would not call adjustMeshContact for the object.
    if (c.oneSided()) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o->setCollisionFlags(flags);
    // Static things never wake up on their own; triggers riding on a body are always awake.
    o->forceActivationState(c.body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.standalone_ = std::move(o);
    standalone_.push_back(&c);
    // Placed before it is added, so Bullet takes its first box at the right spot.
    placeStandalone(c, true);
    world_->addCollisionObject(c.standalone_.get());
    world_->updateSingleAabb(c.standalone_.get());
    wakeOverlapping(*c.standalone_);
}

void PhysicsWorld::reboxMoved(btCollisionObject& o, const Vec3& motion) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    // As Bullet boxes an object: its shape's box, padded for contacts about to start.
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= pad;
    hi += pad;
    // The broadphase files each object under a box a little larger than its own, and
    // files it again, looking for its new pairs in the whole tree, whenever it leaves
    // that box: every step for anything moving, which is most of what moving the
    // traffic and the rider's bones costs. So a box that has left it is filed reaching
    // ahead along the motion, with room round it for a swaying limb, and the next
    // steps' moves stay inside it. The step boxes every awake object again and keeps
    // the filed box while it still holds.
    const auto* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
    if (!leaf || !leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
        const btVector3 ahead = bt::vec(motion) * kReboxAheadSteps;
        const float room = 2 * glm::length(motion) + 0.05f;
        lo.setMin(lo + ahead);
        hi.setMax(hi + ahead);
        lo -= btVector3(room, room, room);
        hi += btVector3(room, room, room);
    }
    broadphase_->setAabb(proxy, lo, hi, dispatcher_.get());
}

void PhysicsWorld::wakeOverlapping(const btCollisionObject& o) {
    // A new Bullet object has no contact points yet, and Bullet never looks for them
    // between two sleeping objects: what sleeps in its box is woken to look again.
    struct Sleepers : btBroadphaseAabbCallback {
        const btCollisionObject* self;
        bool process(const btBroadphaseProxy* p) override {
            auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
            // Static and kinematic objects are left alone, as are bodies already awake.
            if (other != self && !other->isStaticOrKinematicObject() && !other->isActive()) other->activate();
            return true;
        }
    } sleepers;
    sleepers.self = &o;
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (proxy) world_->getBroadphase()->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, sleepers);
}

void PhysicsWorld::detachStandalone(Collider& c) {
    // Solids that are part of a body have no object of their own, so callers need not check first.
    if (!c.standalone_) return;
    world_->removeCollisionObject(c.standalone_.get());
    c.standalone_.reset();
    standalone_.erase(std::remove(standalone_.begin(), standalone_.end(), &c), standalone_.end());
}

void PhysicsWorld::placeStandalone(Collider& c, bool force) {
    btCollisionObject& o = *c.standalone_;
    if (c.body_) {
        // Rides on its body: the body's pose now, the shape's place in the body's object.
        Vec3 bp;
        Quat bq;
        c.body_->objectPose(bp, bq);
        c.relativePose(&c.body_->object(), c.relPos_, c.relRot_);
        o.setWorldTransform(bt::pose(bp + bq * c.relPos_, bq * c.relRot_));
        // Not yet in the world (being attached): its box is taken when it is added.
        if (force && o.getBroadphaseHandle()) world_->updateSingleAabb(&o);
        return;
    }
    const uint32_t version = c.object().transform().poseVersion();
    if (!force && version == c.placedVersion_) return;
    c.placedVersion_ = version;
    Vec3 p;
    Quat q;
    c.relativePose(nullptr, p, q);
    if (!force && p == c.placedPos_ && q == c.placedRot_) return;
    c.placedPos_ = p;
    c.placedRot_ = q;
    o.setWorldTransform(bt::pose(p, q));
    if (o.getBroadphaseHandle()) world_->updateSingleAabb(&o);
}

void PhysicsWorld::flush() {
    if (!dirty_) return;
    // Cleared before the work, so anything marked while it runs stays marked for the next flush.
    dirty_ = false;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i]->membership_ == Collider::Membership::Pending) resolveCollider(*colliders_[i]);
    // A wheel leaves the list of its old body before it takes the nearest body on its own object
    // or an ancestor.
    for (WheelCollider* w : wheels_) {
        if (!w->resolvePending_) continue;
        w->resolvePending_ = false;
        if (w->body_) {
            auto& v = w->body_->wheels_;
            v.erase(std::remove(v.begin(), v.end(), w), v.end());
        }
        w->body_ = nullptr;
        for (SceneObject* o = &w->object(); o && !w->body_; o = o->parent())
            for (Rigidbody* b : o->components<Rigidbody>())
                if (b->inWorld_ && b->world_ == this) {
                    w->body_ = b;
                    b->wheels_.push_back(w);
                    break;
                }
    }
    // Colliders were filed above, so solids_ is up to date when the compound is rebuilt.
    for (Rigidbody* b : bodies_) {
        if (b->shapeDirty_) b->rebuild(*this);
        else if (b->massDirty_) b->updateMassFrame();
    }
    // Joints come last, since their frames are measured against body frames that a rebuild can
    // change.
    for (Joint* j : joints_)
        if (j->pending_) j->build(*this);
    // By now the bodies have been rebuilt without the old shapes, so these can be freed.
    retired_.clear();
}

// ------------------------------------------------------------------ the step

void PhysicsWorld::syncTransforms(float dt) {
    // Poses are written back parents first; re-parenting may have changed who that is
    // (a body joining is filed by its depth then).
    bool unsorted = false;
    if (depthsAt_ != Transform::hierarchyVersion()) {
        depthsAt_ = Transform::hierarchyVersion();
        for (Rigidbody* b : bodies_) {
            int depth = 0;
            for (SceneObject* p = b->object().parent(); p; p = p->parent()) ++depth;
            unsorted = unsorted || depth != b->depth_;
            b->depth_ = depth;
        }
    }
    if (unsorted)
        std::stable_sort(bodies_.begin(), bodies_.end(),
                         [](const Rigidbody* x, const Rigidbody* y) { return x->depth_ < y->depth_; });
    for (Rigidbody* b : bodies_) b->syncIn(dt);
    for (size_t i = 0; i < standalone_.size(); ++i) {
        Collider& c = *standalone_[i];
        if (c.object().layer != c.standalone_->getUserIndex2()) refile(*c.standalone_, c.object().layer);
        placeStandalone(c, false);
        if (c.object().transform().lossyScale() != c.shapeScale_) refileLater(c);
    }
    flush();
}

// Works out wheel forces on a copy of each body's motion, outside Bullet's solver, and writes the
// velocities back before the step. Kinematic bodies are skipped because forces do not move them.
void PhysicsWorld::simulateWheels(float dt) {
    for (Rigidbody* b : bodies_) {
        if (b->wheels_.empty()) continue;
        btRigidBody& rb = *b->body_;
        if (b->kinematic_) continue;
        if (!rb.isActive()) {
            bool driven = false;
            // A sleeping body is woken only by an enabled wheel with motor torque; otherwise its
            // wheels are left at rest.
            for (WheelCollider* w : b->wheels_) driven = driven || (w->isActiveAndEnabled() && w->motorTorque != 0);
            if (!driven) {
                for (WheelCollider* w : b->wheels_) w->spin_ = 0;  // resting wheels do not turn
                continue;
            }
            rb.activate(true);
        }
        WheelCollider::BodyState s;
        s.velocity = bt::vec(rb.getLinearVelocity());
        s.angularVelocity = bt::vec(rb.getAngularVelocity());
        s.centerOfMass = bt::vec(rb.getCenterOfMassPosition());
        s.inverseMass = float(rb.getInvMass());
        s.linearFactor = bt::vec(rb.getLinearFactor());
        const btMatrix3x3& inv = rb.getInvInertiaTensorWorld();
        // Bullet indexes row then column and glm column then row, so the indices are exchanged.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) s.inverseInertia[c][r] = float(inv[r][c]);
        WheelCollider** first = b->wheels_.data();
        int count = int(b->wheels_.size());
        // All wheels are probed before the suspension is solved, since solveSuspension takes the
        // wheels of the body together. A disabled wheel stays in that array but counts as off the
        // ground.
        for (WheelCollider* w : b->wheels_)
            if (w->isActiveAndEnabled()) w->probe(*this);
            else w->grounded_ = false;
        // A body that ignores gravity passes zero.
        WheelCollider::solveSuspension(first, count, dt, b->useGravity_ ? gravity_ : Vec3(0.0f), s);
        // Tyres one after another, each seeing what the previous ones did.
        for (WheelCollider* w : b->wheels_)
            if (w->isActiveAndEnabled()) w->tyrePass(dt, s);
        rb.setLinearVelocity(bt::vec(s.velocity));
        rb.setAngularVelocity(bt::vec(s.angularVelocity));
    }
}

// The nearest obstacle a moving shape would run into, approaching it.
struct PhysicsWorld::SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    const PhysicsWorld& world;
    btVector3 motion;
    SweepFilter(const btCollisionObject* me, const PhysicsWorld& w, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(me), world(w), motion(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Triggers do not stop anything, and foreign objects are left to Bullet.
        if (o == self || !o->hasContactResponse() || o->getUserIndex() == 0) return false;
        // Asking the pair filter keeps the sweep from stopping at things that Bullet would let the
        // body pass through.
        return world.filter_->needBroadphaseCollision(const_cast<btBroadphaseProxy*>(self->getBroadphaseHandle()), proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the present fraction leaves the search unchanged, so a body sliding along the
        // ground is not stopped by it.
        if (n.dot(motion) >= 0) return m_closestHitFraction;  // touching it, but moving along or away
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

void PhysicsWorld::sweepFastBodies(float dt) {
    // A body that moves more in one step than half its thickness could sink deep into
    // what is in its way, and come out on the wrong side. Sweep its shapes along the
    // step; if they would hit something, it arrives touching it instead, at the speed
    // along the obstacle that it had.
    for (Rigidbody* b : bodies_) {
        btRigidBody& rb = *b->body_;
        if (b->kinematic_ || b->solids_.empty() || !rb.isActive()) continue;
        // Includes the gravity this step will add, so the sweep covers about the distance Bullet
        // is going to move the body.
        btVector3 v = rb.getLinearVelocity() + rb.getGravity() * dt * rb.getLinearFactor();
        btVector3 move = v * dt;
        // With a thickness of 1 and a step of 0.02, a body at speed 50 moves 1, more than 0.5, and
        // is swept; at speed 20 it moves 0.4 and is skipped.
        if (move.length() < 0.5f * b->thickness_) continue;
        const btCollisionShape* shape = rb.getCollisionShape();
        // A plain shape is treated as a compound with one child.
        const int children = shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getNumChildShapes() : 1;
        for (int i = 0; i < children; ++i) {
            const btCollisionShape* part = shape;
            btTransform from = rb.getWorldTransform();
            if (shape->isCompound()) {
                auto* cs = static_cast<const btCompoundShape*>(shape);
                part = cs->getChildShape(i);
                from = from * cs->getChildTransform(i);
            }
            // convexSweepTest accepts convex shapes only.
            if (!part->isConvex()) continue;
            btTransform to = from;
            to.setOrigin(from.getOrigin() + move);
            SweepFilter hit(&rb, *this, from.getOrigin(), to.getOrigin());
            world_->convexSweepTest(static_cast<const btConvexShape*>(part), from, to, hit);
            if (!hit.hasHit()) continue;
            btVector3 n = hit.m_hitNormalWorld.normalized();
            // The normal points back at the moving body, so a positive approach means it is
            // closing in; gravity is left out of this value.
            btScalar approach = -rb.getLinearVelocity().dot(n);
            if (approach <= 0) continue;
            auto* other = const_cast<btRigidBody*>(btRigidBody::upcast(hit.m_hitCollisionObject));
            if (other && other->getInvMass() > 0 && rb.getInvMass() > 0) {
                // A body that can move takes its share of the blow: both go on along the
                // normal at their common speed, as in a plastic impact. One already moving
                // away as fast is no obstacle.
                const btScalar m1 = 1 / rb.getInvMass(), m2 = 1 / other->getInvMass();
                const btScalar v1 = -approach, v2 = other->getLinearVelocity().dot(n);
                if (v2 <= v1) continue;
                // With masses 1 and 3, an approach of 8 and the other body at rest, v1 is -8, v2
                // is 0 and the common speed is -2. Momentum stays -8, now carried by both.
                const btScalar common = (m1 * v1 + m2 * v2) / (m1 + m2);
                other->activate(true);
                other->setLinearVelocity(other->getLinearVelocity() + n * (common - v2));
                rb.setLinearVelocity(rb.getLinearVelocity() + n * (common - v1));
                // The remaining child shapes are swept with the motion the body has left.
                move = (rb.getLinearVelocity() + rb.getGravity() * dt * rb.getLinearFactor()) * dt;
                continue;
            }
            // Takes off the part of the approach that would go past the hit. At approach 40 and
            // fraction 0.25 it adds 30 along the normal, leaving 10, which covers a quarter of the
            // way; motion along the surface is untouched.
            rb.setLinearVelocity(rb.getLinearVelocity() + n * (approach * (1 - hit.m_closestHitFraction)));
            move = (rb.getLinearVelocity() + rb.getGravity() * dt * rb.getLinearFactor()) * dt;
        }
    }
}

void PhysicsWorld::physicsStep(float dt) {
    if (!(dt > 0)) return;
    flush();
    syncTransforms(dt);
    const auto started = std::chrono::steady_clock::now();
    simulateWheels(dt);
    sweepFastBodies(dt);
    world_->stepSimulation(dt, 0, dt);
    simulationSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (Rigidbody* b : bodies_) b->writeBack();
    contacts_->collect(*dispatcher_);
    if (debugLines_) drawDebug();
    contacts_->dispatch();
}

void PhysicsWorld::drawDebug() {
    for (WheelCollider* w : wheels_) {
        if (!w->body_ || !w->isActiveAndEnabled()) continue;
        // A grounded wheel draws a green line to its contact and a blue one forwards; one in the
        // air draws its whole ray in red. Contact normals follow in yellow.
        if (w->grounded_) {
            debugLines_(w->mount_, w->hit_.point, Color(0, 1, 0));
            debugLines_(w->hit_.point, w->hit_.point + w->hit_.forwardDir * 0.3f, Color(0, 0, 1));
        } else {
            debugLines_(w->mount_, w->rayEnd_, Color(1, 0, 0));
        }
    }
    contacts_->forEachContact(
        [&](const Vec3& p, const Vec3& n) { debugLines_(p, p + n * 0.3f, Color(1, 1, 0)); });
}

// ------------------------------------------------------------------ ray casts

struct PhysicsWorld::RayFilter : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool triggers;
    const btCollisionObject* skip;
    btVector3 direction;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    RayFilter(uint32_t m, bool t, const btCollisionObject* s, const btVector3& d)
        : mask(m), triggers(t), skip(s), direction(d) {
        // Triangles seen from behind are skipped, which matches the one-sided meshes.
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skip || o->getUserIndex() == 0) return false;
        if (!triggers && !o->hasContactResponse()) return false;
        // Only a collider's own object can be refused by layer here. A body may hold colliders on
        // different layers, so its parts are tested one by one in addSingleResult.
        if (o->getUserIndex() == kColliderObject &&
            !(mask & Layers::bit(static_cast<Collider*>(o->getUserPointer())->object().layer)))
            return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A compound reports its child's index in the triangle slot.
        int child = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1 ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::colliderOf(r.m_collisionObject, child);
        // Returning the present fraction tells Bullet to go on as if nothing was hit, so a masked
        // collider does not hide one behind it.
        if (!c || !(mask & Layers::bit(c->object().layer))) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Starting inside a shape, or leaving one, is no hit.
        if (r.m_hitFraction <= 0 || n.dot(direction) >= 0) return m_closestHitFraction;
        // Lowering the closest fraction makes Bullet ignore anything farther away, so the last hit
        // accepted is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = n;
        return r.m_hitFraction;
    }
};

bool PhysicsWorld::castRay(const Vec3& from, const Vec3& to, uint32_t mask, bool hitTriggers,
                           const btCollisionObject* skip, RaycastHit& out, float& fraction) const {
    btVector3 a = bt::vec(from), b = bt::vec(to);
    // The direction is not normalised, since the callback uses only the sign of its dot product.
    RayFilter cb(mask, hitTriggers, skip, b - a);
    world_->rayTest(a, b, cb);
    if (!cb.collider) return false;
    // The fraction runs along from to to: on a ray 10 long, 0.25 means a distance of 2.5. On a
    // miss, out and fraction are left as they were.
    fraction = float(cb.m_closestHitFraction);
    out.point = from + (to - from) * fraction;
    out.normal = math::normalized(bt::vec(cb.normal));
    out.distance = glm::length(to - from) * fraction;
    out.collider = cb.collider;
    return true;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
    float len = glm::length(direction);
    // The negated comparisons also refuse NaN, and a zero direction would otherwise divide by zero
    // below.
    if (!(len > 0) || !(maxDistance > 0) || !math::finite(origin)) return std::nullopt;
    flush();
    long frame = Engine::exists() ? Engine::current().time().frameCount : -1;
    // Reading the transforms of every body and standalone collider is costly, so further casts in
    // the same frame skip it.
    if (frame != syncedFrame_) {
        // Transforms moved by hand since the last step count for the first query of a frame.
        syncedFrame_ = frame;
        for (Rigidbody* b : bodies_) b->syncPose();
        for (Collider* c : standalone_) placeStandalone(*c, false);
        flush();
    }
    // Caps the ray so that an infinite distance still gives Bullet a finite end point.
    float reach = std::min(maxDistance, 1e5f);
    RaycastHit hit;
    float fraction;
    // Dividing by len makes maxDistance count in world units: direction (0,0,2) with distance 10
    // ends 10 away, not 20.
    if (!castRay(origin, origin + direction / len * reach, layerMask, hitTriggers, nullptr, hit, fraction))
        return std::nullopt;
    return hit;
}

}  // namespace qf
