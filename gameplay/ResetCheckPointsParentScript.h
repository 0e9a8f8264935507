#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class SceneObject;
}
class ResetCheckPointScript;

// The reset checkpoints of a course in riding order.
class ResetCheckPointsParentScript : public qf::Component {
public:
    std::vector<qf::Ref<ResetCheckPointScript>> ResetCheckPoints;

    void Reset();
    // The latest one reached: as many reached as listed, counted, minus one (the
    // first when none is reached). Null for an empty list.
    qf::SceneObject* GetLatestCheckPointPosition() const;
};
