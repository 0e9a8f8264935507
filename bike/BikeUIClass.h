#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace qf {

// The HUD gauges the chase camera keeps up to date. Any of them may be missing.
struct BikeUIClass {
    Ref<UiImage> tachometerNeedle;
    Ref<UiImage> barShiftGUI;  // nitro bar, scaled along x by the reserve
    Ref<Text> speedText;
    Ref<Text> GearText;
};

}  // namespace qf
