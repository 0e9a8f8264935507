#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

// Part of every component the mission's objective pointer can lead to (cash, bomb, bag,
// delivery, destination, checkpoint): the pointer reads the live goals from here every
// frame instead of walking the whole mission for each kind.
class ObjectiveGoal {
public:
    explicit ObjectiveGoal(qf::Component* owner) : owner_(owner) {}
    qf::Component& owner() const { return *owner_; }
    static const std::vector<ObjectiveGoal*>& all() { return qf::ComponentRegistry<ObjectiveGoal>::all(); }

private:
    qf::Component* owner_;
    qf::ComponentRegistry<ObjectiveGoal> registry_{this};
};
