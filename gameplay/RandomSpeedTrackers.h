#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// Free ride shows a random handful of the authored (hidden) speed traps.
class RandomSpeedTrackers : public qf::Component {
public:
    std::vector<qf::Ref<qf::SceneObject>> speedTrackers;

    static constexpr int kDraws = 10;

    void onFirstFrame() override;
};
