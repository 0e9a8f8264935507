#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

// A platform that shuttles between its own start and a marker of the far end.
// Each frame queues one step half a second later, so the motion trails by 0.5 s.
class ObjectUpAndDownScript : public Component {
public:
    Vec3 Position_1{0.0f}, Position_2{0.0f}, NextPosition{0.0f};
    float Move_Speed = 0;                  // units per second
    Ref<SceneObject> ChildTransform;       // the moving part
    Ref<SceneObject> SecondTransform;      // marks the far end

    void onFirstFrame() override;
    void onFrame() override;
    // Heads for the other end.
    void ChangeDestination();

private:
    Routine stepLater();
    void step();
};

}  // namespace qf
