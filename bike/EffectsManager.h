#pragma once
#include "engine/core/Component.h"

namespace qf {

// A short phone buzz, bound to scene events.
class EffectsManager : public Component {
public:
    // Buzzes after `timer` seconds; the device's standard length is used whatever
    // `milliseconds` asks for.
    void VibrationWithDelay(int milliseconds, float timer);
    void Vibrate();

private:
    Routine vibrateAfter(float timer);
};

}  // namespace qf
