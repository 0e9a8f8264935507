#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace qf {

// End-of-clip hook for the rider's animations; it also lends its camera to the HUD
// for the speed-capture photo.
class AnimationHelperScript : public Component {
public:
    EventList<> OnAnimEndEvents;

    // Placed as an animation event at the end of a clip.
    void OnAnimEndEvent();

    void onEnable() override;
};

}  // namespace qf
