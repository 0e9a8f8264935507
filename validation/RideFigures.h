#pragma once
#include <vector>

#include "data/BikeCatalog.h"

namespace qf::content {

// How a bike rides on a flat straight road with a scripted rider on the on-screen
// controls: what the garage's stat bars and the bike's price should answer to.
struct RideFigures {
    float zeroToHundred = -1;  // seconds of full throttle from rest to speed 100; -1 never (within 30 s)
    float topAfter20 = 0;      // speed after 20 s of full throttle from rest
    float toOneEighty = -1;    // seconds of full throttle to speed 180; -1 never (within 60 s)
    float nitroGain = 0;       // speed gained over the same throttle alone, 5 s of nitro from speed 100
    float handBrakeStop = -1;  // metres from speed 100 to a stand (below 1) with the hand brake; -1 never
    float backPedalStop = -1;  // the same with the back pedal
    float distance20 = 0;      // metres covered in 20 s of full throttle from rest
};

// Rides the bike (each figure in a fresh world, so they do not depend on each other).
RideFigures measureRide(const BikeEntry& bike, const std::vector<SurfaceEntry>& surfaces);

}  // namespace qf::content
