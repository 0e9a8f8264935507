#pragma once
#include "bots/BikeRider.h"

namespace qf {
class BikeControl;
}  // namespace qf

namespace qf::content {

// The mission-marker bot of free ride: through the chase camera's controls only,
// it rides the streets to the mission marker nearest by road, the way its lane runs, and
// stands in it, where the marker's offer shows.
class MarkerRider : public BikeRider {
public:
    SceneObject* target() const { return marker_.get(); }
    void onFrame() override;

private:
    bool pickMarker(BikeControl& bike);

    Ref<SceneObject> marker_;
    bool planned_ = false;
    bool stopped_ = false;
};

}  // namespace qf::content
