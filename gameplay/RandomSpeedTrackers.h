#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// Free ride shows a random handful of the authored (hidden) speed traps.
class RandomSpeedTrackers : public qf::Component {
public:
    std::vector<qf::Ref<qf::SceneObject>> speedTrackers;

    static constexpr int kDraws = 10;

    // What Engine::findObjectOfType<RandomSpeedTrackers>() finds, without walking the
    // whole scene when only one exists (a city has one, looked for by the radar).
    static RandomSpeedTrackers* findActive();

    void onFirstFrame() override;

private:
    qf::ComponentRegistry<RandomSpeedTrackers> registry_{this};
};
