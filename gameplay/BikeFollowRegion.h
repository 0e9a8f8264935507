#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class SceneObject;
class Text;
}  // namespace qf

// On the boss car: the region round it that the bike rides into to start the
// chase, and the distance check that fails the chase when the bike falls behind.
class BikeFollowRegion : public qf::Component {
public:
    static constexpr float kMaxDistance = 80;  // metres
    static constexpr const char* kPrefix = "Distance: ";

    qf::Ref<qf::SceneObject> bossDestination;  // the start marker
    bool stayWithBoss = false;
    qf::Ref<qf::SceneObject> canvas;            // the distance panel
    qf::Ref<qf::SceneObject> bikeObject;
    qf::Ref<qf::Text> distanceText;
    float distance = 0;                         // last measured, metres

    void onWake() override;
    void onFrame() override;
    void onTriggerEnter(qf::Collider& other) override;

    // Starts the chase as the bike's arrival does.
    void startChase();
    // The distance check of one frame at the given distance.
    void check(float metres);
};
