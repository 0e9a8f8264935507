#pragma once

namespace qf {

// Tyre grip against slip: rises in a straight line from 0 to the extremum, falls in a
// straight line to the asymptote, and stays flat after it. The result, times the
// stiffness and the wheel's load, is the tyre force.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    static WheelFrictionCurve forwardDefault() { return {}; }
    static WheelFrictionCurve sidewaysDefault() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }

    // The grip factor for a slip, stiffness included; odd in the slip.
    float evaluate(float slip) const;
};

}  // namespace qf
