/*
 * Compares the collider pairs found in Bullet's manifolds after a step with those of the step
 * before, and tells components about the differences. collect fills current_ and records_, sorts
 * the pairs and merges them with previous_ into events_; makeCollision fills in the contact
 * details while the manifolds still hold this step's points. dispatch then walks events_, and
 * deliver calls the components on one side at a time. collect has to run after the step and before
 * dispatch, and the swap at its end makes this step's pairs the baseline for the next.
 */
#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace qf {

namespace {
// Solid shapes closer than this touch (Bullet keeps points a little apart too);
// triggers need a real overlap.
constexpr float kTouchDistance = 0.01f;
}  // namespace

ContactTracker::ContactTracker() {
    // Room for a busy scene up front, so steps do not allocate as contacts come and go.
    current_.reserve(256);
    previous_.reserve(256);
    records_.reserve(256);
    events_.reserve(64);
    lines_.reserve(256);
}

void ContactTracker::collect(btCollisionDispatcher& dispatcher) {
    // events_ is not cleared here; dispatch empties it once the queue has been delivered.
    current_.clear();
    records_.clear();
    lines_.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool sensor = !o0->hasContactResponse() || !o1->hasContactResponse();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // With a sensor the shapes must overlap, so the distance has to be negative; for
            // solids anything under 0.01 counts. Points 0.005 apart therefore touch between two
            // solids but not with a trigger.
            if (pt.getDistance() >= (sensor ? 0.0f : kTouchDistance)) continue;
            Collider* c0 = PhysicsWorld::colliderOf(o0, pt.m_index0);
            Collider* c1 = PhysicsWorld::colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Ordering the two by address gives a pair the same key whichever body Bullet lists
            // first. Without it, a changed body order would look like a new pair.
            const bool swapped = c1 < c0;
            current_.push_back({swapped ? c1 : c0, swapped ? c0 : c1, sensor || c0->isTrigger() || c1->isTrigger(),
                                int(records_.size())});
            records_.push_back({m, swapped});
            if (!sensor) lines_.push_back({bt::vec(pt.getPositionWorldOnB()), bt::vec(pt.m_normalWorldOnB)});
        }
    }
    // A pair with four contact points was pushed four times; sorting puts the copies side by side
    // so that unique leaves one. The source it keeps still leads to a manifold holding this pair.
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());

    // Both lists are sorted: walk them together.
    size_t i = 0, j = 0;
    // With previous_ holding P, Q and current_ holding Q, R (in that order), P is gone and gives
    // an exit if it was a trigger pair, Q is in both and gives nothing, and R gives an enter.
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() || (i < current_.size() && current_[i] < previous_[j])) {
            const Pair& p = current_[i++];
            Event e{p.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, Ref<Collider>(p.a), Ref<Collider>(p.b), {}};
            if (!p.trigger) makeCollision(p, e.onA);
            events_.push_back(e);
        } else if (i == current_.size() || previous_[j] < current_[i]) {
            const Pair& p = previous_[j++];
            // Solid pairs that part are dropped silently, since there is no collision exit kind.
            if (p.trigger) events_.push_back({Kind::TriggerExit, Ref<Collider>(p.a), Ref<Collider>(p.b), {}});
        } else {
            ++i, ++j;
        }
    }
    // Swapping instead of copying also lets both vectors keep their reserved storage.
    std::swap(current_, previous_);
}

