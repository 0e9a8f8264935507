#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {
class Text;
}

// On the helicopter of the escort mission: once the escort has begun it shows how
// far the bike is, fails the mission when the bike falls more than 70 m behind,
// and completes it when the helicopter sets down on the landing point (tag "Heli").
class StopHeliAtDestination : public qf::Component {
public:
    static constexpr float kMaxDistance = 70;

    qf::Ref<qf::SceneObject> bikeObject;
    float distance = 0;
    bool isActiveHeli = false;
    qf::Ref<qf::Text> distanceText;

    // Takes the first text label under the panel as the distance text.
    void GetDistanceReference(qf::SceneObject& panel);

    void onWake() override;
    void onFrame() override;
    void onTriggerEnter(qf::Collider& other) override;

private:
    void fail();
};
