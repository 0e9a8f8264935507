#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class SceneObject;
}

// The boss car's hideout: the boss drives here, and the bike that followed it all
// the way wins the chase by riding in.
class ReachedDistinationBoss : public qf::Component {
public:
    qf::Ref<qf::SceneObject> bossCar;
    qf::Ref<qf::SceneObject> greenBelt;  // success marker

    // Every time the hideout is shown, so a layout shown again is driven to again.
    void onEnable() override;
    void onTriggerEnter(qf::Collider& other) override;
};
