#pragma once
#include "engine/core/Component.h"

namespace qf {

// Where the tyres push on the bike. The riding centre of mass sits below the road,
// which keeps the bike from tipping over its wheels; tyre forces applied at the
// contact patch then act well above it, so braking lifted the front off the road
// and the rear tyre took the whole weight and never locked. Applied close to the
// height of the centre of mass, both wheels keep their load under brake and
// throttle: the hand brake locks the rear, and a locked rear slides out when the
// bars are turned.
// Sits on the bike root after BikeControl, whose wheel colliders it tunes.
class TyreForcePoint : public Component {
public:
    float aboveCentreOfMass = 0.05f;  // metres, with the bike resting on its wheels

    void onEnable() override;
};

}  // namespace qf
