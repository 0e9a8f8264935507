#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;

namespace qf {

class Collider;

// Turns Bullet's contact manifolds after a step into reactions: trigger enter and
// exit once per collider pair and transition, collision enter once per new touching
// pair. Both sides hear of it, on the collider's object and on its body's object.
class ContactTracker {
public:
    ContactTracker();
    // Reads the touching pairs after a step and queues what changed.
    void collect(btCollisionDispatcher& dispatcher);
    // Calls the queued reactions; colliders that left the world meanwhile are skipped.
    void dispatch();
    // A collider leaves the world: its pairs end without reactions.
    void forget(const Collider& c);
    void clear();
    int touchingPairs() const { return int(previous_.size()); }

    template <class F>
    void forEachContact(F&& f) const {
        for (const Line& l : lines_) f(l.point, l.normal);
    }

private:
    struct Pair {
        Collider* a;  // a < b
        Collider* b;
        bool trigger;
        int source;   // index into the manifold records of this step
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };
    struct Record {
        const void* manifold;
        bool swapped;  // the manifold's body 0 is pair.b
    };
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
    struct Event {
        Kind kind;
        Ref<Collider> a, b;
        Collision onA;  // as seen by a (other = b); onB is its mirror
    };
    struct Line {
        Vec3 point, normal;
    };

    void makeCollision(const Pair& p, Collision& onA) const;
    static void deliver(Collider& self, Collider& other, Kind kind, const Collision* c);

    std::vector<Pair> current_, previous_;
    std::vector<Record> records_;
    std::vector<Event> events_;
    std::vector<Line> lines_;
};

}  // namespace qf
