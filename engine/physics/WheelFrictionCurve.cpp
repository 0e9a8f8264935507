/*
 * Looks grip up by the size of the slip and puts its sign back at the end.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include <cmath>

namespace qf {

float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    float v;
    // An extremumSlip of 0 gives the peak value at once instead of dividing by 0.
    if (s <= extremumSlip) v = extremumSlip > 0 ? extremumValue * s / extremumSlip : extremumValue;
    else if (s < asymptoteSlip)
        v = extremumValue + (asymptoteValue - extremumValue) * (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    else v = asymptoteValue;
    v *= stiffness;
    return slip < 0 ? -v : v;
}

}  // namespace qf
