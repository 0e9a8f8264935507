#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class BikeControl;
class RoadGraph;
}  // namespace qf

namespace qf::content {

class LevelRider;

// The mission-marker bot of free ride: through the chase camera's controls only,
// it rides the streets to the mission marker nearest by road, the way its lane runs, and
// stands in it, where the marker's offer shows.
class MarkerRider : public Component {
public:
    SceneObject* target() const { return marker_.get(); }
    void onFrame() override;

private:
    bool pickMarker(BikeControl& bike);

    Ref<LevelRider> rider_;
    std::shared_ptr<const RoadGraph> roads_;
    Ref<SceneObject> marker_;
    bool planned_ = false;
    bool stopped_ = false;
};

}  // namespace qf::content