// Builds the collision as seen by p.a. Valid only during collect: p.source indexes this step's
// records_, and the manifold behind it belongs to Bullet, which may change it later.
void ContactTracker::makeCollision(const Pair& p, Collision& onA) const {
    const Record& r = records_[p.source];
    const auto* m = static_cast<const btPersistentManifold*>(r.manifold);
    // Bullet's normal points from body 1 to body 0.
    const float towardsA = r.swapped ? -1.0f : 1.0f;
    onA.collider = p.b;
    onA.rigidbody = p.b->body_;
    onA.thisCollider = p.a;
    onA.contactCount = 0;
    Vec3 impulse(0.0f);
    // Points beyond the capacity of the contacts array are left out, of the impulse sum as well.
    for (int k = 0; k < m->getNumContacts() && onA.contactCount < int(onA.contacts.size()); ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        Collider* c0 = PhysicsWorld::colliderOf(m->getBody0(), pt.m_index0);
        Collider* c1 = PhysicsWorld::colliderOf(m->getBody1(), pt.m_index1);
        // A manifold belongs to two Bullet objects, and a body can be made of several colliders,
        // so points of other collider pairs have to be skipped.
        if (!((c0 == p.a && c1 == p.b) || (c0 == p.b && c1 == p.a))) continue;
        Vec3 normal = bt::vec(pt.m_normalWorldOnB) * towardsA;
        onA.contacts[onA.contactCount++] = {bt::vec(pt.getPositionWorldOnB() + pt.getPositionWorldOnA()) * 0.5f,
                                            normal, float(pt.getDistance())};
        impulse += normal * float(pt.getAppliedImpulse());
    }
    onA.impulse = impulse;
    Rigidbody* ba = p.a->body_;
    Rigidbody* bb = p.b->body_;
    // The speed of b as seen from a, taken before the step because the solver has already changed
    // the current one. If a fell at -5 onto something without a body, this gives 0 - (-5) = 5
    // upwards.
    onA.relativeVelocity = (bb ? bb->preStepVelocity_ : Vec3(0.0f)) - (ba ? ba->preStepVelocity_ : Vec3(0.0f));
}

// Drops the pairs before the collider's address can become stale in previous_. Events already
// queued stay, and dispatch tests them itself.
void ContactTracker::forget(const Collider& c) {
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                   [&](const Pair& p) { return p.a == &c || p.b == &c; }),
                    previous_.end());
}

void ContactTracker::clear() {
    current_.clear();
    previous_.clear();
    records_.clear();
    events_.clear();
    lines_.clear();
}

void ContactTracker::deliver(Collider& self, Collider& other, Kind kind, const Collision* c) {
    SceneObject* targets[2] = {&self.object(), nullptr};
    // The body's object is a second target only when it differs from the collider's own, so that
    // no component hears the same event twice.
    if (Rigidbody* b = self.body_; b && &b->object() != targets[0]) targets[1] = &b->object();
    for (SceneObject* t : targets) {
        if (!t) continue;
        Ref<SceneObject> alive(t);
        Ref<Collider> otherAlive(&other);
        if (!t->activeInHierarchy() || t->destroyPending()) continue;
        const auto& components = t->allComponents();
        // Looped by index with the size read again each round, because a reaction can change the
        // component list.
        for (size_t i = 0; i < components.size(); ++i) {
            Component* comp = components[i].get();
            if (!comp->isActiveAndEnabled()) continue;
            switch (kind) {
                case Kind::TriggerEnter: comp->onTriggerEnter(other); break;
                case Kind::TriggerExit: comp->onTriggerExit(other); break;
                case Kind::CollisionEnter: comp->onCollisionEnter(*c); break;
            }
            // A reaction may have destroyed this target or the other collider; going on would use
            // dead objects, so the rest of this side is skipped.
            if (!alive || !otherAlive) return;
        }
    }
}

void ContactTracker::dispatch() {
    // Reactions may add or remove colliders, but never step the world: the queue
    // stays put while it is read.
    for (size_t i = 0; i < events_.size(); ++i) {
        Event& e = events_[i];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
        if (e.kind != Kind::CollisionEnter) {
            deliver(*a, *b, e.kind, nullptr);
            // The first side's reactions may have destroyed either collider or taken it out of the
            // world, so both references are resolved again.
            if ((a = e.a.get()) && (b = e.b.get()) && a->inWorld() && b->inWorld()) deliver(*b, *a, e.kind, nullptr);
            continue;
        }
        deliver(*a, *b, e.kind, &e.onA);
        if (!(a = e.a.get()) || !(b = e.b.get()) || !a->inWorld() || !b->inWorld()) continue;
        // The mirror for b swaps the roles and turns each direction round, while contact points
        // and distances stay as they are.
        Collision onB = e.onA;
        onB.collider = a;
        onB.rigidbody = a->body_;
        onB.thisCollider = b;
        for (int k = 0; k < onB.contactCount; ++k) onB.contacts[k].normal = -onB.contacts[k].normal;
        onB.impulse = -onB.impulse;
        onB.relativeVelocity = -onB.relativeVelocity;
        deliver(*b, *a, e.kind, &onB);
    }
    events_.clear();
}

}  // namespace qf
